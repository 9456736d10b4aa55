#include "preview_content.h"

#include "archive_layout.h"
#include "preview_plan.h"
#include "qvn_error.h"
#include "zip_archive.h"

#include <QFileInfo>

namespace qvn {

namespace {

const QString PREVIEW_TITLE = QStringLiteral("Preview");

QList<PreviewTab> placeholder(const QString &line)
{
    return {PreviewTab{PREVIEW_TITLE, {line}}};
}

void append_archive_tabs(QList<PreviewTab> &tabs, const QString &zip_path, const QStringList &extra_paths)
{
    const ZipArchive archive(zip_path);
    const QString root_prefix = detect_zip_root_prefix(archive);
    const QList<PreviewPair> plan = build_preview_paths(archive, root_prefix, extra_paths);
    if (plan.isEmpty()) {
        tabs = placeholder(QStringLiteral("(No previewable folders found in ZIP)"));
        return;
    }
    for (const PreviewPair &pair : plan) {
        auto [names, total] = list_files_under(archive, root_prefix, pair.sub_path, PREVIEW_NAME_LIMIT);
        const qsizetype shown = names.size();
        if (total > shown)
            names.append(QStringLiteral("... (%1 more files)").arg(total - shown));
        tabs.append(PreviewTab{pair.tab_name, names});
    }
}

} // namespace

QList<PreviewTab> preview_content(const std::optional<QString> &zip_path,
                                  const std::optional<QStringList> &extra_paths)
{
    if (!zip_path || !QFileInfo::exists(*zip_path))
        return placeholder(QStringLiteral("(Load a ZIP to preview contents)"));
    if (!extra_paths)
        return placeholder(QStringLiteral("(Select a detected installation first)"));

    QList<PreviewTab> tabs;
    try {
        append_archive_tabs(tabs, *zip_path, *extra_paths);
    } catch (const QvnError &failure) {
        tabs.append(PreviewTab{PREVIEW_TITLE, {QStringLiteral("(ZIP error: %1)").arg(failure.description())}});
    } catch (const std::exception &failure) {
        tabs.append(PreviewTab{PREVIEW_TITLE, {QStringLiteral("(ZIP error: %1)").arg(QString::fromLocal8Bit(failure.what()))}});
    }
    return tabs;
}

} // namespace qvn
