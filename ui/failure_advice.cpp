/*
 * Maps a kind of failure to sentences for the user, translated at the time of the call in the
 * "Outcome" context. failure_advice says what to do, failure_summary says what happened. They
 * largely complement each other: a kind without advice here mostly has its own summary, and a kind
 * with advice mostly gets the general summary. The two journal kinds have both, Unexpected has
 * neither.
 */
#include "failure_advice.h"

#include "access_advice.h"

#include <QCoreApplication>

namespace qvn {

// An empty result means there is no particular advice, so a caller has to expect it. The programs
// matter for InUse alone; other kinds ignore them.
QString failure_advice(FailureKind kind, const QStringList &holding_programs)
{
    switch (kind) {
    case FailureKind::Encrypted:
        return QCoreApplication::translate("Outcome", "The archive is password-protected and cannot be installed.");
    // a method the reader lacks is, for the user, an archive to get again
    case FailureKind::Damaged:
    case FailureKind::UnsupportedMethod:
        return QCoreApplication::translate("Outcome", "The archive is damaged or incomplete: download it again.");
    case FailureKind::OverlappingMembers:
        return QCoreApplication::translate("Outcome", "The archive is damaged or built to exhaust the disk, so nothing "
                                                      "was installed: get the library again from its maker.");
    // The wording depends on the system, so it comes from the file built for that platform.
    case FailureKind::AccessDenied:
        return access_denied_advice();
    case FailureKind::InUse:
        // An empty list means the holders are not known, not that the file is free, so the
        // sentence speaks of another program.
        if (holding_programs.isEmpty())
            return QCoreApplication::translate("Outcome",
                                               "The file is in use by another program: close that program and "
                                               "install again.");
        // The names are put in after translation, so that the lookup uses the fixed text with %1.
        // Two holders "A" and "B" give "in use by A, B".
        return QCoreApplication::translate("Outcome", "The file is in use by %1: close it and install again.")
            .arg(holding_programs.join(QStringLiteral(", ")));
    case FailureKind::DiskFull:
        return QCoreApplication::translate("Outcome", "There is not enough free space on the drive of the library: "
                                                      "free some space and install again.");
    // The text covers two cases because the kind alone does not tell whether the file is a journal
    // at all.
    case FailureKind::ForeignJournal:
        return QCoreApplication::translate(
            "Outcome", "This file stands in the way of every install into this library. If it is another user's "
                       "install journal, that user's or an administrator's next install into this library undoes "
                       "the interrupted install and removes it; if it is not a journal, remove it, then install "
                       "again.");
    case FailureKind::OldJournal:
        return QCoreApplication::translate(
            "Outcome", "An install by an earlier version of this program was interrupted in this library. Check "
                       "that the library's files are as they should be, then delete this file and install again; "
                       "or delete it and install every library again.");
    // These kinds are listed instead of caught by a default, so that a compiler can warn when a
    // new kind is added and not handled. Those with a sentence of their own get it from
    // failure_summary.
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
    // Also reached by a value outside the enumeration.
    return QString();
}

// Takes no details such as a path or a system message, so those must be shown beside it. The
// result is not empty for any kind.
QString failure_summary(FailureKind kind)
{
    switch (kind) {
    case FailureKind::ArchiveInUse:
        return QCoreApplication::translate("Outcome",
                                           "Another program has the archive open and may still be changing it (a "
                                           "download or a sync tool, for example). Wait until it is done or close it, "
                                           "then install again.");
    // Several summaries also state that nothing was installed, so a kind may be reported with them
    // only when that holds.
    case FailureKind::ReadOnlyFile:
        return QCoreApplication::translate("Outcome", "The file to replace is read-only: nothing was installed.");
    case FailureKind::NotFound:
        return QCoreApplication::translate("Outcome", "A file or folder the install needs was not found.");
    case FailureKind::NameRefused:
        return QCoreApplication::translate("Outcome", "The drive of the library does not allow this name.");
    case FailureKind::LinkOutside:
        return QCoreApplication::translate("Outcome",
                                           "This leads outside the library folder through a link or junction, which "
                                           "is never written through: nothing was installed.");
    case FailureKind::NothingToInstall:
        return QCoreApplication::translate("Outcome", "The archive holds no file that can be installed.");
    case FailureKind::ForeignJournal:
        return QCoreApplication::translate("Outcome",
                                           "This is not an install journal this program may obey: nothing was "
                                           "installed.");
    case FailureKind::OldJournal:
        return QCoreApplication::translate("Outcome",
                                           "This install journal was written by an earlier version of this program: "
                                           "nothing was installed.");
    case FailureKind::Cancelled:
        return QCoreApplication::translate("Outcome", "Install cancelled: the library was not changed.");
    case FailureKind::RightsNotGiven:
        return QCoreApplication::translate("Outcome", "Administrator rights were not given: nothing was installed.");
    // For these the general sentence below is enough; except for Unexpected, failure_advice gives
    // the specific one.
    case FailureKind::Damaged:
    case FailureKind::Encrypted:
    case FailureKind::UnsupportedMethod:
    case FailureKind::AccessDenied:
    case FailureKind::InUse:
    case FailureKind::DiskFull:
    case FailureKind::OverlappingMembers:
    case FailureKind::Unexpected:
        break;
    }
    // Points the user to the details, so whoever shows this sentence needs to offer them.
    return QCoreApplication::translate("Outcome", "The install could not be done; the details say why.");
}

} // namespace qvn
