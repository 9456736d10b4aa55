#pragma once

#include <QString>
#include <QStringList>

namespace qvn {

enum class FailureKind { Unknown, Encrypted, Damaged, AccessDenied, InUse, DiskFull };

// What a failure description is about: the member, file or folder it names,
// and the kind of failure its reason text tells.
struct FailureCause {
    FailureKind kind = FailureKind::Unknown;
    QString subject;
};

// Reads a description of the forms the copy gives ("<member>: <reason>",
// "Cannot write <file>: <reason>", "Cannot create folder <folder>: <reason>"),
// knowing libzip's reason texts and this system's own texts for the errors
// of each kind, in whatever language the system speaks. A reason not known
// leaves the kind Unknown and the subject empty.
FailureCause failure_cause(const QString &description);

// One plain sentence with advice for a known kind, empty for Unknown. For a
// file in use, the programs holding it are named when they are known.
QString failure_advice(FailureKind kind, const QStringList &holding_programs = {});

} // namespace qvn
