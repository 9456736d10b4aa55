#include "install_worker.h"

#include "install_from_zip.h"
#include "qvn_error.h"

#include <exception>
#include <utility>

namespace qvn {

InstallWorker::InstallWorker(QString zip_path, InstallTarget target, const std::atomic<bool> *cancel,
                             QObject *parent)
    : QObject(parent), m_zip_path(std::move(zip_path)), m_target(std::move(target)), m_cancel(cancel)
{
}

void InstallWorker::run()
{
    InstallReport report;
    try {
        InstallOptions options;
        options.report = [this](const CopyProgress &copied) { emit progress(copied); };
        options.cancel = m_cancel;
        report = install_from_zip(m_zip_path, m_target.library_path(), options);
    } catch (const QvnError &failure) {
        emit error(failure.failure());
        return;
    } catch (const std::exception &failure) {
        emit error(Failure{FailureKind::Unexpected, {}, {}, {}, QString::fromLocal8Bit(failure.what())});
        return;
    } catch (...) {
        // whatever escapes, the window must hear of it and leave its busy state
        emit error(Failure{FailureKind::Unexpected, {}, {}, {},
                           QStringLiteral("The installation stopped on an unexpected failure.")});
        return;
    }
    emit finished(report);
}

} // namespace qvn
