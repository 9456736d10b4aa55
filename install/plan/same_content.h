#pragma once

#include "platform_files.h"

#include <QString>

#include <cstdint>

namespace qvn {

// Whether the file `name` in `folder` holds exactly `size` bytes whose
// CRC-32 is `crc`: same size first, then the content, read only when the
// sizes match, through `buffer`. A link, a folder or a file that cannot be
// read is not the same.
bool holds_same_content(const HeldFolder &folder, const QString &name, std::uint64_t size, std::uint32_t crc,
                        char *buffer, qint64 capacity);

} // namespace qvn
