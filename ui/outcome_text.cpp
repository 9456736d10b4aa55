#include "outcome_text.h"

#include "count_text.h"
#include "install_outcome_text.h"
#include "plural_count.h"

#include <QCoreApplication>
#include <QDir>

namespace qvn {

QString success_text(const QString &archive, const QString &library, const InstallReport &report)
{
    QStringList lines = {QCoreApplication::translate("Outcome", "Installation complete."),
                         QCoreApplication::translate("Outcome", "Archive: %1").arg(QDir::toNativeSeparators(archive)),
                         QCoreApplication::translate("Outcome", "Library: %1").arg(QDir::toNativeSeparators(library))};
    // nothing written reads like a failure in the counts' words
    if (report.written + report.replaced == 0)
        lines.append(QCoreApplication::translate("Outcome", "All %1 files were already up to date.", nullptr,
                                                plural_count(report.unchanged))
                         .arg(count_text(report.unchanged)));
    else
        lines.append(QCoreApplication::translate("Outcome", "Files written: %1 (new %2, replaced %3), unchanged %4")
                         .arg(count_text(report.written + report.replaced), count_text(report.written),
                              count_text(report.replaced), count_text(report.unchanged)));
    if (report.undone_first)
        lines.append(QCoreApplication::translate("Outcome", "An interrupted install was undone first."));
    const QString left_out = left_out_text(report.left_out);
    if (!left_out.isEmpty())
        lines.append(left_out);
    return lines.join(u'\n');
}

FailureText failure_text(const Failure &failure, const QStringList &holding_programs)
{
    // not a failure of the copy, which never started
    if (failure.kind == FailureKind::RightsNotGiven)
        return {failure_summary(failure.kind), QString()};
    const char *const failed = QT_TRANSLATE_NOOP("Outcome", "Installation failed:");
    const QString head = QCoreApplication::translate("Outcome", failed) + u'\n';
    const QString subject = failure.subject.isEmpty() ? QString() : failure.subject + u'\n';
    // Windows refuses to replace a file a program holds open as access denied
    const bool held = !holding_programs.isEmpty()
        && (failure.kind == FailureKind::AccessDenied || failure.kind == FailureKind::InUse);
    const QString advice = failure_advice(held ? FailureKind::InUse : failure.kind, holding_programs);
    // The description is written in English, wherever the failure happened
    // (the copy with administrator rights may run as another user): while
    // the window's texts are English it is the text; translated, the kind
    // speaks instead and the description becomes the details.
    const bool english = head == QLatin1String(failed) + u'\n';
    if (advice.isEmpty()) {
        if (english)
            return {head + failure.technical, QString()};
        return {head + subject + failure_summary(failure.kind), failure.technical};
    }
    // a journal in the way: its own words say which file and whose
    if (failure.kind == FailureKind::ForeignJournal || failure.kind == FailureKind::OldJournal) {
        if (english)
            return {head + failure.technical + u'\n' + advice, QString()};
        return {head + subject + failure_summary(failure.kind) + u'\n' + advice, failure.technical};
    }
    return {head + subject + advice, failure.technical};
}

} // namespace qvn
