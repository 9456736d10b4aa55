#pragma once

#include "copy_progress.h"
#include "install_hooks.h"
#include "install_report.h"
#include "qvn_error.h"
#include "zip_archive.h"

#include <QMetaType>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <variant>

namespace qvn {

class HeldLibrary;

// How an install ended: the report of a copy that succeeded, or its failure.
using InstallOutcome = std::variant<InstallReport, Failure>;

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
    InstallHooks hooks;
};

// Opens the archive to install, or the library to install into; throws
// QvnError naming it when it cannot.
using ArchiveOpener = std::function<std::unique_ptr<ZipArchive>()>;
using LibraryOpener = std::function<std::unique_ptr<HeldLibrary>()>;

// What to install where: the archive at `zip_path` into the library folder
// `library`, made when missing. The copy with administrator rights gives
// openers instead, so that it reads the archive with its asker's rights and
// judges the library by what it opened, the library first.
struct InstallRequest {
    QString zip_path;
    QString library;
    ArchiveOpener open_archive;
    LibraryOpener open_library;
};

// Copies every file of the archive below its root prefix into the library,
// replacing files of the same name, on the machine's threads; members whose
// names cannot be installed are left out and listed in the report with their
// reasons. All or nothing: on a failure or a cancel the library is left as
// it was, and the outcome is the failure (of kind Cancelled for a cancel,
// NothingToInstall when no file of the archive can be installed). Never
// throws.
InstallOutcome run_install(const InstallRequest &request, const InstallOptions &options = {});

} // namespace qvn

Q_DECLARE_METATYPE(qvn::InstallOutcome)
