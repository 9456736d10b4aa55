#pragma once

#include <QString>

#include <functional>
#include <system_error>

namespace qvn {

// Whether a copy into a library needs administrator rights this process
// lacks: the write probe was refused access, and the process is not
// elevated. Any other refusal is left to the copy to report.
bool needs_elevation(const std::error_code &probe, bool elevated);

// The same for a library by its path, probing it and asking whether this
// process runs with administrator rights already. Always false where the
// system offers no way to gain rights for one copy.
bool library_needs_elevation(const QString &library);

// Where tests step into how the elevated copy is started; they travel with
// the run and are empty outside tests.
struct ElevationHooks {
    // the program to start for the copy; empty for this one
    QString program;
    // the verb it is started with; empty for "runas"
    QString verb;
    // when set, the start is not tried and fails with this error
    std::error_code refuse_start;
    // told the started copy's process id
    std::function<void(quint32 process_id)> started;
};

} // namespace qvn
