#pragma once

#include "reserved_names.h"

#include <QString>

namespace qvn {

// A staged file is named TEMP_NAME_PREFIX, its install's id (16 hex
// digits), '-', the member's position, TEMP_NAME_SUFFIX, so that leftovers
// are known as ours; a file the commit moved aside ends in ".old" instead.
inline const QString TEMP_NAME_PREFIX = RESERVED_NAME_PREFIX.toString();
inline const QString TEMP_NAME_SUFFIX = QStringLiteral(".part");

QString staged_name(const QString &id, qsizetype position);
QString aside_name(const QString &id, qsizetype position);

// Whether a file name is a staged file's, of any install (also of versions
// that named them by 16 hex digits alone). A file moved aside is not: it
// may be the only copy of a library file until its journal is done.
bool is_temp_name(const QString &name);

} // namespace qvn
