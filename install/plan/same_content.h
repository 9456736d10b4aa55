#pragma once

#include "platform_files.h"

#include <cstdint>

namespace qvn {

// Whether `file`, open for reading from its start, holds `size` bytes whose
// CRC-32 is `crc`, read through `buffer`. A file that cannot be read does
// not.
bool file_holds(const HeldFile &file, std::uint64_t size, std::uint32_t crc, char *buffer, qint64 capacity);

} // namespace qvn
