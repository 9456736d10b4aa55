#pragma once

#include <QString>

#include <filesystem>

namespace qvn {

// An absolute Windows path in its extended-length form, \\?\C:\… or
// \\?\UNC\server\share\…, which Win32 takes beyond 260 characters. Win32
// no longer folds "." and ".." there, so they are folded here. Relative and
// already-prefixed paths come back with backslashes and otherwise as they
// were. Plain text, the same on every system.
QString extended_length_path(const QString &path);

// Whether an absolute path fits what Windows can hold at all, even in its
// extended-length form.
bool fits_windows_path_limit(const QString &absolute);

// `path` as the system's file calls take it: on Windows absolute and
// extended-length (the program calls Win32 itself there, rather than
// std::filesystem, which goes through the C runtime); elsewhere in the
// local 8-bit encoding.
std::filesystem::path system_path(const QString &path);

} // namespace qvn
