/*
 * Turns a folder as the archive names it into the real folder below the library, walking down one
 * name at a time and looking at the disk for each step not yet known. Results are shared through a
 * table keyed by the archive's spelling. The walk ends at the first link leading outside, and
 * below a missing folder it only appends names.
 */
#include "folder_links.h"

#include "file_entry.h"
#include "relative_path.h"

#include <QCoreApplication>
#include <QDir>

#include <system_error>

namespace qvn {

FolderLinks::FolderLinks(const QString &library)
    : m_library(library), m_resolved_library(resolved_path(library))
{
}

ResolvedFolder FolderLinks::resolve(const QString &folder)
{
    const auto found = m_folders.constFind(folder);
    if (found != m_folders.cend())
        return *found;
    return *m_folders.insert(folder, walk_to(folder));
}

// Looks at each existing folder from the library down to `folder`; below
// the first missing one everything is missing, as the copy makes it.
ResolvedFolder FolderLinks::walk_to(const QString &folder)
{
    // The library itself counts as existing, so an empty folder resolves to an empty path.
    ResolvedFolder at{{}, true, {}};
    qsizetype start = 0;
    while (start < folder.size()) {
        qsizetype slash = folder.indexOf(u'/', start);
        if (slash < 0)
            slash = folder.size();
        const QStringView name = QStringView(folder).mid(start, slash - start);
        start = slash + 1;
        if (!at.exists) {
            if (!at.relative.isEmpty())
                at.relative += u'/';
            at.relative += name;
            continue;
        }
        // Keyed by the archive's spelling, since the real path differs after a link: if "a" leads
        // to "b", "a/c" is the key for "b/c".
        const QString named = folder.left(slash);
        const auto known = m_folders.constFind(named);
        if (known != m_folders.cend()) {
            at = *known;
        } else {
            at = step(at, name);
            if (at.exists || !at.outside.isEmpty())
                m_folders.insert(named, at);
        }
        if (!at.outside.isEmpty())
            return at;
    }
    return at;
}

ResolvedFolder FolderLinks::step(const ResolvedFolder &parent, QStringView name) const
{
    QString relative = parent.relative;
    if (!relative.isEmpty())
        relative += u'/';
    relative += name;
    const QString path = absolute(relative);
    std::error_code error;
    switch (entry_kind(path, error)) {
    case EntryKind::Missing:
        return {relative, false, {}};
    case EntryKind::Link:
        break;
    default:
        // a file where a folder must be fails when the copy makes the folder
        return {relative, true, {}};
    }
    const QString target = resolved_path(path);
    // A target or library that cannot be resolved counts as outside, so the link is not followed.
    if (target.isEmpty() || m_resolved_library.isEmpty() || !is_same_or_below(target, m_resolved_library))
        return {relative, true,
                QCoreApplication::translate("Install", "%1 is a link to %2, outside the library folder")
                    .arg(QDir::toNativeSeparators(path),
                         target.isEmpty() ? QCoreApplication::translate("Install", "a place that cannot be resolved")
                                          : QDir::toNativeSeparators(target))};
    // Skips the separator too: with library "/lib", base is 5 and "/lib/b/c" gives "b/c"; a
    // library ending in a slash has it counted already. A link to the library itself gives an
    // empty path.
    const qsizetype base = m_resolved_library.size() + (m_resolved_library.endsWith(u'/') ? 0 : 1);
    const QString inside = target.mid(base);
    return {inside, entry_kind(absolute(inside), error) != EntryKind::Missing, {}};
}

QString FolderLinks::absolute(const QString &relative) const
{
    return joined(m_library, relative);
}

} // namespace qvn
