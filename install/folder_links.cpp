#include "folder_links.h"

#include "file_entry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <system_error>

namespace qvn {

namespace {

struct Verdict {
    // empty when the folder is written into inside the library
    QString refusal_reason;
    bool exists = false;
};

class FolderCheck {
public:
    explicit FolderCheck(const QString &library)
        : m_library(library.endsWith(u'/') ? library.chopped(1) : library),
          m_resolved_library(resolved_path(library))
    {
    }

    const Verdict &verdict(const QString &folder)
    {
        const auto found = m_verdicts.constFind(folder);
        if (found != m_verdicts.cend())
            return *found;
        return *m_verdicts.insert(folder, walk_to(folder));
    }

private:
    // Looks at each existing folder from the library down to `folder`; the
    // first missing one ends the walk, as the copy makes the rest itself.
    Verdict walk_to(const QString &folder)
    {
        QString path = m_library;
        const QStringView rest = QStringView(folder).mid(m_library.size());
        for (const QStringView name : rest.split(u'/', Qt::SkipEmptyParts)) {
            path += u'/';
            path += name;
            const auto known = m_verdicts.constFind(path);
            if (known != m_verdicts.cend()) {
                if (!known->refusal_reason.isEmpty() || !known->exists)
                    return *known;
                continue;
            }
            std::error_code error;
            const EntryKind kind = entry_kind(path, error);
            if (kind == EntryKind::Missing)
                return {};
            if (kind == EntryKind::Link) {
                Verdict link{leads_outside(path), true};
                m_verdicts.insert(path, link);
                if (!link.refusal_reason.isEmpty())
                    return link;
            } else {
                m_verdicts.insert(path, {{}, true});
            }
        }
        return {{}, true};
    }

    QString leads_outside(const QString &link) const
    {
        const QString target = resolved_path(link);
        if (!target.isEmpty() && !m_resolved_library.isEmpty() && is_same_or_below(target, m_resolved_library))
            return {};
        return QStringLiteral("%1 is a link to %2, outside the library folder")
            .arg(QDir::toNativeSeparators(link),
                 target.isEmpty() ? QStringLiteral("a place that cannot be resolved")
                                  : QDir::toNativeSeparators(target));
    }

    QString m_library;
    QString m_resolved_library;
    QHash<QString, Verdict> m_verdicts;
};

} // namespace

QStringList refuse_members_behind_outside_links(const ZipArchive &archive, InstallPlan &plan)
{
    FolderCheck check(plan.library);
    QStringList written_folders;
    QSet<QString> seen;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        const PlannedMember member = planned_member(archive, plan, position);
        const QString folder = QFileInfo(member.destination).path();
        const Verdict &verdict = check.verdict(folder);
        if (!verdict.refusal_reason.isEmpty()) {
            plan.refusals.insert(position,
                                 QStringLiteral("%1: not written, because %2").arg(member.name, verdict.refusal_reason));
            continue;
        }
        if (verdict.exists && !seen.contains(folder)) {
            seen.insert(folder);
            written_folders.append(folder);
        }
    }
    return written_folders;
}

} // namespace qvn
