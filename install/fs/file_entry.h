#pragma once

#include <Qt>
#include <QString>

#include <system_error>

namespace qvn {

// What stands at a path, a link or junction at its end not followed.
enum class EntryKind { Missing, Folder, Link, Other };

// Sets `error` when the kind cannot be told.
EntryKind entry_kind(const QString &path, std::error_code &error);

// Where the link at `path` points, as it is written in the link; empty
// when that cannot be read (on Windows it is never read: a junction that
// leads nowhere cannot be resolved).
QString link_target(const QString &path);

// The file system's rule for letter case in names.
Qt::CaseSensitivity file_name_case();

// The path with every link and junction resolved, '/' separators; a tail
// that does not exist yet is kept as it is, and a link that leads nowhere
// is followed to where it points. Empty when it cannot be resolved.
QString resolved_path(const QString &path);

// Whether two resolved paths name the same place, or `path` lies below
// `folder`, by the platform's rule for letter case.
bool is_same_or_below(const QString &path, const QString &folder);

} // namespace qvn
