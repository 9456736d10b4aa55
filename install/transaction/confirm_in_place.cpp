#include "confirm_in_place.h"

#include "file_entry.h"
#include "qvn_error.h"
#include "write_seams.h"

#include <QDir>
#include <QFileInfo>

namespace qvn {

void confirm_in_place(QString told, const HeldLibrary &library, const QString &relative_folder,
                      const PlannedMember &member)
{
    if (write_seams().final_path)
        told = write_seams().final_path(told);
    const QString expected
        = relative_folder.isEmpty() ? library.final_path() : library.final_path() + u'/' + relative_folder;
    if (!told.isEmpty() && QFileInfo(told).path().compare(expected, file_name_case()) == 0)
        return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(member.destination).path());
    throw QvnError(FailureKind::LinkOutside, member.name,
                   told.isEmpty()
                       ? QStringLiteral("%1: not written, because where %2 really is cannot be told")
                             .arg(member.name, folder)
                       : QStringLiteral("%1: not written, because %2 was moved or replaced during the copy and "
                                        "now leads to %3")
                             .arg(member.name, folder, QDir::toNativeSeparators(QFileInfo(told).path())));
}

} // namespace qvn
