#pragma once

#include <QString>

namespace qvn {

inline const QString ICON_REL_PATH = QStringLiteral("assets/qvn.ico");
// the same icon compiled into the program
inline const QString EMBEDDED_ICON_PATH = QStringLiteral(":/assets/qvn.ico");

// `relative` (forward slashes) below the folder that holds the executable,
// absolute and in native form. Does not test whether anything is there.
QString resource_path(const QString &relative);

} // namespace qvn
