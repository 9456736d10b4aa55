#pragma once

#include "zip_archive.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace qvn {

QString _norm_zip(const QString &name);

// Empty, or the name of the archive's single top-level folder unless that
// folder is one of the host library's categories.
QString detect_zip_root_prefix(const ZipArchive &archive);

QStringList list_zip_level1_folders(const ZipArchive &archive, const QString &root_prefix);

// The distinct base names collected (at most `limit` collected before
// duplicates collapse), sorted by code point, and the total number of file
// entries below the sub-path.
std::pair<QStringList, qsizetype> list_files_under(const ZipArchive &archive, const QString &root_prefix,
                                                   const QString &sub_path, qsizetype limit = 500);

bool _zip_has_any_file_under(const ZipArchive &archive, const QString &root_prefix, const QString &sub_path);

// Prefix P of a root prefix: "R/" or empty.
QString root_prefix_path(const QString &root_prefix);

// A sub-path without its leading and trailing slashes.
QString trim_slashes(const QString &sub_path);

} // namespace qvn
