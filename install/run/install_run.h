#pragma once

#include "install_job.h"
#include "install_target.h"

#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace qvn {

class InstallWorker;

// Runs one copy on a thread of its own and reports it by exactly one
// `ended`. The thread and the worker live no longer than the copy: both are
// gone when `ended` is emitted. Destroying the run while the copy runs waits
// for the copy, since cutting it off would leave a file half written; a
// cancel stops it cleanly, as long as the library has not started to change.
class InstallRun : public InstallJob {
    Q_OBJECT
public:
    InstallRun(QString zip_path, InstallTarget target, QObject *parent = nullptr, InstallHooks hooks = {});
    ~InstallRun() override;

    void start() override;
    // The copy ends with a Failure of kind Cancelled, unless it has started
    // to change the library: then it runs to its end. Any time, any thread.
    void cancel() override;

private:
    void end(const InstallOutcome &outcome);

    std::atomic<bool> m_cancel = false;
    QThread *m_thread;
    std::unique_ptr<InstallWorker> m_worker;
};

} // namespace qvn

