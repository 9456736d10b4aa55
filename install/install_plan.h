#pragma once

#include "zip_archive.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    // whether something stood at the destination when the copy began
    bool replaces = false;
    // Set when the member must fail rather than be written, e.g. because
    // its folder is a link leading outside the library; the description.
    QString refusal;
};

struct InstallPlan {
    // in stored order
    QList<PlannedMember> members;
    // stored names of the file members not installed because their names
    // are unsafe, in stored order
    QStringList skipped;
};

// The members to write: file entries below the root prefix whose relative
// path is safe, with their destinations in `library` (an absolute, cleaned
// folder path), and the file entries left out as unsafe.
InstallPlan plan_install(const ZipArchive &archive, const QString &library);

} // namespace qvn
