#pragma once

#include <QHash>
#include <QString>

namespace qvn {

// What a folder that members are written into really is.
struct ResolvedFolder {
    // below the library, every link or junction on the way that leads
    // inside the library replaced by the folder it leads to; empty for the
    // library itself
    QString relative;
    // whether it existed when looked at
    bool exists = false;
    // Set when a link or junction on the way leads outside the library:
    // "<link> is a link to <target>, outside the library folder".
    QString outside;
};

// Looks at the folders of the library that members are written into, each
// once: links leading inside are followed, so that two names of one folder
// give one path; a link leading outside is reported, never followed. A
// library folder that is itself a link is fine.
class FolderLinks {
public:
    // `library` is absolute and cleaned.
    explicit FolderLinks(const QString &library);

    // `folder` is relative to the library as the archive names it: '/'
    // separators, no empty, "." or ".." names; empty for the library.
    ResolvedFolder resolve(const QString &folder);

private:
    ResolvedFolder walk_to(const QString &folder);
    ResolvedFolder step(const ResolvedFolder &parent, QStringView name) const;
    QString absolute(const QString &relative) const;

    QString m_library;
    QString m_resolved_library;
    // by the folder as the archive names it: the folders looked at, and
    // the existing ones on the way to them
    QHash<QString, ResolvedFolder> m_folders;
};

} // namespace qvn
