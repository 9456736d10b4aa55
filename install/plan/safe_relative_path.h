#pragma once

#include "install_report.h"

#include <QString>
#include <QStringView>

#include <variant>

namespace qvn {

// The relative path a member may be written to below the library folder,
// with '/' separators, "." and "a/.." folded away and doubled slashes
// dropped; or why it is left out: it is blank or folds to nothing, is
// absolute, names a drive or a server, would climb out through "..", holds a
// name Windows refuses (see windows_refuses_name) or one of our reserved
// names (see is_reserved_name). Windows forms are refused on every platform:
// the libraries are made for Windows hosts.
using SafeRelativePath = std::variant<QString, LeftOutReason>;
SafeRelativePath _safe_relative_path(QStringView relative);

// Whether a cleaned absolute path lies strictly below the cleaned folder.
bool _is_inside_folder(const QString &path, const QString &folder);

} // namespace qvn
