#pragma once

#include "zip_archive.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace qvn {

struct PlannedMember {
    std::uint64_t index = 0;
    // as stored, for failure descriptions
    QString name;
    // absolute, '/' separators, inside the library folder
    QString destination;
    // Earlier plan positions that write the same path or one of its
    // ancestors: this member starts only after they ended, so the copy
    // ends as it would have member by member.
    QList<qsizetype> waits_for;
};

// The members to write, in stored order: file entries below the root prefix
// whose relative path is safe, with their destinations in `library` (an
// absolute, cleaned folder path).
QList<PlannedMember> plan_install(const ZipArchive &archive, const QString &library);

} // namespace qvn
