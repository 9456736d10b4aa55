@echo off
rem Runs every test of the Windows build on this machine and prints how many
rem passed and failed. Each test's output goes to logs\NAME.txt beside it.
setlocal EnableDelayedExpansion
cd /d "%~dp0"
set QT_QPA_PLATFORM=offscreen
set QT_FORCE_STDERR_LOGGING=1
if not exist logs mkdir logs
set passed=0
set failed=0
for %%t in (tst_*.exe) do (
    "%%t" > "logs\%%~nt.txt" 2>&1
    if errorlevel 1 (
        set /a failed+=1
        echo FAIL %%~nt, see logs\%%~nt.txt
    ) else (
        set /a passed+=1
        echo PASS %%~nt
    )
)
echo !passed! passed, !failed! failed
if !failed! gtr 0 exit /b 1
exit /b 0
