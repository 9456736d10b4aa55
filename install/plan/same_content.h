#pragma once

#include "platform_files.h"

#include <QString>

#include <cstdint>

namespace qvn {

// Whether the file `name` in `folder`, which the plan's look found to be
// `found`, holds exactly `size` bytes whose CRC-32 is `crc`: the size that
// look told first, then the content, read only when the sizes match,
// through `buffer`; a file changed since the look is judged by what it
// holds now. A link, a folder or a file that cannot be read is not the
// same.
bool holds_same_content(const HeldFolder &folder, const QString &name, const EntryFacts &found, std::uint64_t size,
                        std::uint32_t crc, char *buffer, qint64 capacity);

} // namespace qvn
