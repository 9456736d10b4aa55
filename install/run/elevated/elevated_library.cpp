/*
 * Judges a requested folder twice, first by its text and then by the path of the handle opened on
 * it, so a link that leads elsewhere is found out. The handle goes back to the caller together
 * with that path. The refusal query runs the very same checks and turns the thrown error into a
 * value.
 */
#include "elevated_library.h"

#include "final_path.h"
#include "install_target.h"
#include "local_drive.h"
#include "system_failure.h"

#include <QDir>

namespace qvn {

namespace {

// `why` must hold a %1 for the path; as this never returns, the code after each call can rely on
// its check having passed.
[[noreturn]] void refuse(FailureKind kind, const QString &requested, const QString &why)
{
    const QString native = QDir::toNativeSeparators(requested);
    throw QvnError(kind, native, why.arg(native));
}

} // namespace

ElevatedLibrary open_elevated_library(const QString &requested)
{
    if (!QDir::isAbsolutePath(requested) || !is_on_local_fixed_drive(requested))
        refuse(FailureKind::Unexpected, requested,
               QStringLiteral("%1 is not a folder on a local drive of this computer: a copy with administrator "
                              "rights writes only there."));
    std::error_code error;
    ElevatedLibrary library{open_library_folder(requested, error), {}};
    if (error) {
        const QString native = QDir::toNativeSeparators(requested);
        throw QvnError(failure_kind_of(error), native,
                       QStringLiteral("Cannot open the library folder %1: %2").arg(native, system_text(error)), error);
    }
    // Asked of the open handle, not of the text, so a link changed afterwards does not alter which
    // folder is judged.
    library.final_path = final_path_of_handle(library.folder.native());
    if (library.final_path.isEmpty())
        refuse(FailureKind::Unexpected, requested, QStringLiteral("Cannot tell where the folder %1 really is."));
    if (!is_on_local_fixed_drive(library.final_path) || !names_a_library_folder(library.final_path)) {
        const QString real = QDir::toNativeSeparators(library.final_path);
        // Equal but for case and separators means no link was followed: a refused c:\games\lib
        // that opens as C:/Games/lib gives NotFound, while one that leads to D:/Data gives
        // LinkOutside, naming both.
        if (QDir::cleanPath(QDir::fromNativeSeparators(requested)).compare(library.final_path, Qt::CaseInsensitive) == 0)
            refuse(FailureKind::NotFound, requested,
                   QStringLiteral("%1 is not the library folder of an installation on a local drive: a copy with "
                                  "administrator rights does not write there."));
        throw QvnError(FailureKind::LinkOutside, QDir::toNativeSeparators(requested),
                       QStringLiteral("%1 is really the folder %2, which is not the library folder of an "
                                      "installation on a local drive: a copy with administrator rights does not "
                                      "write there.")
                           .arg(QDir::toNativeSeparators(requested), real));
    }
    return library;
}

std::optional<Failure> elevated_library_refusal(const QString &requested)
{
    try {
        open_elevated_library(requested);
    } catch (const QvnError &refused) {
        return refused.failure();
    }
    return std::nullopt;
}

} // namespace qvn
