#include "install_job.h"

#include "elevated_run.h"
#include "install_run.h"

#include <utility>

namespace qvn {

InstallJob *make_install_job(QString zip_path, InstallTarget target, bool with_rights, quintptr owner_window,
                             QObject *parent)
{
    if (with_rights)
        return new ElevatedRun(std::move(zip_path), std::move(target), owner_window, parent);
    return new InstallRun(std::move(zip_path), std::move(target), parent);
}

} // namespace qvn
