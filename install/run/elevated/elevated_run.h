#pragma once

#include "copy_progress.h"
#include "elevation.h"
#include "install_job.h"
#include "install_target.h"

#include <QObject>
#include <QString>

#include <memory>

namespace qvn {

// Runs one copy in a copy of this program started with administrator
// rights, for a library this process may not write to, and reports it as
// InstallRun does: progress, then exactly one `ended`. Windows asks the user
// for the rights; a refusal ends the run with FailureKind::RightsNotGiven,
// and a copy that stops without an outcome with FailureKind::Unexpected.
// Destroying the run asks the copy to stop and waits for it to answer.
class ElevatedRun : public InstallJob {
    Q_OBJECT
public:
    // owner_window: the native window Windows' question belongs to
    ElevatedRun(QString zip_path, InstallTarget target, quintptr owner_window = 0, QObject *parent = nullptr,
                ElevationHooks hooks = {});
    ~ElevatedRun() override;

    void start() override;
    // honoured by the copy until it starts changing the library
    void cancel() override;

private:
    // what the system's side of the run holds
    struct Channel;

    void end(const InstallOutcome &outcome);

    std::unique_ptr<Channel> m_channel;
};

} // namespace qvn
