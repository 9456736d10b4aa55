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
// `path` as Win32 calls take it: absolute and extended-length.
std::wstring win32_path(const QString &path);
#endif

// `path` as std::filesystem calls take it (on Windows: as win32_path).
std::filesystem::path filesystem_path(const QString &path);

} // namespace qvn
