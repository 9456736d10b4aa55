#pragma once

#include <QMetaType>
#include <QString>

#include <stdexcept>
#include <system_error>

namespace qvn {

// What went wrong, decided where it happened from the system's or the ZIP
// reader's codes, never from their texts: the window picks its advice by it.
enum class FailureKind {
    // the archive's structure or data is broken, or cut short
    Damaged,
    Encrypted,
    // a compression method the reader does not have
    UnsupportedMethod,
    // another program writes the archive (Windows refuses to share it)
    ArchiveInUse,
    AccessDenied,
    // the file to replace is marked read-only
    ReadOnlyFile,
    // another program holds the file
    InUse,
    DiskFull,
    NotFound,
    // a name the file system cannot hold
    NameRefused,
    // a folder of the library is a link leading outside it
    LinkOutside,
    NothingToInstall,
    // members share their bytes: the archive is damaged, or a bomb built to
    // write the same data many times over
    OverlappingMembers,
    // the user stopped the install before it changed the library
    Cancelled,
    // the user did not give the copy the administrator rights it needed
    RightsNotGiven,
    // what stands at the install journal's name is not a journal this
    // program wrote for this user: another user's, a folder, a link, a
    // second name of another file, or too large to be one
    ForeignJournal,
    // the journal of an interrupted install of an earlier version, which
    // recorded too little to be undone safely
    OldJournal,
    // stays last: a kind read from elsewhere is checked against it
    Unexpected,
};

// libzip's error pair: its own code (ZIP_ER_*) and the system error under it.
struct ZipErrorCode {
    int zip = 0;
    int system = 0;

    friend bool operator==(const ZipErrorCode &, const ZipErrorCode &) = default;
};

// A failure as a value, from where it happens to the outcome box.
struct Failure {
    FailureKind kind = FailureKind::Unexpected;
    // the member name or the path the failure is about, native separators;
    // empty when it is about nothing in particular
    QString subject;
    // the system's error, in the errno or the Win32 category
    std::error_code system;
    ZipErrorCode zip;
    // the whole description in the reader's or the system's words, for
    // "Show Details…" and the command-line tool
    QString technical;
};

// The one exception type of the logic libraries.
class QvnError : public std::runtime_error {
public:
    explicit QvnError(Failure failure)
        : std::runtime_error(failure.technical.toStdString()), m_failure(std::move(failure))
    {
    }

    QvnError(FailureKind kind, QString subject, QString technical, std::error_code system = {},
             ZipErrorCode zip = {})
        : QvnError(Failure{kind, std::move(subject), system, zip, std::move(technical)})
    {
    }

    const Failure &failure() const noexcept { return m_failure; }
    FailureKind kind() const noexcept { return m_failure.kind; }
    const QString &subject() const noexcept { return m_failure.subject; }
    const QString &description() const noexcept { return m_failure.technical; }

private:
    Failure m_failure;
};

} // namespace qvn

Q_DECLARE_METATYPE(qvn::Failure)
