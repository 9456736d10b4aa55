#include "outcome_text.h"

#include "install_outcome_text.h"

#include <QDir>

namespace qvn {

QString success_text(const QString &archive, const QString &library, const InstallReport &report)
{
    QStringList lines = {QStringLiteral("Installation complete."),
                         QStringLiteral("Archive: ") + QDir::toNativeSeparators(archive),
                         QStringLiteral("Library: ") + QDir::toNativeSeparators(library)};
    QString written = QStringLiteral("Files written: %1").arg(report.written + report.replaced);
    if (report.replaced == 1)
        written += QStringLiteral(", of which 1 replaced an existing file");
    else if (report.replaced > 1)
        written += QStringLiteral(", of which %1 replaced existing files").arg(report.replaced);
    lines.append(written);
    const QString skipped = skipped_text(report.skipped);
    if (!skipped.isEmpty())
        lines.append(skipped);
    return lines.join(u'\n');
}

FailureText failure_text(const QString &description, const QStringList &holding_programs)
{
    const QString head = QStringLiteral("Installation failed:\n");
    const FailureCause cause = failure_cause(description);
    if (cause.kind == FailureKind::Unknown)
        return {head + description, QString()};
    // Windows refuses to replace a file a program holds open as access denied
    const bool held = !holding_programs.isEmpty()
        && (cause.kind == FailureKind::AccessDenied || cause.kind == FailureKind::InUse);
    QString text = head;
    if (!cause.subject.isEmpty())
        text += cause.subject + u'\n';
    return {text + failure_advice(held ? FailureKind::InUse : cause.kind, holding_programs), description};
}

} // namespace qvn
