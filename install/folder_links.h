#pragma once

#include "install_plan.h"

#include <QString>
#include <QStringList>

namespace qvn {

// Refuses every member whose folder is reached through a link or junction
// that resolves outside the plan's library folder: its refusal names the
// member and the link. Links resolving inside, and a library folder that is
// itself a link, are fine. Each folder is looked at once. Returns the
// folders, existing now, that the other members write into.
QStringList refuse_members_behind_outside_links(const ZipArchive &archive, InstallPlan &plan);

} // namespace qvn
