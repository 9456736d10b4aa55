#pragma once

#include "copy_progress.h"
#include "held_library.h"
#include "install_plan.h"
#include "member_data.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace qvn {

// Writes one member's data, piece by piece, into a temporary file in its
// destination's folder, held and reached from the held library without
// following links, and renames it over the destination only once the whole
// member was read and its CRC matched, and the file is still where it was
// made. Returns false, with the destination untouched, when `abandon`
// answers true between two chunks. Throws QvnError naming the member or
// the file; the temporary file never outlives the call. Folders it makes
// are appended to `created_folders` (below the library), also when it
// fails. Each piece written is counted in `meter`, when there is one.
bool copy_member(const PlannedMember &member, MemberData &data, const std::function<bool()> &abandon,
                 HeldLibrary &library, QStringList &created_folders, ProgressMeter *meter);

} // namespace qvn
