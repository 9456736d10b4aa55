#pragma once

#include "platform_files.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace qvn {

// What stands at each destination when planning, looked at once: what it
// is, its size and which file it is. Where the system's listing tells all
// that (Windows), each existing folder is listed once instead of opening
// every file, and names are compared by the file system's rule; elsewhere
// each name is looked at once in its folder, opened once.
class ExistingFiles {
public:
    // Holds at most `most_held` folders open at once.
    explicit ExistingFiles(std::size_t most_held) : m_most_held(most_held) {}

    // `folder_id` names the folder `relative` below `library`, which existed
    // when planning; its path is joined only when the folder is opened.
    // The file is open when the look opened it (see look_inside).
    LookedEntry look(std::uint32_t folder_id, const QString &library, const QString &relative, const QString &name);

    // Whether the file `name` that look() found in that folder, and gave
    // as `looked`, holds `size` bytes of CRC-32 `crc` (see file_holds).
    bool holds(std::uint32_t folder_id, const QString &library, const QString &relative, const QString &name,
               LookedEntry looked, std::uint64_t size, std::uint32_t crc);

private:
    const HeldFolder *held(std::uint32_t folder_id, const QString &library, const QString &relative);

    // by folder: the facts of its entries, by the file system's rule for names
    QHash<std::uint32_t, QHash<QString, EntryFacts>> m_listed;
    // the folders whose listing does not tell the facts
    QSet<std::uint32_t> m_unlisted;
    // bounded, so that an archive of many folders never holds more open
    std::size_t m_most_held;
    std::unordered_map<std::uint32_t, HeldFolder> m_held;
    // made when a file is first read
    std::unique_ptr<char[]> m_buffer;
};

} // namespace qvn
