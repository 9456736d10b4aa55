/*
 * Compares where the system says a held folder is now with where it belongs below the library's
 * real place, and throws when they differ or the system gives no answer.
 */
#include "confirm_in_place.h"

#include "file_entry.h"
#include "final_path.h"
#include "held_library.h"
#include "install_hooks.h"
#include "qvn_error.h"

#include <QDir>

namespace qvn {

void confirm_in_place(const HeldFolder &folder, const HeldLibrary &library, const QString &relative_folder,
                      const QString &member)
{
    QString told = final_path_of_handle(folder.native());
    if (library.hooks().final_path)
        told = library.hooks().final_path(told);
    // With the library really at "/data/lib", the folder "a/b" is expected at "/data/lib/a/b". The
    // path as given would not do, since it may lead through a link.
    const QString expected
        = relative_folder.isEmpty() ? library.final_path() : library.final_path() + u'/' + relative_folder;
    if (!told.isEmpty() && told.compare(expected, file_name_case()) == 0)
        return;
    // The message uses the library's path as the caller gave it.
    const QString named = QDir::toNativeSeparators(
        relative_folder.isEmpty() ? library.path() : library.path() + u'/' + relative_folder);
    throw QvnError(FailureKind::LinkOutside, member,
                   told.isEmpty()
                       ? QStringLiteral("%1: not written, because where %2 really is cannot be told").arg(member, named)
                       : QStringLiteral("%1: not written, because %2 was moved or replaced during the copy and "
                                        "now leads to %3")
                             .arg(member, named, QDir::toNativeSeparators(told)));
}

} // namespace qvn
