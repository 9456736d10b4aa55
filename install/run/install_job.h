#pragma once

#include "copy_progress.h"
#include "install_report.h"
#include "install_target.h"
#include "qvn_error.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <variant>

namespace qvn {

// How an install ended: the report of a copy that succeeded, or its failure.
using InstallOutcome = std::variant<InstallReport, Failure>;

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

} // namespace qvn

Q_DECLARE_METATYPE(qvn::InstallOutcome)
