#pragma once

#include "qvn_error.h"

#include <QString>
#include <QStringList>

namespace qvn {

// One plain sentence with advice for a kind of failure, empty for a kind
// the user can do nothing particular about. For a file in use, the programs
// holding it are named when they are known.
QString failure_advice(FailureKind kind, const QStringList &holding_programs = {});

// What happened, in one sentence of the window's language, for a failure
// whose own description is in the words of whoever described it (the copy,
// the system, the ZIP reader): said by kind alone.
QString failure_summary(FailureKind kind);

} // namespace qvn
