#pragma once

#include "copy_progress.h"
#include "install.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>

namespace qvn {

// The program started by the window to copy with administrator rights: no
// window, the archive, the library and the channel to the window on its
// command line. Internal to the program, not an option for its users.
struct CopyOnlyRequest {
    QString archive;
    QString library;
    QString channel;

    friend bool operator==(const CopyOnlyRequest &, const CopyOnlyRequest &) = default;
};

// Whether the program's first argument asks for the copy-only mode, before
// the arguments are read whole.
bool is_copy_only_switch(const char *argument);

// The request in the program's arguments (the program's own path first):
// the switch, then exactly the three values. None for any other arguments.
std::optional<CopyOnlyRequest> copy_only_request(const QStringList &arguments);

// The arguments after the program's path that copy_only_request reads,
// each quoted as Windows splits a command line.
QString copy_only_parameters(const CopyOnlyRequest &request);

// A channel name nobody can guess, and whether a name is of that form: the
// copy opens nothing else by it.
QString new_channel_name();
bool is_channel_name(const QString &name);

// The copy the window asked for into `library`, which must pass
// open_elevated_library, from the archive `open_archive` gives: the caller
// opens it with the rights of whoever asked, never its own. Any failure
// becomes the outcome.
InstallOutcome copy_for_window(const ArchiveOpener &open_archive, const QString &library,
                               const ProgressMeter::Report &report, const std::atomic<bool> &cancel);

// Connects to the window's channel, copies, and sends the outcome. The
// process's exit status: 0 once the outcome is sent.
int run_copy_only(const CopyOnlyRequest &request);

} // namespace qvn
