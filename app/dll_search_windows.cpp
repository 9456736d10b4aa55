#include "dll_search.h"

#include <windows.h>

#include <cstddef>

namespace {

// not declared by MinGW-w64's headers for every _WIN32_WINNT
constexpr DWORD SEARCH_SYSTEM32 = 0x00000800; // LOAD_LIBRARY_SEARCH_SYSTEM32

constexpr IMAGE_LOAD_CONFIG_DIRECTORY64 system32_only_load_config()
{
    IMAGE_LOAD_CONFIG_DIRECTORY64 config{};
    config.Size = sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64);
    config.Reserved1 = SEARCH_SYSTEM32;
    return config;
}

} // namespace

// The loader reads DependentLoadFlags (offset 0x4E, which MinGW-w64 calls
// Reserved1) for the static imports, before any code of ours runs; only a
// Size reaching past that field makes it look. GNU ld does not point data
// directory 10 at this structure: cmake/patch_load_config.py does that
// after the link.
extern "C" __attribute__((used)) const IMAGE_LOAD_CONFIG_DIRECTORY64 _load_config_used = system32_only_load_config();
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY64, Reserved1) == 0x4E);
static_assert(sizeof(IMAGE_LOAD_CONFIG_DIRECTORY64) >= 0x50);

namespace qvn {

// Qt's own LoadLibrary calls come after main() starts: the load
// configuration does not reach them
void restrict_dll_search()
{
    SetDefaultDllDirectories(SEARCH_SYSTEM32);
}

} // namespace qvn
