#pragma once

#include "platform_files.h"

#include <QString>

#include <system_error>

namespace qvn {

// Whether this process can create a file in `folder`: makes a file of a
// reserved name there and deletes it again. The system's reason when it
// cannot; nothing otherwise.
std::error_code probe_write(const HeldFolder &folder);

// The same for a folder by its path, opened as the library is.
std::error_code probe_write(const QString &folder);

} // namespace qvn
