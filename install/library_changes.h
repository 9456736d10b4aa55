#pragma once

#include "install_report.h"
#include "zip_archive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

namespace qvn {

// A member that would make the whole install fail because of what the
// library holds where it goes.
struct BlockedMember {
    // as stored
    QString name;
    QString reason;

    friend bool operator==(const BlockedMember &, const BlockedMember &) = default;
};

// What an install of the archive would do to the library, member by member,
// names as stored and in stored order. A file the archive holds twice
// (two names of one file by the file system's rule) counts once, under its
// first name, as the install's report counts it.
struct LibraryChanges {
    QStringList added;
    QStringList replaced;
    // the file already holds the member's content: the install leaves it
    QStringList unchanged;
    QList<LeftOutMember> left_out;
    QList<BlockedMember> blocked;

    friend bool operator==(const LibraryChanges &, const LibraryChanges &) = default;
};

// Works out, writing nothing, what install_from_zip would do with `archive`
// in `library`: the install's own plan and its rule for a file left
// unchanged (same size, then the same CRC-32, the file read only when the
// sizes match). A library that does not exist yet gets every file new.
// Throws QvnError when the library cannot be read, and one of kind
// Cancelled once `cancel` is set.
LibraryChanges compare_with_library(const ZipArchive &archive, const QString &library,
                                    const std::atomic<bool> *cancel = nullptr);

} // namespace qvn

Q_DECLARE_METATYPE(qvn::LibraryChanges)
