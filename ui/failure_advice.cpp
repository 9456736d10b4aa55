#include "failure_advice.h"

#include <QList>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qvn {

namespace {

const QString WRITE_PREFIX = QStringLiteral("Cannot write ");
const QString FOLDER_PREFIX = QStringLiteral("Cannot create folder ");

using Reasons = QList<std::pair<QString, FailureKind>>;

// libzip's texts are English on every system; the last two are the reader's own.
const Reasons &archive_reasons()
{
    static const Reasons reasons = {
        {QStringLiteral("No password provided"), FailureKind::Encrypted},
        {QStringLiteral("Wrong password provided"), FailureKind::Encrypted},
        {QStringLiteral("Encryption method not supported"), FailureKind::Encrypted},
        {QStringLiteral("Zlib error"), FailureKind::Damaged},
        {QStringLiteral("CRC error"), FailureKind::Damaged},
        {QStringLiteral("Compressed data invalid"), FailureKind::Damaged},
        {QStringLiteral("Premature end of file"), FailureKind::Damaged},
        {QStringLiteral("Not a zip archive"), FailureKind::Damaged},
        {QStringLiteral("Zip archive inconsistent"), FailureKind::Damaged},
        {QStringLiteral("Multi-disk zip archives not supported"), FailureKind::Damaged},
        {QStringLiteral("Compression method not supported"), FailureKind::Damaged},
        // a member whose data would lie past the end of a cut-off archive
        {QStringLiteral("Seek error"), FailureKind::Damaged},
        {QStringLiteral("Invalid argument"), FailureKind::Damaged},
        {QStringLiteral("data runs past the member's declared size"), FailureKind::Damaged},
        {QStringLiteral("data ends before the member's declared size"), FailureKind::Damaged},
    };
    return reasons;
}

// A system text without the final full stop some sources add and others do not.
QString plain(QString text)
{
    text = text.trimmed();
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// The same error reads differently through Qt's file classes, the C
// library and std::filesystem, and in the system's own language: take each
// code's text from every one of them.
void add_system_texts(Reasons &reasons, FailureKind kind, const QList<int> &codes, const QList<int> &errno_codes)
{
    for (int code : codes) {
        reasons.append({plain(qt_error_string(code)), kind});
        reasons.append({plain(QString::fromLocal8Bit(std::system_category().message(code))), kind});
    }
    for (int code : errno_codes)
        reasons.append({plain(QString::fromLocal8Bit(std::generic_category().message(code))), kind});
}

const Reasons &write_reasons()
{
    static const Reasons reasons = [] {
        Reasons found;
#ifdef Q_OS_WIN
        add_system_texts(found, FailureKind::AccessDenied, {ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT}, {EACCES, EPERM, EROFS});
        add_system_texts(found, FailureKind::InUse, {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_USER_MAPPED_FILE},
                         {EBUSY, ETXTBSY});
        add_system_texts(found, FailureKind::DiskFull, {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}, {ENOSPC});
#else
        add_system_texts(found, FailureKind::AccessDenied, {EACCES, EPERM, EROFS}, {});
        add_system_texts(found, FailureKind::InUse, {EBUSY, ETXTBSY}, {});
        add_system_texts(found, FailureKind::DiskFull, {ENOSPC, EDQUOT}, {});
#endif
        found.removeIf([](const auto &reason) { return reason.first.isEmpty(); });
        return found;
    }();
    return reasons;
}

// The earliest known reason after ": " ends the subject; libzip may add a
// system text of its own after its reason.
FailureCause match(const QString &description, const QString &prefix, const Reasons &reasons)
{
    qsizetype earliest = -1;
    FailureKind kind = FailureKind::Unknown;
    for (const auto &[text, reason_kind] : reasons) {
        const qsizetype at = description.indexOf(QStringLiteral(": ") + text, prefix.size(), Qt::CaseInsensitive);
        if (at >= 0 && (earliest < 0 || at < earliest)) {
            earliest = at;
            kind = reason_kind;
        }
    }
    if (earliest < 0)
        return {};
    return {kind, description.mid(prefix.size(), earliest - prefix.size())};
}

} // namespace

FailureCause failure_cause(const QString &description)
{
    // a reason after a file or folder the copy writes is the system's; any
    // other is the archive's, so that "Invalid argument" from libzip is not
    // taken for the system's text of the same wording
    for (const QString &prefix : {WRITE_PREFIX, FOLDER_PREFIX}) {
        if (description.startsWith(prefix))
            return match(description, prefix, write_reasons());
    }
    return match(description, QString(), archive_reasons());
}

QString failure_advice(FailureKind kind, const QStringList &holding_programs)
{
    switch (kind) {
    case FailureKind::Unknown:
        break;
    case FailureKind::Encrypted:
        return QStringLiteral("The archive is password-protected and cannot be installed.");
    case FailureKind::Damaged:
        return QStringLiteral("The archive is damaged or incomplete: download it again.");
    case FailureKind::AccessDenied:
#ifdef Q_OS_WIN
        return QStringLiteral("Windows did not allow writing to that folder: close the CAD program if it is open, "
                              "or start the installer as administrator (libraries under C:\\Program Files usually "
                              "need it).");
#else
        return QStringLiteral("The system did not allow writing to that folder: close the CAD program if it is "
                              "open, or start the installer as a user who may write there.");
#endif
    case FailureKind::InUse:
        if (holding_programs.isEmpty())
            return QStringLiteral("The file is in use by another program: close that program and install again.");
        return QStringLiteral("The file is in use by %1: close it and install again.")
            .arg(holding_programs.join(QStringLiteral(", ")));
    case FailureKind::DiskFull:
        return QStringLiteral("There is not enough free space on the drive of the library: free some space and "
                              "install again.");
    }
    return QString();
}

} // namespace qvn
