#pragma once

#include <QString>

#include <system_error>

namespace qvn {

// What stands at a path, a link or junction at its end not followed.
enum class EntryKind { Missing, Folder, Link, Other };

// Sets `error` when the kind cannot be told.
EntryKind entry_kind(const QString &path, std::error_code &error);

// Creates one folder; false without an error when something is already there.
bool create_folder(const QString &path, std::error_code &error);

// The path with every link and junction resolved, '/' separators; a tail
// that does not exist yet is kept as it is. Empty when it cannot be resolved.
QString resolved_path(const QString &path);

// Whether two resolved paths name the same place, or `path` lies below
// `folder`, by the platform's rule for letter case.
bool is_same_or_below(const QString &path, const QString &folder);

} // namespace qvn
