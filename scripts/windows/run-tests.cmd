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
rem Windows must take the program's DLLs from System32 only, never the
rem version.dll planted beside it (the Downloads folder it is often started
rem from): that DLL leaves a mark if it is ever loaded. The copy-only mode
rem without its arguments loads every DLL the program imports and ends.
copy /y qvn_installer.exe planted\ > nul
if exist planted\version-dll-was-loaded del planted\version-dll-was-loaded
start "" /wait planted\qvn_installer.exe --qvn-copy-only
if exist planted\version-dll-was-loaded (
    set /a failed+=1
    echo FAIL planted version.dll: Windows loaded the version.dll beside the program
) else (
    set /a passed+=1
    echo PASS planted version.dll
)
echo !passed! passed, !failed! failed
if !failed! gtr 0 exit /b 1
exit /b 0
