#pragma once

#include <QString>

#include <filesystem>
#include <string>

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

#ifdef Q_OS_WIN
// `path` as every Win32 call on files takes it: absolute and
// extended-length. There the program calls Win32 itself rather than
// std::filesystem, which goes through the C runtime.
std::wstring win32_path(const QString &path);
#else
// `path` as std::filesystem calls take it.
std::filesystem::path filesystem_path(const QString &path);
#endif

} // namespace qvn
