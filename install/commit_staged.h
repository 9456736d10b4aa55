#pragma once

#include "held_library.h"
#include "install_plan.h"
#include "zip_archive.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace qvn {

// Puts every staged member in place, in the plan's order, so that a file
// written twice ends as the later member has it: the file standing at the
// destination is moved aside, then the staged file takes its name. Members
// marked in `unchanged` are skipped. Returns the positions whose file was
// moved aside. Throws QvnError naming the destination or the member; the
// caller then undoes the commit from its journal.
std::vector<qsizetype> commit_staged(const ZipArchive &archive, const InstallPlan &plan,
                                     const std::vector<std::uint8_t> &unchanged, HeldLibrary &library,
                                     const QString &id);

// Deletes the files the commit moved aside; false when one could not be.
bool delete_moved_aside(const ZipArchive &archive, const InstallPlan &plan, const std::vector<qsizetype> &positions,
                        HeldLibrary &library, const QString &id);

} // namespace qvn
