#pragma once

#include "platform_files.h"

#include <QString>

namespace qvn {

class HeldLibrary;

// A held folder cannot be swapped, but on POSIX systems it can be moved,
// and the files in it with it, even out of the library: `folder` must
// still be the folder `relative_folder` below the library's real place, as
// the system tells where it is now. Throws QvnError naming `member`
// otherwise.
void confirm_in_place(const HeldFolder &folder, const HeldLibrary &library, const QString &relative_folder,
                      const QString &member);

} // namespace qvn
