#pragma once

#include "copy_progress.h"
#include "held_library.h"
#include "install_plan.h"
#include "member_data.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qvn {

// Writes one member's data, piece by piece, into the file `staged_name` in
// its destination's folder, held and reached from the held library
// without following links, and keeps it there, its write-out to the disk
// started, once the whole member was read and its CRC matched. The
// destination is not touched. Returns false, the staged file deleted, when
// `abandon` answers true between two chunks. Throws QvnError naming the
// member or the file; the staged file is then deleted. Each piece written
// is counted in `meter`, when there is one. `staged` is set to the staged
// file's identity.
bool stage_member(const PlannedMember &member, const QString &staged_name, MemberData &data,
                  const std::function<bool()> &abandon, HeldLibrary &library, ProgressMeter *meter,
                  FileIdentity &staged);

} // namespace qvn
