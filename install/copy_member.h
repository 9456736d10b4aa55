#pragma once

#include "install_plan.h"
#include "zip_archive.h"

#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace qvn {

// Streams one member through `buffer` into a temporary file beside its
// destination, and renames it over the destination only once the whole
// member was read and its CRC matched. Returns false, with the destination
// untouched, when `abandon` answers true between two chunks. Throws QvnError
// naming the member or the file, or with the member's refusal; the
// temporary file never outlives the call. Folders it makes are appended to
// `created_folders`, also when it fails.
bool copy_member(const ZipArchive &archive, const PlannedMember &member, char *buffer, qint64 capacity,
                 const std::function<bool()> &abandon, QStringList &created_folders);

} // namespace qvn
