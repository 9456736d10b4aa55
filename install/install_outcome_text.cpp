#include "install_outcome_text.h"

#include <QDir>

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

QString skipped_lines(const QStringList &skipped)
{
    QStringList lines;
    lines.append(QStringLiteral("%1 %2 not installed (names not allowed on Windows or leading outside the library):")
                     .arg(skipped.size())
                     .arg(skipped.size() == 1 ? QStringLiteral("file") : QStringLiteral("files")));
    for (const QString &name : skipped.first(std::min(skipped.size(), NAMES_SHOWN)))
        lines.append(shown(name));
    if (skipped.size() > NAMES_SHOWN)
        lines.append(QStringLiteral("\u2026 and %1 more").arg(skipped.size() - NAMES_SHOWN));
    return lines.join(u'\n');
}

} // namespace

QString skipped_text(const QStringList &skipped)
{
    return skipped.isEmpty() ? QString() : skipped_lines(skipped);
}

QString nothing_to_install_text(const QString &zip_path, qint64 archive_size, const QStringList &skipped)
{
    const QString archive = QDir::toNativeSeparators(zip_path);
    if (archive_size == 0)
        return QStringLiteral("%1: the file is empty (0 bytes), not a ZIP archive").arg(archive);
    if (skipped.isEmpty())
        return QStringLiteral("%1: the archive holds no files to install").arg(archive);
    return QStringLiteral("%1: none of the archive's files can be installed\n").arg(archive) + skipped_lines(skipped);
}

} // namespace qvn
