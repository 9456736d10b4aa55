#include "main_window.h"

#include "drop_label.h"
#include "host_kinds.h"
#include "path_suffix.h"
#include "preview_content.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace qvn {

void MainWindow::browse_zip()
{
    const std::optional<QString> path =
        m_prompter->open_file(this, QStringLiteral("Select ZIP"), QStringLiteral("ZIP files (*.zip)"));
    if (path)
        load_zip(*path);
}

// The archive is not opened here: a problem with its content shows in the preview.
void MainWindow::load_zip(const QString &path)
{
    if (!QFileInfo::exists(path) || path_suffix(path).toLower() != QLatin1String(".zip")) {
        m_prompter->warning(this, QStringLiteral("Invalid file"), QStringLiteral("Please choose a .zip file."));
        return;
    }
    zip_path = path;
    drop->setText(QStringLiteral("Loaded:\n%1\n\nDrop another ZIP to replace").arg(path_final_component(path)));
    refresh_preview();
    refresh_install_enabled();
}

void MainWindow::refresh_preview()
{
    while (tabs->count() > 0) {
        QWidget *page = tabs->widget(0);
        tabs->removeTab(0);
        delete page;
    }
    const HostKind *host = selected_target ? find_host_kind(selected_target->kind()) : nullptr;
    const std::optional<QStringList> extra_paths =
        host ? std::optional<QStringList>(host->preview_extra_paths) : std::nullopt;
    for (const PreviewTab &tab : preview_content(zip_path, extra_paths)) {
        auto *list = new QListWidget;
        list->addItems(tab.lines);
        // a folder name holding '&' must not turn into a shortcut
        tabs->addTab(list, QString(tab.title).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

void MainWindow::refresh_install_enabled()
{
    const bool archive_ready = zip_path && QFileInfo::exists(*zip_path);
    const bool target_ready = selected_target && QFileInfo::exists(selected_target->library_path());
    btn_install->setEnabled(archive_ready && target_ready && install_may_start());
}

} // namespace qvn
