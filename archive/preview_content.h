#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qvn {

struct PreviewTab {
    QString title;
    QStringList lines;
    friend bool operator==(const PreviewTab &, const PreviewTab &) = default;
};

inline constexpr qsizetype PREVIEW_NAME_LIMIT = 450;

// What the preview shows for an archive (or none) and the extra sub-paths of
// the selected target's host (none when no target is selected): its tabs in
// order, each with the lines of its list.
// Never throws: an archive failure becomes a "(ZIP error: ...)" tab.
QList<PreviewTab> preview_content(const std::optional<QString> &zip_path,
                                  const std::optional<QStringList> &extra_paths);

} // namespace qvn
