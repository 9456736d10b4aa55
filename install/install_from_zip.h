#pragma once

#include "held_library.h"
#include "install.h"
#include "install_report.h"
#include "zip_archive.h"

#include <QString>

#include <memory>

namespace qvn {

// The copy run_install makes, as plan_install plans it, throwing QvnError
// with the failure run_install would return.
InstallReport install_from_zip(const QString &zip_path, const QString &target_library,
                               const InstallOptions &options = {});

// The same copy from an archive the caller opened, on `threads` threads that
// all read through it, its member extents checked as install_from_zip
// does: install_from_zip opens the archive once and passes the machine's
// thread count.
InstallReport install_from_archive(const ZipArchive &archive, const QString &target_library, int threads,
                                   const InstallOptions &options = {});

// Opens the archive for an install; a failure names it.
std::unique_ptr<ZipArchive> open_archive_for_install(const QString &zip_path);

// The same copy into a library opened already (see HeldLibrary), planned
// where the held folder really is; the archive's member extents checked
// first, as install_from_zip does.
InstallReport install_into_held_library(const ZipArchive &archive, HeldLibrary &library, int threads,
                                        const InstallOptions &options = {});

} // namespace qvn
