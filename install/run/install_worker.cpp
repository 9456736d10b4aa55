/*
 * Runs one copy on whichever thread calls run(), turning run_install's progress calls and its
 * returned outcome into signals.
 */
#include "install_worker.h"

#include <utility>

namespace qvn {

InstallWorker::InstallWorker(QString zip_path, InstallTarget target, const std::atomic<bool> *cancel,
                             InstallHooks hooks, QObject *parent)
    : QObject(parent),
      m_zip_path(std::move(zip_path)),
      m_target(std::move(target)),
      m_cancel(cancel),
      m_hooks(std::move(hooks))
{
}

void InstallWorker::run()
{
    InstallOptions options;
    options.report = [this](const CopyProgress &copied) { emit progress(copied); };
    // Handed on as a pointer, so a cancel set while the copy runs can still be seen.
    options.cancel = m_cancel;
    options.hooks = m_hooks;
    emit ended(run_install({m_zip_path, m_target.library_path(), {}, {}}, options));
}

} // namespace qvn
