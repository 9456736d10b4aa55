#include "main_window.h"

#include "close_watcher.h"
#include "failure_advice.h"
#include "holding_programs.h"
#include "outcome_text.h"
#include "progress_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

#include <variant>

namespace qvn {

// One install at a time, and none once the window is closing.
bool MainWindow::install_may_start() const
{
    return m_install_state == InstallState::Idle || m_install_state == InstallState::ShowingOutcome;
}

// The controls' look while a copy runs, or after it.
void MainWindow::set_busy(bool busy)
{
    // the drop zone stays active: a drop while busy is loaded, not installed
    const QList<QWidget *> idle_only = {btn_browse_zip, btn_detect, btn_choose, combo_targets, btn_about};
    for (QWidget *control : idle_only)
        control->setEnabled(!busy);
    if (busy) {
        btn_install->setEnabled(false);
        progress->setRange(0, 0);
    } else {
        btn_cancel->setEnabled(false);
        btn_cancel->setVisible(false);
        progress->setRange(0, 1);
        progress->setValue(m_bar_full ? 1 : 0);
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
    m_install_state = InstallState::Busy;
    m_bar_full = false;
    set_busy(true);
    m_copy_stage = CopyStage::Staging;
    // after INSTALL is disabled, so that the focus it leaves does not land here
    btn_cancel->setVisible(true);
    btn_cancel->setEnabled(true);
    // Windows' question about the rights belongs to this window
    m_job = m_jobs.make(*zip_path, *selected_target, m_needs_rights, m_needs_rights ? winId() : 0, this);
    connect(m_job, &InstallJob::progress, this, &MainWindow::on_install_progress);
    connect(m_job, &InstallJob::ended, this, &MainWindow::on_install_ended);
    m_job->start();
}

// in this process, or in a copy of the program with administrator rights
bool MainWindow::copy_running() const
{
    return m_job;
}

// The copy stops before the library changes; once it has begun to put the
// files in place it is too late, and Cancel waits for the end.
void MainWindow::cancel_install()
{
    if (!copy_running() || m_copy_stage != CopyStage::Staging)
        return;
    m_copy_stage = CopyStage::Cancelling;
    btn_cancel->setEnabled(false);
    statusBar()->showMessage(m_install_state == InstallState::Closing ? closing_after_cancel() : tr("Cancelling…"));
    m_job->cancel();
}

// The bar animates until the first count arrives, then fills by bytes; the
// status line counts the files, or says that they are being put in place,
// unless it says that the copy is being cancelled or that the window will
// close.
void MainWindow::on_install_progress(const CopyProgress &copied)
{
    if (m_install_state != InstallState::Busy && m_install_state != InstallState::Closing)
        return;
    if (copied.finishing) {
        m_copy_stage = CopyStage::Finishing;
        btn_cancel->setEnabled(false);
    }
    // a count sent after the finishing one must not bring the count back
    CopyProgress shown = copied;
    shown.finishing = m_copy_stage == CopyStage::Finishing;
    progress->setRange(0, PROGRESS_STEPS);
    progress->setValue(progress_steps(shown));
    if (m_install_state == InstallState::Busy && m_copy_stage != CopyStage::Cancelling)
        statusBar()->showMessage(progress_text(shown));
}

void MainWindow::on_install_ended(const InstallOutcome &outcome)
{
    // the close question asks about a copy that has now ended
    m_prompter->close_question();
    // not at once: the signal being handled is its own
    if (m_job)
        m_job->deleteLater();
    m_job = nullptr;
    if (m_install_state == InstallState::Busy) {
        m_install_state = InstallState::ShowingOutcome;
        statusBar()->clearMessage();
    }
    const auto *failure = std::get_if<Failure>(&outcome);
    m_bar_full = !failure;
    set_busy(false);
    if (!failure)
        show_success(std::get<InstallReport>(outcome));
    else if (failure->kind != FailureKind::Cancelled)
        show_failure(*failure);
    // cancelled on the way out, the window just closes
    else if (m_install_state != InstallState::Closing)
        show_cancelled();
    after_outcome();
}

void MainWindow::show_success(const InstallReport &report)
{
    m_prompter->information(this, tr("Success"), success_text(m_copy_archive, m_copy_library, report));
}

void MainWindow::show_failure(const Failure &failure)
{
    const bool maybe_held = failure.kind == FailureKind::InUse || failure.kind == FailureKind::AccessDenied;
    const QStringList holders = maybe_held ? holding_programs(failure.subject) : QStringList();
    const FailureText box = failure_text(failure, holders);
    m_prompter->critical(this, tr("Install error"), box.text, box.details);
}

void MainWindow::show_cancelled()
{
    m_prompter->information(this, tr("Cancelled"), failure_summary(FailureKind::Cancelled));
}

// The outcome has been seen: carry out a close asked for meanwhile, or give
// the keyboard back to where it was before disabling INSTALL moved it.
void MainWindow::after_outcome()
{
    const bool closing = m_install_state == InstallState::Closing;
    m_install_state = InstallState::Idle;
    if (closing) {
        close();
        return;
    }
    if (m_focus_before_copy && m_focus_before_copy->isEnabled())
        m_focus_before_copy->setFocus(Qt::OtherFocusReason);
    // the library may have changed: say what INSTALL would do now
    refresh_preview();
}

// A full bar tells of the copy of this archive into this library.
void MainWindow::reset_bar_unless_for_this_copy()
{
    if (!m_bar_full || copy_running())
        return;
    const QString library = selected_target ? selected_target->library_path() : QString();
    if (zip_path == m_copy_archive && library == m_copy_library)
        return;
    m_bar_full = false;
    progress->setValue(0);
}

// Ending the program during a copy would cut a file short, so a close asked
// for while busy asks whether to cancel the copy, and is carried out once
// the copy has ended; a close while the outcome shows waits for its OK.
void MainWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    switch (m_install_state) {
    case InstallState::Idle:
        QMainWindow::closeEvent(event);
        return;
    case InstallState::Busy:
    case InstallState::Closing:
        if (copy_running() && m_copy_stage == CopyStage::Staging) {
            if (ask_to_cancel_on_close())
                QMainWindow::closeEvent(event);
            return;
        }
        if (copy_running())
            statusBar()->showMessage(m_copy_stage == CopyStage::Cancelling ? closing_after_cancel()
                                                                          : closing_after_copy());
        break;
    case InstallState::ShowingOutcome:
        break;
    }
    m_install_state = InstallState::Closing;
}

// True when the copy ended while the question showed, and its outcome was
// seen: nothing is left to wait for.
bool MainWindow::ask_to_cancel_on_close()
{
    const bool cancel = m_prompter->question(
        this, tr("Install running"),
        tr("The install is still running. Cancel it, or keep installing and close the window when it ends?"),
        tr("Cancel Install"), tr("Keep Installing"));
    if (!copy_running())
        return true;
    if (cancel)
        cancel_install();
    m_install_state = InstallState::Closing;
    statusBar()->showMessage(m_copy_stage == CopyStage::Cancelling ? closing_after_cancel() : closing_after_copy());
    return false;
}

QString MainWindow::closing_after_copy()
{
    return tr("The window will close when the copy ends.");
}

QString MainWindow::closing_after_cancel()
{
    return tr("Cancelling… The window will close when the copy has stopped.");
}

// Reached with a copy running only when the event loop ended some other
// way: the run waits for the copy, and goes before the widgets do.
MainWindow::~MainWindow()
{
    delete m_job;
}

} // namespace qvn
