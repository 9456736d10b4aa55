/*
 * Brings an archive from the file dialog or the drop zone into the preview and decides when
 * INSTALL may be pressed. Both ways in meet in load_zip, which stores the path before it refreshes
 * preview and button. With nothing to read, refresh_preview fills the tabs at once; otherwise it
 * starts a PreviewRun whose signals fill them later, and m_preview_run marks the run whose results
 * still count.
 */
#include "main_window.h"

#include "drop_label.h"
#include "host_kinds.h"
#include "path_suffix.h"
#include "preview_content.h"
#include "preview_run.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

namespace qvn {

void MainWindow::browse_zip()
{
    const std::optional<QString> path =
        m_prompter->open_file(this, tr("Select ZIP"), tr("ZIP files (*.zip)"));
    if (path)
        load_zip(*path);
}

// The archive is not opened here: a problem with its content shows in the preview.
void MainWindow::load_zip(const QString &path)
{
    // The suffix is lowered first, so "A.ZIP" passes; a refused path leaves the archive loaded
    // before in place.
    if (!QFileInfo::exists(path) || path_suffix(path).toLower() != QLatin1String(".zip")) {
        m_prompter->warning(this, tr("Invalid file"), tr("Please choose a .zip file."));
        return;
    }
    zip_path = path;
    drop->setText(tr("Loaded:\n%1\n\nDrop another ZIP to replace").arg(path_final_component(path)));
    refresh_preview();
    refresh_install_enabled();
}

// The archive is read and compared with the library off the GUI thread: a
// large one would freeze the window. A newer archive or target supersedes
// the run before.
void MainWindow::refresh_preview()
{
    reset_bar_unless_for_this_copy();
    if (m_preview_run)
        m_preview_run->abandon();
    // Cleared even if no new run follows: a late signal of the old one then fails the comparison
    // in the handlers below.
    m_preview_run = nullptr;
    const HostKind *host = selected_target ? find_host_kind(selected_target->kind()) : nullptr;
    // Stays empty without a target or a known host kind, which differs from a host whose list
    // holds no paths.
    const std::optional<QStringList> extra_paths =
        host ? std::optional<QStringList>(host->preview_extra_paths) : std::nullopt;
    label_changes->clear();
    if (!zip_path || !QFileInfo::exists(*zip_path) || !extra_paths) {
        show_tabs(preview_content(zip_path, extra_paths));
        return;
    }
    const QString reading = tr("Reading the archive…");
    label_changes->setText(reading);
    show_tabs({PreviewTab{tr("Preview"), {reading}}});

    auto *run = new PreviewRun(*zip_path, *extra_paths, selected_target->library_path(), this);
    m_preview_run = run;
    connect(run, &PreviewRun::read, this, [this, run](const QList<PreviewTab> &read, bool comparing) {
        if (run != m_preview_run)
            return;
        show_tabs(read);
        label_changes->setText(comparing ? tr("Comparing with the library…") : QString());
    });
    connect(run, &PreviewRun::compared, this,
            [this, run](const QList<PreviewTab> &marked, const QString &summary) {
                if (run != m_preview_run)
                    return;
                // show_tabs rebuilds every page, which would throw the user back from the tab
                // being read.
                const int current = tabs->currentIndex();
                show_tabs(marked);
                tabs->setCurrentIndex(current);
                label_changes->setText(summary);
            });
    run->start();
}

void MainWindow::show_tabs(const QList<PreviewTab> &shown)
{
    // removeTab only detaches a page, hence the delete; the rest move down, so index 0 is always
    // the next.
    while (tabs->count() > 0) {
        QWidget *page = tabs->widget(0);
        tabs->removeTab(0);
        delete page;
    }
    for (const PreviewTab &tab : shown) {
        auto *list = new QListWidget;
        list->addItems(tab.lines);
        // a folder name holding '&' must not turn into a shortcut
        tabs->addTab(list, QString(tab.title).replace(QLatin1Char('&'), QLatin1String("&&")));
    }
}

// Looks at the disk anew on each call, as either path may have vanished since it was chosen. An
// archive dropped during a copy leaves INSTALL disabled until set_busy(false) calls this again.
void MainWindow::refresh_install_enabled()
{
    const bool archive_ready = zip_path && QFileInfo::exists(*zip_path);
    const bool target_ready = selected_target && QFileInfo::exists(selected_target->library_path());
    btn_install->setEnabled(archive_ready && target_ready && install_may_start());
}

} // namespace qvn
