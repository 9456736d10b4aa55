#include "main_window.h"

#include "install_outcome_text.h"
#include "install_worker.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

namespace qvn {

void MainWindow::set_busy(bool busy)
{
    this->busy = busy;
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
    prompter->information(this, QStringLiteral("Success"), install_outcome_text(report));
    close_if_requested();
}

void MainWindow::on_install_error(const QString &message)
{
    set_busy(false);
    prompter->critical(this, QStringLiteral("Install error"), QStringLiteral("Installation failed:\n") + message);
    close_if_requested();
}

// Ending the program during a copy would cut a file short, so a close asked
// for while busy is carried out once the outcome has been shown.
void MainWindow::closeEvent(QCloseEvent *event)
{
    if (busy) {
        close_requested = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::close_if_requested()
{
    if (close_requested && !busy)
        close();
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
