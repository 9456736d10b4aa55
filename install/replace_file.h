#pragma once

#include <QString>

namespace qvn {

// Temporary files are named TEMP_NAME_PREFIX, random hex digits,
// TEMP_NAME_SUFFIX, so leftovers can be recognised.
inline const QString TEMP_NAME_PREFIX = QStringLiteral(".qvn-");
inline const QString TEMP_NAME_SUFFIX = QStringLiteral(".part");

// A path for a new temporary file in the folder of `destination`, so that
// renaming it over the destination never crosses a file system.
QString temp_path_beside(const QString &destination);

// Renames `from` over `to`, replacing an existing file in one step on every
// platform. Throws QvnError naming `to` with the system's description.
void replace_file(const QString &from, const QString &to);

} // namespace qvn
