#pragma once

#include "zip_archive.h"

#include <QList>
#include <QString>

namespace qvn {

struct PreviewPair {
    QString tab_name;
    QString sub_path;
    friend bool operator==(const PreviewPair &, const PreviewPair &) = default;
};

QList<PreviewPair> build_preview_paths(const ZipArchive &archive, const QString &root_prefix, const QString &kind);

} // namespace qvn
