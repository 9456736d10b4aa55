/*
 * Runs one install, from a path or through the request's openers, and turns whatever is thrown
 * into a Failure, so the caller gets a value either way. QvnError keeps its details; other
 * exceptions become Unexpected.
 */
#include "install.h"

#include "held_library.h"
#include "install_from_zip.h"

#include <QThread>

#include <exception>

namespace qvn {

InstallOutcome run_install(const InstallRequest &request, const InstallOptions &options)
{
    try {
        if (!request.open_library)
            return install_from_zip(request.zip_path, request.library, options);
        // With this opener set, open_archive must be set too: calling an empty one throws
        // std::bad_function_call, which ends as Unexpected.
        const std::unique_ptr<HeldLibrary> library = request.open_library();
        const std::unique_ptr<ZipArchive> archive = request.open_archive();
        return install_into_held_library(*archive, *library, QThread::idealThreadCount(), options);
    } catch (const QvnError &failure) {
        return failure.failure();
    } catch (const std::exception &failure) {
        return Failure{FailureKind::Unexpected, {}, {}, {}, QString::fromLocal8Bit(failure.what())};
    } catch (...) {
        // whatever escapes, the caller must hear of it and leave its busy state
        return Failure{FailureKind::Unexpected, {}, {}, {},
                       QStringLiteral("The installation stopped on an unexpected failure.")};
    }
}

} // namespace qvn
