#pragma once

#include "zip_archive.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qvn {

struct PlannedMember {
    std::uint64_t index = 0;
    // as stored, for failure descriptions
    QString name;
    // absolute, '/' separators, inside the library folder
    QString destination;
    // Set when the member must fail rather than be written, e.g. because
    // its folder is a link leading outside the library; the description.
    QString refusal;
};

// The members to write, in stored order: file entries below the root prefix
// whose relative path is safe. Kept to a few numbers per member, so that an
// archive of a million members costs little beside its names: a member's
// destination is made again when it is needed (planned_member).
struct InstallPlan {
    // the root prefix followed by '/', or empty
    QString prefix;
    // absolute and cleaned
    QString library;
    // the archive index of each planned member
    std::vector<std::uint64_t> indexes;
    // Member p starts only once every member up to wait_through[p] has
    // ended (-1: at once), because it writes the same path as an earlier
    // member, one of its folders or something below it; so the copy ends as
    // it would have member by member.
    std::vector<qsizetype> wait_through;
    // by plan position: an earlier member writes the same file, so this
    // one adds no file to the library
    std::vector<bool> writes_again;
    // stored names of the file members not installed because their names
    // are unsafe, in stored order
    QStringList skipped;
    // by plan position, the members refused before the copy (see
    // PlannedMember::refusal)
    QHash<qsizetype, QString> refusals;
    // by plan position: whether something stood at the destination when the
    // copy began
    std::vector<bool> replaces;

    qsizetype size() const { return static_cast<qsizetype>(indexes.size()); }
};

// `library` is an absolute, cleaned folder path.
InstallPlan plan_install(const ZipArchive &archive, const QString &library);

PlannedMember planned_member(const ZipArchive &archive, const InstallPlan &plan, qsizetype position);

} // namespace qvn
