#pragma once

#include "zip_archive.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qvn {

struct PreviewPair {
    QString tab_name;
    QString sub_path;
    friend bool operator==(const PreviewPair &, const PreviewPair &) = default;
};

// extra_paths: the selected host's own sub-paths, tried after the fixed
// categories, each titled by itself.
QList<PreviewPair> build_preview_paths(const ZipArchive &archive, const QString &root_prefix,
                                       const QStringList &extra_paths);

} // namespace qvn
