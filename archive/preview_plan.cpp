/*
 * Chooses which archive folders get a preview tab, and in what order: fixed categories, extra
 * paths, then top-level folders. Each candidate passes through try_pair, so the first source to
 * name a folder that holds files also sets its title.
 */
#include "preview_plan.h"

#include "archive_layout.h"
#include "categories.h"

#include <QSet>

namespace qvn {

namespace {

// Makes paths differing only in case or outer slashes count as one folder.
QString plan_key(const QString &sub_path)
{
    return trim_slashes(sub_path).toLower();
}

} // namespace

QList<PreviewPair> build_preview_paths(const ZipArchive &archive, const QString &root_prefix,
                                       const QStringList &extra_paths)
{
    QList<PreviewPair> plan;
    QSet<QString> used_keys;
    // a pair whose folder holds no file leaves its key free for a later pair
    const auto try_pair = [&](const PreviewPair &pair) {
        const QString key = plan_key(pair.sub_path);
        if (used_keys.contains(key) || !_zip_has_any_file_under(archive, root_prefix, pair.sub_path))
            return;
        plan.append(pair);
        used_keys.insert(key);
    };

    for (const PreviewPair &pair : FIXED_CATEGORIES)
        try_pair(pair);
    for (const QString &path : extra_paths)
        try_pair({path, path});
    for (const QString &folder : list_zip_level1_folders(archive, root_prefix)) {
        // Skipped only here: the earlier sources may still add it.
        if (folder.toLower() != MODELCREATOR)
            try_pair({folder, folder});
    }
    return plan;
}

} // namespace qvn
