/*
 * Turns an archive and the selected target's extra sub-paths into tabs of text lines, with
 * failures shown as tabs too. read_preview answers missing input with a placeholder; otherwise
 * append_archive_tabs opens the archive, plans the folders and lists each one. The tabs and
 * listed_under lists run in parallel, so code that adds a tab must add its entry to the other.
 */
#include "preview_content.h"

#include "archive_layout.h"
#include "plural_count.h"
#include "preview_plan.h"
#include "qvn_error.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qvn {

namespace {

QString preview_title()
{
    return QCoreApplication::translate("Preview", "Preview");
}

ArchivePreview placeholder(const QString &line)
{
    return {{PreviewTab{preview_title(), {line}}}, {QString()}, nullptr};
}

// Tabs gathered before the failure stay, with the error tab after them. The archive is dropped
// because it may already have been opened by then.
void append_error(ArchivePreview &preview, const QString &description)
{
    preview.tabs.append(
        PreviewTab{preview_title(), {QCoreApplication::translate("Preview", "(ZIP error: %1)").arg(description)}});
    preview.listed_under.append(QString());
    preview.archive = nullptr;
}

void append_archive_tabs(ArchivePreview &preview, const QString &zip_path, const QStringList &extra_paths)
{
    preview.archive = std::make_shared<const ZipArchive>(zip_path);
    const ZipArchive &archive = *preview.archive;
    const QString root_prefix = detect_zip_root_prefix(archive);
    const QList<PreviewPair> plan = build_preview_paths(archive, root_prefix, extra_paths);
    if (plan.isEmpty()) {
        const QString nothing = QCoreApplication::translate("Preview", "(No previewable folders found in ZIP)");
        // placeholder leaves the archive null, so the result is rebuilt around the open one: it
        // was readable, it just has nothing to list.
        preview = ArchivePreview{placeholder(nothing).tabs, {QString()}, preview.archive};
        return;
    }
    for (const PreviewPair &pair : plan) {
        auto [names, total] = list_files_under(archive, root_prefix, pair.sub_path, PREVIEW_NAME_LIMIT);
        const qsizetype shown = names.size();
        // With 450 names listed out of a total of 1000, the last line reads "... (550 more
        // files)".
        if (total > shown)
            names.append(
                QCoreApplication::translate("Preview", "... (%1 more files)", nullptr, plural_count(total - shown))
                    .arg(total - shown));
        preview.tabs.append(PreviewTab{pair.tab_name, names});
        // The closing slash keeps a folder from matching a sibling that begins alike: "Maps/" is
        // no prefix of "Maps2/a".
        preview.listed_under.append(root_prefix_path(root_prefix) + trim_slashes(pair.sub_path) + u'/');
    }
}

} // namespace

ArchivePreview read_preview(const std::optional<QString> &zip_path, const std::optional<QStringList> &extra_paths)
{
    if (!zip_path || !QFileInfo::exists(*zip_path))
        return placeholder(QCoreApplication::translate("Preview", "(Load a ZIP to preview contents)"));
    // An empty list passes: it means a target without extra paths, not a missing target.
    if (!extra_paths)
        return placeholder(QCoreApplication::translate("Preview", "(Select a detected installation first)"));

    ArchivePreview preview;
    try {
        append_archive_tabs(preview, *zip_path, *extra_paths);
    } catch (const QvnError &failure) {
        append_error(preview, failure.description());
    } catch (const std::exception &failure) {
        append_error(preview, QString::fromLocal8Bit(failure.what()));
    }
    return preview;
}

QList<PreviewTab> preview_content(const std::optional<QString> &zip_path,
                                  const std::optional<QStringList> &extra_paths)
{
    return read_preview(zip_path, extra_paths).tabs;
}

} // namespace qvn
