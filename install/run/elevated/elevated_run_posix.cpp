#include "elevated_run.h"

namespace qvn {

struct ElevatedRun::Channel {};

ElevatedRun::ElevatedRun(QString, InstallTarget, quintptr, QObject *parent, ElevationHooks)
    : InstallJob(parent)
{
}

ElevatedRun::~ElevatedRun() = default;

// no library here is taken to need rights, so nothing starts such a run
void ElevatedRun::start()
{
    end(Failure{FailureKind::Unexpected, {}, {}, {},
                QStringLiteral("A copy with administrator rights exists only on Windows.")});
}

void ElevatedRun::cancel() {}

void ElevatedRun::end(const InstallOutcome &outcome)
{
    emit ended(outcome);
}

} // namespace qvn
