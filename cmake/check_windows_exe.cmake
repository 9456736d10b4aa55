# cmake -DEXE=qvn_installer.exe -DOBJDUMP=... -P check_windows_exe.cmake
# The program must start on a clean Windows with nothing beside it: it may
# import only the system's own DLLs. It must also carry its manifest.
cmake_minimum_required(VERSION 3.25)
set(system_dlls
    advapi32 comdlg32 d3d9 d3d11 dxgi dwmapi gdi32 imm32 kernel32 msvcrt netapi32 ntdll ole32 oleaut32
    rstrtmgr shcore shell32 shlwapi user32 userenv uxtheme version winmm ws2_32 wtsapi32 bcrypt authz)

execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the headers of ${EXE}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imports found in ${EXE}")
endif()
set(foreign "")
foreach(line IN LISTS imports)
    string(REGEX REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST system_dlls AND NOT name MATCHES "^api-ms-win-")
        list(APPEND foreign ${dll})
    endif()
endforeach()
if(foreign)
    message(FATAL_ERROR "${EXE} imports DLLs that are not part of Windows: ${foreign}")
endif()

file(STRINGS ${EXE} manifest REGEX "longPathAware")
if(NOT manifest)
    message(FATAL_ERROR "${EXE} carries no manifest with longPathAware")
endif()
