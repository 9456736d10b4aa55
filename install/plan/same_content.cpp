#include "same_content.h"

#include <libdeflate.h>

#include <algorithm>

namespace qvn {

bool holds_same_content(const HeldFolder &folder, const QString &name, const EntryFacts &found, std::uint64_t size,
                        std::uint32_t crc, char *buffer, qint64 capacity)
{
    if (found.standing != Standing::File || found.size != size)
        return false;
    const int descriptor = open_file_inside(folder, name);
    if (descriptor < 0)
        return false;
    std::uint32_t read_crc = 0;
    std::uint64_t read_size = 0;
    bool same = true;
    for (;;) {
        // one byte past the size: a read that ends short is at the file's
        // end, so a file of the size needs no read that returns nothing
        const qint64 wanted = static_cast<qint64>(std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity),
                                                                          size - read_size + 1));
        const qint64 n = read_file(descriptor, buffer, wanted);
        if (n < 0) {
            same = false;
            break;
        }
        read_crc = libdeflate_crc32(read_crc, buffer, static_cast<std::size_t>(n));
        read_size += static_cast<std::uint64_t>(n);
        if (read_size > size || n < wanted)
            break;
    }
    close_held_file(descriptor);
    return same && read_size == size && read_crc == crc;
}

} // namespace qvn
