#pragma once

#include "copy_progress.h"
#include "install_report.h"
#include "zip_archive.h"

#include <QString>

namespace qvn {

// Copies every file of the archive below its root prefix into target_library,
// replacing files of the same name, as plan_install plans it; members whose
// names cannot be installed are left out and listed in the report with
// their reasons. Throws QvnError on the first failure, and when
// no file of the archive can be installed (then nothing is written). How far
// the copy is goes to `report`, from the copy's threads, about ten times a
// second and once more at the end.
InstallReport install_from_zip(const QString &zip_path, const QString &target_library,
                               const ProgressMeter::Report &report = {});

// The same copy from an archive the caller opened, on `threads` threads that
// all read through it: install_from_zip opens the archive once and passes
// the machine's thread count.
InstallReport install_from_archive(const ZipArchive &archive, const QString &target_library, int threads,
                                   const ProgressMeter::Report &report = {});

} // namespace qvn
