/* A stand-in for Windows' version.dll, planted beside the program by
   run-tests.cmd: if Windows ever loads it from there instead of from
   System32, it leaves version-dll-was-loaded beside itself. The functions
   the program imports from version.dll are stubs made by package.sh that
   fail, so the program still starts and the mark is written. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        WCHAR path[MAX_PATH];
        DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
        while (length > 0 && path[length - 1] != L'\\')
            --length;
        if (length > 0 && length + 32 < MAX_PATH) {
            lstrcpyW(path + length, L"version-dll-was-loaded");
            HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (mark != INVALID_HANDLE_VALUE)
                CloseHandle(mark);
        }
    }
    return TRUE;
}
