#include "main_window.h"

#include "close_watcher.h"
#include "holding_programs.h"
#include "install_worker.h"
#include "outcome_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

namespace qvn {

namespace {

const QString CLOSING_AFTER_COPY = QStringLiteral("The window will close when the copy ends.");

} // namespace

void MainWindow::set_busy(bool busy)
{
    m_busy = busy;
    // the drop zone stays active: a drop while busy is loaded, not installed
    const QList<QWidget *> idle_only = {btn_browse_zip, btn_detect, btn_choose, combo_targets, btn_about};
    for (QWidget *control : idle_only)
        control->setEnabled(!busy);
    if (busy) {
        btn_install->setEnabled(false);
        progress->setRange(0, 0);
    } else {
        progress->setRange(0, 1);
        progress->setValue(0);
        refresh_install_enabled();
    }
}

void MainWindow::start_install()
{
    if (!zip_path || !selected_target)
        return;
    m_focus_before_copy = QApplication::focusWidget();
    m_copy_archive = *zip_path;
    m_copy_library = selected_target->library_path();
    set_busy(true);

    _thread = new QThread;
    _worker = new InstallWorker(*zip_path, *selected_target);
    _worker->moveToThread(_thread);

    connect(_thread, &QThread::started, _worker, &InstallWorker::run);
    connect(_worker, &InstallWorker::finished, this, &MainWindow::on_install_success);
    connect(_worker, &InstallWorker::error, this, &MainWindow::on_install_error);
    connect(_worker, &InstallWorker::finished, _thread, &QThread::quit);
    connect(_worker, &InstallWorker::finished, _worker, &QObject::deleteLater);
    connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
    connect(_worker, &InstallWorker::error, _thread, &QThread::quit);
    connect(_worker, &InstallWorker::error, _worker, &QObject::deleteLater);

    _thread->start();
}

void MainWindow::on_install_success(const InstallReport &report)
{
    set_busy(false);
    m_outcome_showing = true;
    m_prompter->information(this, QStringLiteral("Success"),
                            success_text(m_copy_archive, m_copy_library, report));
    after_outcome();
}

void MainWindow::on_install_error(const Failure &failure)
{
    set_busy(false);
    m_outcome_showing = true;
    const bool maybe_held = failure.kind == FailureKind::InUse || failure.kind == FailureKind::AccessDenied;
    const QStringList holders = maybe_held ? holding_programs(failure.subject) : QStringList();
    const FailureText box = failure_text(failure, holders);
    m_prompter->critical(this, QStringLiteral("Install error"), box.text, box.details);
    after_outcome();
}

// The outcome has been seen: carry out a close asked for meanwhile, or give
// the keyboard back to where it was before disabling INSTALL moved it.
void MainWindow::after_outcome()
{
    m_outcome_showing = false;
    if (m_close_requested) {
        close();
        return;
    }
    if (m_focus_before_copy && m_focus_before_copy->isEnabled())
        m_focus_before_copy->setFocus(Qt::OtherFocusReason);
}

// Ending the program during a copy would cut a file short, so a close asked
// for while busy is carried out once the outcome has been shown; a close
// while the outcome shows waits for its OK.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy || m_outcome_showing) {
        m_close_requested = true;
        if (m_busy)
            statusBar()->showMessage(CLOSING_AFTER_COPY);
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Reached with a copy running only when the event loop ended some other way;
// the thread's quit is queued to this thread's loop, so ask for it directly.
MainWindow::~MainWindow()
{
    if (_thread) {
        _thread->quit();
        _thread->wait();
    }
}

} // namespace qvn
