#pragma once

#include "failure_advice.h"
#include "install_report.h"

#include <QString>
#include <QStringList>

namespace qvn {

// The success box's text: "Installation complete.", then the archive that
// was copied and the library it went into, how many files were written (new
// and replaced) and left unchanged, whether an interrupted install was
// undone first, and the members left out.
QString success_text(const QString &archive, const QString &library, const InstallReport &report);

struct FailureText {
    QString text;
    QString details;  // the failure's own description, when the text gives advice instead
};

// The error box's text: "Installation failed:", then the member, file or
// folder the failure names and the advice for its kind; a failure of a kind
// without advice is shown as it was described. A file refused for access or
// use that programs hold open is said to be in use by them.
FailureText failure_text(const Failure &failure, const QStringList &holding_programs = {});

} // namespace qvn
