#pragma once

#include "install_plan.h"

#include <QStringList>

namespace qvn {

// Marks the members whose destination already holds something, so that the
// report can count replaced files apart. `folders` are the existing folders
// the members write into; each is listed once, instead of asking for every
// file.
void mark_replaced_files(const ZipArchive &archive, InstallPlan &plan, const QStringList &folders);

} // namespace qvn
