#include "install_outcome_text.h"

#include "count_text.h"
#include "plural_count.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>

namespace qvn {

namespace {

constexpr qsizetype NAMES_SHOWN = 10;
constexpr qsizetype LONGEST_NAME_SHOWN = 120;

// a hostile name can be many thousand characters long
QString shown(const QString &name)
{
    if (name.size() <= LONGEST_NAME_SHOWN)
        return name;
    const qsizetype half = (LONGEST_NAME_SHOWN - 1) / 2;
    return name.left(half) + u'\u2026' + name.right(half);
}

QString left_out_lines(const QList<LeftOutMember> &left_out)
{
    QStringList lines;
    const int count = plural_count(left_out.size());
    lines.append((count == 1 ? QCoreApplication::translate("Install",
                                                           "%1 file not installed (names not allowed on Windows or "
                                                           "leading outside the library):",
                                                           nullptr, count)
                             : QCoreApplication::translate("Install",
                                                           "%1 files not installed (names not allowed on Windows or "
                                                           "leading outside the library):",
                                                           nullptr, count))
                     .arg(count_text(left_out.size())));
    for (const LeftOutMember &member : left_out.first(std::min(left_out.size(), NAMES_SHOWN)))
        lines.append(QStringLiteral("%1 (%2)").arg(shown(member.name), left_out_reason_text(member.reason)));
    if (left_out.size() > NAMES_SHOWN)
        lines.append(QCoreApplication::translate("Install", "… and %1 more")
                         .arg(count_text(left_out.size() - NAMES_SHOWN)));
    return lines.join(u'\n');
}

} // namespace

QString left_out_reason_text(LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::UnsafeName:
        return QCoreApplication::translate("Install", "unsafe name");
    case LeftOutReason::WindowsName:
        return QCoreApplication::translate("Install", "name Windows cannot hold");
    case LeftOutReason::PathTooLong:
        return QCoreApplication::translate("Install", "path too long for Windows");
    case LeftOutReason::LeadsOutside:
        return QCoreApplication::translate("Install", "leads outside the library");
    case LeftOutReason::ReservedName:
        return QCoreApplication::translate("Install", "reserved name");
    }
    return QCoreApplication::translate("Install", "unsafe name");
}

QString left_out_text(const QList<LeftOutMember> &left_out)
{
    return left_out.isEmpty() ? QString() : left_out_lines(left_out);
}

QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QList<LeftOutMember> &left_out)
{
    const QString archive = QDir::toNativeSeparators(zip_path);
    if (archive_size == 0)
        return QCoreApplication::translate("Install", "%1: the file is empty (0 bytes), not a ZIP archive")
            .arg(archive);
    if (left_out.isEmpty())
        return QCoreApplication::translate("Install", "%1: the archive holds no files to install").arg(archive);
    return QCoreApplication::translate("Install", "%1: none of the archive's files can be installed").arg(archive)
        + u'\n' + left_out_lines(left_out);
}

} // namespace qvn
