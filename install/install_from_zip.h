#pragma once

#include "copy_progress.h"
#include "held_library.h"
#include "install_report.h"
#include "zip_archive.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

namespace qvn {

// What the caller gives an install beside the archive and the library.
struct InstallOptions {
    // how far the copy is, about ten times a second and once at the end,
    // from the thread that runs the install
    ProgressMeter::Report report;
    // set from any thread to stop the install; honoured until the library
    // starts to change, after which the install runs to its end
    const std::atomic<bool> *cancel = nullptr;
    // when set, receives the time spent making the staged files durable
    std::chrono::nanoseconds *flush_time = nullptr;
};

// Copies every file of the archive below its root prefix into target_library,
// replacing files of the same name, as plan_install plans it; members whose
// names cannot be installed are left out and listed in the report with
// their reasons. Throws QvnError on the first failure, and when
// no file of the archive can be installed (then nothing is written). A
// cancel ends it with FailureKind::Cancelled.
InstallReport install_from_zip(const QString &zip_path, const QString &target_library,
                               const InstallOptions &options = {});

// The same copy from an archive the caller opened, on `threads` threads that
// all read through it: install_from_zip opens the archive once and passes
// the machine's thread count.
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
