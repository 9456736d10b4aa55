#pragma once

#include "install_plan.h"
#include "platform_files.h"
#include "zip_archive.h"

#include <QString>

#include <mutex>

namespace qvn {

// Whether the file `name` in `folder`, which the plan's look found at
// member `position`'s destination, holds the member's content already: the
// size that look told against the size the archive stores, then the
// file's bytes, read through `buffer`, against the stored CRC-32; the
// archive is asked under `libzip_turn`, which its other readers share. A
// file changed since the look is judged by what it holds now. A link, a
// folder or a file that cannot be read is not the same.
bool member_content_in_place(const ZipArchive &archive, std::mutex &libzip_turn, const InstallPlan &plan,
                             qsizetype position, const HeldFolder &folder, const QString &name, char *buffer,
                             qint64 capacity);

} // namespace qvn
