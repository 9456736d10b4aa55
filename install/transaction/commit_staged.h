#pragma once

#include "held_library.h"
#include "install_plan.h"
#include "journal.h"
#include "zip_archive.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvn {

// From this many entries on, the commit puts folders in place on the
// machine's threads; fewer are over in a moment, one by one in the
// journal's order.
inline constexpr std::size_t SHARED_COMMIT_FROM = 1024;

// Puts every staged file of `entries` in place, so that a file written
// twice ends as the later member has it: the file recorded as standing at
// the destination is moved aside, then the staged file takes its name. Only
// the files recorded are moved: another file at the destination, there
// since the record was written, fails the commit. `entries` come folder by
// folder, the folder ending before index `folder_ends[i]` being the i-th;
// each folder's are put in their order. Returns the indices in `entries`
// whose file was moved aside, in order. Throws QvnError naming the
// destination or the member; the caller then undoes the commit from its
// journal.
std::vector<std::size_t> commit_staged(const ZipArchive &archive, const InstallPlan &plan,
                                       const JournalEntries &entries, const std::vector<std::size_t> &folder_ends,
                                       HeldLibrary &library, const QString &id);

// Deletes the files the commit moved aside, those of `entries` at
// `indices`; false when one could not be.
bool delete_moved_aside(const JournalEntries &entries, const std::vector<std::size_t> &indices,
                        HeldLibrary &library, const QString &id);

} // namespace qvn
