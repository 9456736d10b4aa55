#include "same_content.h"

#include <QFile>

#include <libdeflate.h>

namespace qvn {

bool holds_same_content(const HeldFolder &folder, const QString &name, std::uint64_t size, std::uint32_t crc,
                        char *buffer, qint64 capacity)
{
    const int descriptor = open_file_inside(folder, name);
    if (descriptor < 0)
        return false;
    QFile file;
    bool same = file.open(descriptor, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)
        && static_cast<std::uint64_t>(file.size()) == size;
    std::uint32_t read_crc = 0;
    std::uint64_t read_size = 0;
    while (same) {
        const qint64 n = file.read(buffer, capacity);
        if (n <= 0) {
            same = n == 0;
            break;
        }
        read_crc = libdeflate_crc32(read_crc, buffer, static_cast<std::size_t>(n));
        read_size += static_cast<std::uint64_t>(n);
    }
    file.close();
    close_held_file(descriptor);
    return same && read_size == size && read_crc == crc;
}

} // namespace qvn
