#pragma once

#include "platform_files.h"

#include <QString>

#include <system_error>

namespace qvn {

// Whether this process can create a file in `folder`: makes a file there
// and lets it go, leaving no name even when killed meanwhile (see
// probe_new_file), or one of a reserved name that the next install
// removes. The system's reason when it cannot; nothing otherwise.
std::error_code probe_write(const HeldFolder &folder);

// The same for a folder by its path, opened as the library is.
std::error_code probe_write(const QString &folder);

// Removes the files probes left in `library` when killed, all but those
// still in use. The probe runs without the journal's lock: one may run now.
void remove_stale_probes(const HeldFolder &library);

} // namespace qvn
