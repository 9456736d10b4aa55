#pragma once

#include "held_library.h"
#include "install_plan.h"
#include "zip_archive.h"

namespace qvn {

// Checks, before anything is written, that this process can create a file
// in the library folder and that its drive has room for the new content:
// staged files and the files they replace stand side by side until the
// end. A destination of the member's size already is counted as left
// alone. Throws QvnError with the reason.
void check_before_writing(const ZipArchive &archive, const InstallPlan &plan, const HeldLibrary &library);

} // namespace qvn
