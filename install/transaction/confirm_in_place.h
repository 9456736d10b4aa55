#pragma once

#include "held_library.h"
#include "install_plan.h"

#include <QString>

namespace qvn {

// A held folder cannot be swapped, but on POSIX systems it can be moved,
// and the files in it with it, even out of the library: the member's file,
// whose final path the system told as `told`, must still be in the folder
// `relative_folder` below the library's real place. Throws QvnError naming
// the member otherwise.
void confirm_in_place(QString told, const HeldLibrary &library, const QString &relative_folder,
                      const PlannedMember &member);

} // namespace qvn
