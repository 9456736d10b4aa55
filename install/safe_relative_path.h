#pragma once

#include <QString>

#include <optional>

namespace qvn {

// The relative path a member may be written to below the library folder,
// with '/' separators, "." and "a/.." folded away; none when it is blank, is
// absolute, names a drive or a server, would climb out through "..", or
// holds a name Windows refuses (see windows_refuses_name). Windows forms are
// refused on every platform: the libraries are made for Windows hosts.
std::optional<QString> _safe_relative_path(const QString &relative);

// Whether a cleaned absolute path lies strictly below the cleaned folder.
bool _is_inside_folder(const QString &path, const QString &folder);

} // namespace qvn
