#pragma once

#include "install_hooks.h"
#include "install_job.h"
#include "install_run.h"

#include <QString>

#include <utility>

// Install jobs as the window makes them, except that a copy in this process
// carries `hooks` as they stand when its job is made. `hooks` outlives the
// window.
inline qvn::InstallJobs hooked_install_jobs(const qvn::InstallHooks &hooks)
{
    qvn::InstallJobs jobs;
    jobs.make = [&hooks](QString zip_path, qvn::InstallTarget target, bool with_rights, quintptr owner_window,
                         QObject *parent) -> qvn::InstallJob * {
        if (with_rights)
            return qvn::make_install_job(std::move(zip_path), std::move(target), true, owner_window, parent);
        return new qvn::InstallRun(std::move(zip_path), std::move(target), parent, hooks);
    };
    return jobs;
}
