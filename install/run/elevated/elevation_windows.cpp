/*
 * Answers for a library path by joining a write probe with this process's own token.
 */
#include "elevation.h"

#include "write_probe.h"

#include <windows.h>

namespace qvn {

namespace {

// A token that cannot be read counts as not elevated, so a denied probe still asks for rights.
bool process_is_elevated()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    return known && elevation.TokenIsElevated != 0;
}

} // namespace

bool library_needs_elevation(const QString &library)
{
    return needs_elevation(probe_write(library), process_is_elevated());
}

} // namespace qvn
