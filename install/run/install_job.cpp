#include "install_job.h"

#include "install_run.h"

#include <QtGlobal>

#include <utility>

#ifdef Q_OS_WIN
#include "elevated_run.h"
#endif

namespace qvn {

InstallJob *make_install_job(QString zip_path, InstallTarget target, bool with_rights, quintptr owner_window,
                             QObject *parent)
{
#ifdef Q_OS_WIN
    if (with_rights)
        return new ElevatedRun(std::move(zip_path), std::move(target), owner_window, parent);
#else
    // no library here is taken to need rights: nothing starts a copy with them
    Q_UNUSED(with_rights)
    Q_UNUSED(owner_window)
#endif
    return new InstallRun(std::move(zip_path), std::move(target), parent);
}

} // namespace qvn
