#pragma once

#include "zip_archive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qvn {

struct PreviewTab {
    QString title;
    QStringList lines;
    friend bool operator==(const PreviewTab &, const PreviewTab &) = default;
};

inline constexpr qsizetype PREVIEW_NAME_LIMIT = 450;

// The preview and what it was read from.
struct ArchivePreview {
    QList<PreviewTab> tabs;
    // for each tab, the start of the normalised names of the files its
    // lines name; empty for a tab of a placeholder or error line
    QStringList listed_under;
    // the archive the tabs were read from, open for what follows; null when
    // there is no archive or it could not be read
    std::shared_ptr<const ZipArchive> archive;
};

// What the preview shows for an archive (or none) and the extra sub-paths of
// the selected target's host (none when no target is selected): its tabs in
// order, each with the lines of its list.
// Never throws: an archive failure becomes a "(ZIP error: ...)" tab.
ArchivePreview read_preview(const std::optional<QString> &zip_path, const std::optional<QStringList> &extra_paths);

// The tabs of read_preview alone.
QList<PreviewTab> preview_content(const std::optional<QString> &zip_path,
                                  const std::optional<QStringList> &extra_paths);

} // namespace qvn
