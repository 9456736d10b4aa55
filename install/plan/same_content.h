#pragma once

#include "platform_files.h"

#include <QString>

#include <cstdint>

namespace qvn {

// Whether the file `name` in `folder` holds `size` bytes whose CRC-32 is
// `crc`, read through `buffer`. A link, a folder or a file that cannot be
// read does not.
bool file_holds(const HeldFolder &folder, const QString &name, std::uint64_t size, std::uint32_t crc, char *buffer,
                qint64 capacity);

} // namespace qvn
