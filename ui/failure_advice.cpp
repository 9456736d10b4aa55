#include "failure_advice.h"

#include "access_advice.h"

namespace qvn {

QString failure_advice(FailureKind kind, const QStringList &holding_programs)
{
    switch (kind) {
    case FailureKind::Encrypted:
        return QStringLiteral("The archive is password-protected and cannot be installed.");
    // a method the reader lacks is, for the user, an archive to get again
    case FailureKind::Damaged:
    case FailureKind::UnsupportedMethod:
        return QStringLiteral("The archive is damaged or incomplete: download it again.");
    case FailureKind::OverlappingMembers:
        return QStringLiteral("The archive is damaged or built to exhaust the disk, so nothing was installed: get "
                              "the library again from its maker.");
    case FailureKind::AccessDenied:
        return access_denied_advice();
    case FailureKind::InUse:
        if (holding_programs.isEmpty())
            return QStringLiteral("The file is in use by another program: close that program and install again.");
        return QStringLiteral("The file is in use by %1: close it and install again.")
            .arg(holding_programs.join(QStringLiteral(", ")));
    case FailureKind::DiskFull:
        return QStringLiteral("There is not enough free space on the drive of the library: free some space and "
                              "install again.");
    case FailureKind::ForeignJournal:
        return QStringLiteral("This file stands in the way of every install into this library. If it is another "
                              "user's install journal, that user's or an administrator's next install into this "
                              "library undoes the interrupted install and removes it; if it is not a journal, "
                              "remove it, then install again.");
    case FailureKind::OldJournal:
        return QStringLiteral("An install by an earlier version of this program was interrupted in this library. "
                              "Check that the library's files are as they should be, then delete this file and "
                              "install again; or delete it and install every library again.");
    case FailureKind::ArchiveInUse:
    case FailureKind::ReadOnlyFile:
    case FailureKind::NotFound:
    case FailureKind::NameRefused:
    case FailureKind::LinkOutside:
    case FailureKind::NothingToInstall:
    case FailureKind::Cancelled:
    case FailureKind::RightsNotGiven:
    case FailureKind::Unexpected:
        break;
    }
    return QString();
}

} // namespace qvn
