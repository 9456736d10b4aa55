#pragma once

#include "platform_files.h"
#include "reserved_names.h"

#include <QString>

namespace qvn {

// Temporary files are named TEMP_NAME_PREFIX, 16 hex digits,
// TEMP_NAME_SUFFIX, so leftovers can be recognised.
inline const QString TEMP_NAME_PREFIX = RESERVED_NAME_PREFIX.toString();
inline const QString TEMP_NAME_SUFFIX = QStringLiteral(".part");

// A name for a new temporary file.
QString new_temp_name();

// Whether a file name is one new_temp_name makes.
bool is_temp_name(const QString &name);

// Renames the held file `from` in `folder`, open as `descriptor`, over `to`
// in the same folder, so the rename never crosses a file system, replacing
// an existing file in one step on every platform while the file stays
// open and held. On Windows a file another program holds is tried again
// for about a second, and a read-only one is refused as such. Throws
// QvnError naming `destination` with the reason.
void replace_file(int descriptor, const HeldFolder &folder, const QString &from, const QString &to,
                  const QString &destination);

} // namespace qvn
