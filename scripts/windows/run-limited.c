/* Starts a program with the limited token linked to this process's one and
   waits for it: Wine runs every program as an elevated administrator, while
   Windows starts an administrator's programs without those rights until
   they are asked for. Used to show the window as Windows users see it. */
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    HANDLE token;
    TOKEN_LINKED_TOKEN linked;
    DWORD size;
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION started;
    if (argc != 2 || !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)
        || !GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size)
        || !CreateProcessAsUserW(linked.LinkedToken, argv[1], NULL, NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                                 &started))
        return 1;
    WaitForSingleObject(started.hProcess, INFINITE);
    return 0;
}
