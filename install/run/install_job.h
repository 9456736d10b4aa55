#pragma once

#include "copy_progress.h"
#include "elevation.h"
#include "install.h"
#include "install_target.h"

#include <QObject>
#include <QString>

#include <functional>

namespace qvn {

// One install as the window sees it, whichever process copies: progress,
// then exactly one `ended`. Destroying a job while its copy runs waits for
// the copy, since cutting it off would leave a file half written.
class InstallJob : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void start() = 0;
    // The copy ends with a Failure of kind Cancelled, unless it has started
    // to change the library: then it runs to its end.
    virtual void cancel() = 0;

signals:
    void ended(const qvn::InstallOutcome &outcome);
    void progress(const qvn::CopyProgress &progress);
};

// The job that installs `zip_path` into `target`: in this process, or, when
// `with_rights`, in a copy of the program Windows starts with administrator
// rights after asking the user over `owner_window`.
InstallJob *make_install_job(QString zip_path, InstallTarget target, bool with_rights, quintptr owner_window,
                             QObject *parent);

// How the window installs: whether a library needs administrator rights
// this process lacks, and the job that copies. Tests put in jobs that carry
// hooks.
struct InstallJobs {
    std::function<bool(const QString &library)> needs_rights = library_needs_elevation;
    std::function<InstallJob *(QString zip_path, InstallTarget target, bool with_rights, quintptr owner_window,
                               QObject *parent)>
        make = make_install_job;
};

} // namespace qvn
