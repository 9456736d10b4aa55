#include "install_outcome_text.h"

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
    lines.append(QStringLiteral("%1 %2 not installed (names not allowed on Windows or leading outside the library):")
                     .arg(left_out.size())
                     .arg(left_out.size() == 1 ? QStringLiteral("file") : QStringLiteral("files")));
    for (const LeftOutMember &member : left_out.first(std::min(left_out.size(), NAMES_SHOWN)))
        lines.append(QStringLiteral("%1 (%2)").arg(shown(member.name), left_out_reason_text(member.reason)));
    if (left_out.size() > NAMES_SHOWN)
        lines.append(QStringLiteral("\u2026 and %1 more").arg(left_out.size() - NAMES_SHOWN));
    return lines.join(u'\n');
}

} // namespace

QString left_out_reason_text(LeftOutReason reason)
{
    switch (reason) {
    case LeftOutReason::UnsafeName:
        return QStringLiteral("unsafe name");
    case LeftOutReason::WindowsName:
        return QStringLiteral("name Windows cannot hold");
    case LeftOutReason::PathTooLong:
        return QStringLiteral("path too long for Windows");
    case LeftOutReason::LeadsOutside:
        return QStringLiteral("leads outside the library");
    case LeftOutReason::ReservedName:
        return QStringLiteral("reserved name");
    }
    return QStringLiteral("unsafe name");
}

QString left_out_text(const QList<LeftOutMember> &left_out)
{
    return left_out.isEmpty() ? QString() : left_out_lines(left_out);
}

QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QList<LeftOutMember> &left_out)
{
    const QString archive = QDir::toNativeSeparators(zip_path);
    if (archive_size == 0)
        return QStringLiteral("%1: the file is empty (0 bytes), not a ZIP archive").arg(archive);
    if (left_out.isEmpty())
        return QStringLiteral("%1: the archive holds no files to install").arg(archive);
    return QStringLiteral("%1: none of the archive's files can be installed\n").arg(archive)
        + left_out_lines(left_out);
}

} // namespace qvn
