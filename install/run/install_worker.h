#pragma once

#include "copy_progress.h"
#include "install.h"
#include "install_target.h"

#include <QObject>
#include <QString>

#include <atomic>

namespace qvn {

// Runs one copy off the GUI thread and reports it by exactly one `ended`.
class InstallWorker : public QObject {
    Q_OBJECT
public:
    // cancel: set from any thread to stop the copy, as InstallOptions says;
    // it outlives the worker
    InstallWorker(QString zip_path, InstallTarget target, const std::atomic<bool> *cancel = nullptr,
                  InstallHooks hooks = {}, QObject *parent = nullptr);

public slots:
    void run();

signals:
    void ended(const qvn::InstallOutcome &outcome);
    // from the copy's threads, at most about ten times a second
    void progress(const qvn::CopyProgress &progress);

private:
    const QString m_zip_path;
    const InstallTarget m_target;
    const std::atomic<bool> *const m_cancel;
    const InstallHooks m_hooks;
};

} // namespace qvn
