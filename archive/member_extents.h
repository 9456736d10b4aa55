#pragma once

#include "zip_archive.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qvn {

// Where each member's stored bytes begin, by index. An archive smaller than
// 4 GiB keeps them in 4 bytes each: an archive of a million members keeps
// them through its whole install.
class DataOffsets {
public:
    DataOffsets() = default;
    DataOffsets(std::uint64_t archive_size, std::uint64_t count);

    void push_back(std::uint64_t offset);
    // None past the last member.
    std::optional<std::uint64_t> at(std::uint64_t index) const;

private:
    bool m_narrow = true;
    std::vector<std::uint32_t> m_narrow_offsets;
    std::vector<std::uint64_t> m_wide_offsets;
};

// Refuses, before anything is written, an archive whose members' local
// headers disagree with their central directory entries (name, method,
// sizes where the local header holds them), or whose members' headers and
// data overlap each other or the central directory: twenty entries sharing
// one member's data write its bytes twenty times. Throws QvnError: a
// disagreement is Damaged, an overlap OverlappingMembers.
//
// Returns where each member's stored bytes begin, by index, as its local
// header places them: where libzip reads them too, so a caller may read
// them straight from the file.
//
// libzip gives neither the offset of a member's local header nor its
// lengths, so these alone are read here from the central directory and
// the fixed local headers, in one pass over each.
DataOffsets check_member_extents(const ZipArchive &archive);

} // namespace qvn
