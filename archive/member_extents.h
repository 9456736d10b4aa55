#pragma once

#include "zip_archive.h"

#include <cstdint>
#include <vector>

namespace qvn {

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
std::vector<std::uint64_t> check_member_extents(const ZipArchive &archive);

} // namespace qvn
