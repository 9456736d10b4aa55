#pragma once

#include "library_changes.h"
#include "preview_content.h"

#include <QList>
#include <QString>

namespace qvn {

// The line above the preview's tabs once the archive has been compared with
// the library: "Will add 9, replace 3, leave 5 unchanged; 1 left out",
// "Already installed: all 17 files are unchanged", or why INSTALL would fail.
// It counts every member, not only those the tabs list.
QString changes_summary(const LibraryChanges &changes);

// The preview's tabs with each line that names files marked by what the
// install would do to them (" — new", " — replaced", " — unchanged", and
// " — left out" or " — fails" for those it would not write), then a tab
// "Left out" naming each member left out with its reason, and one "Would
// fail" naming each member that would fail the install, when there are any.
QList<PreviewTab> marked_tabs(const ArchivePreview &preview, const LibraryChanges &changes);

} // namespace qvn
