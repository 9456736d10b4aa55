/*
 * Turns a system error into a QvnError, so that write failures share one wording and show the path
 * with the platform's separators.
 */
#include "write_failure.h"

#include "qvn_error.h"
#include "system_failure.h"

#include <QDir>

namespace qvn {

void fail_write(const QString &path, const std::error_code &error, const QString &reason)
{
    const QString file = QDir::toNativeSeparators(path);
    throw QvnError(failure_kind_of(error), file,
                   QStringLiteral("Cannot write %1: %2").arg(file, reason.isEmpty() ? system_text(error) : reason),
                   error);
}

} // namespace qvn
