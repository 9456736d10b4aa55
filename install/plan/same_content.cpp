#include "same_content.h"

#include <libdeflate.h>

#include <algorithm>

namespace qvn {

bool file_holds(const HeldFile &file, std::uint64_t size, std::uint32_t crc, char *buffer, qint64 capacity)
{
    std::uint32_t read_crc = 0;
    std::uint64_t read_size = 0;
    for (;;) {
        // one byte past the size: a read that ends short is at the file's
        // end, so a file of the size needs no read that returns nothing
        const qint64 wanted = static_cast<qint64>(std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity),
                                                                          size - read_size + 1));
        const qint64 n = read_file(file, buffer, wanted);
        if (n < 0)
            return false;
        read_crc = libdeflate_crc32(read_crc, buffer, static_cast<std::size_t>(n));
        read_size += static_cast<std::uint64_t>(n);
        if (read_size > size || n < wanted)
            break;
    }
    return read_size == size && read_crc == crc;
}

} // namespace qvn
