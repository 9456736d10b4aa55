#include "install_run.h"

#include "install_worker.h"

#include <QThread>

#include <utility>

namespace qvn {

InstallRun::InstallRun(QString zip_path, InstallTarget target, QObject *parent, InstallHooks hooks)
    : InstallJob(parent),
      m_thread(new QThread(this)),
      m_worker(std::make_unique<InstallWorker>(std::move(zip_path), std::move(target), &m_cancel, std::move(hooks)))
{
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker.get(), &InstallWorker::run);
    // the worker's signals cross to this object's thread, queued
    connect(m_worker.get(), &InstallWorker::ended, this, &InstallRun::end);
    connect(m_worker.get(), &InstallWorker::progress, this, &InstallRun::progress);
}

// The quit is asked for directly: a queued one would never be delivered, as
// this thread's loop does not run while it waits.
InstallRun::~InstallRun()
{
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

void InstallRun::start()
{
    m_thread->start();
}

void InstallRun::cancel()
{
    m_cancel = true;
}

// The worker has sent its last signal; its thread only has to leave its
// loop, so the wait is short.
void InstallRun::end(const InstallOutcome &outcome)
{
    m_thread->quit();
    m_thread->wait();
    m_worker.reset();
    delete m_thread;
    m_thread = nullptr;
    emit ended(outcome);
}

} // namespace qvn
