#include "outcome_text.h"

#include "install_outcome_text.h"

#include <QDir>

namespace qvn {

QString success_text(const QString &archive, const QString &library, const InstallReport &report)
{
    QStringList lines = {QStringLiteral("Installation complete."),
                         QStringLiteral("Archive: ") + QDir::toNativeSeparators(archive),
                         QStringLiteral("Library: ") + QDir::toNativeSeparators(library)};
    // nothing written reads like a failure in the counts' words
    if (report.written + report.replaced == 0)
        lines.append(QStringLiteral("All %1 files were already up to date.").arg(report.unchanged));
    else
        lines.append(QStringLiteral("Files written: %1 (new %2, replaced %3), unchanged %4")
                         .arg(report.written + report.replaced)
                         .arg(report.written)
                         .arg(report.replaced)
                         .arg(report.unchanged));
    if (report.undone_first)
        lines.append(QStringLiteral("An interrupted install was undone first."));
    const QString left_out = left_out_text(report.left_out);
    if (!left_out.isEmpty())
        lines.append(left_out);
    return lines.join(u'\n');
}

FailureText failure_text(const Failure &failure, const QStringList &holding_programs)
{
    // not a failure of the copy, which never started
    if (failure.kind == FailureKind::RightsNotGiven)
        return {QStringLiteral("Administrator rights were not given: nothing was installed."), QString()};
    const QString head = QStringLiteral("Installation failed:\n");
    // Windows refuses to replace a file a program holds open as access denied
    const bool held = !holding_programs.isEmpty()
        && (failure.kind == FailureKind::AccessDenied || failure.kind == FailureKind::InUse);
    const QString advice = failure_advice(held ? FailureKind::InUse : failure.kind, holding_programs);
    if (advice.isEmpty())
        return {head + failure.technical, QString()};
    // a journal in the way: its own words say which file and whose, and
    // carry no system's words for the details
    if (failure.kind == FailureKind::ForeignJournal || failure.kind == FailureKind::OldJournal)
        return {head + failure.technical + u'\n' + advice, QString()};
    QString text = head;
    if (!failure.subject.isEmpty())
        text += failure.subject + u'\n';
    return {text + advice, failure.technical};
}

} // namespace qvn
