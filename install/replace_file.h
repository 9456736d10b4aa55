#pragma once

#include <QFile>
#include <QString>

namespace qvn {

// Temporary files are named TEMP_NAME_PREFIX, 16 hex digits,
// TEMP_NAME_SUFFIX, so leftovers can be recognised.
inline const QString TEMP_NAME_PREFIX = QStringLiteral(".qvn-");
inline const QString TEMP_NAME_SUFFIX = QStringLiteral(".part");

// A path for a new temporary file in the folder of `destination`, so that
// renaming it over the destination never crosses a file system.
QString temp_path_beside(const QString &destination);

// Whether a file name is one temp_path_beside makes.
bool is_temp_name(const QString &name);

// Renames the file open as `from`, at `from_path`, over `to`, replacing an
// existing file in one step on every platform, while `from` stays open
// and held. On Windows a file another program holds is tried again for
// about a second, and a read-only one is refused as such. Throws QvnError
// naming `to` with the reason.
void replace_file(QFile &from, const QString &from_path, const QString &to);

} // namespace qvn
