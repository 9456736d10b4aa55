#include "same_content.h"

#include <libdeflate.h>

#include <algorithm>
#include <optional>

namespace qvn {

bool member_content_in_place(const ZipArchive &archive, std::mutex &libzip_turn, const InstallPlan &plan,
                             qsizetype position, const HeldFolder &folder, const QString &name, char *buffer,
                             qint64 capacity)
{
    const EntryFacts found = plan.found(position);
    if (found.standing != Standing::File)
        return false;
    std::optional<StoredMember> stored;
    {
        std::lock_guard turn(libzip_turn);
        stored = stored_member(archive, plan.index(position));
    }
    if (!stored || found.size != stored->size)
        return false;
    const std::uint64_t size = stored->size;
    const std::uint32_t crc = stored->crc;
    const HeldFile file = open_file_inside(folder, name);
    if (!file.is_open())
        return false;
    std::uint32_t read_crc = 0;
    std::uint64_t read_size = 0;
    bool same = true;
    for (;;) {
        // one byte past the size: a read that ends short is at the file's
        // end, so a file of the size needs no read that returns nothing
        const qint64 wanted = static_cast<qint64>(std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity),
                                                                          size - read_size + 1));
        const qint64 n = read_file(file, buffer, wanted);
        if (n < 0) {
            same = false;
            break;
        }
        read_crc = libdeflate_crc32(read_crc, buffer, static_cast<std::size_t>(n));
        read_size += static_cast<std::uint64_t>(n);
        if (read_size > size || n < wanted)
            break;
    }
    return same && read_size == size && read_crc == crc;
}

} // namespace qvn
