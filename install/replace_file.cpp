/*
 * Names temporary files, recognises those names again, and moves a finished file over its
 * destination, turning the outcome into the program's own errors. The generator and the pattern
 * must keep the same form, or leftovers would no longer be recognised.
 */
#include "replace_file.h"

#include "qvn_error.h"
#include "write_failure.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace qvn {

QString new_temp_name()
{
    const quint64 token = QRandomGenerator::global()->generate64();
    // Padding keeps the length fixed: a token of 0xabc becomes "0000000000000abc". Without it,
    // small tokens would fail is_temp_name.
    return TEMP_NAME_PREFIX + QString::number(token, 16).rightJustified(16, u'0') + TEMP_NAME_SUFFIX;
}

bool is_temp_name(const QString &name)
{
    // Anchored to the whole name, and lower-case only, as QString::number writes hex digits.
    // Prefix and suffix are escaped so that the dot in ".part" matches only a dot.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(TEMP_NAME_PREFIX) + QStringLiteral("[0-9a-f]{16}")
        + QRegularExpression::escape(TEMP_NAME_SUFFIX)));
    return pattern.match(name).hasMatch();
}

void replace_file(int descriptor, const HeldFolder &folder, const QString &from, const QString &to,
                  const QString &destination)
{
    std::error_code error;
    bool read_only = false;
    replace_inside(descriptor, folder, from, to, error, read_only);
    // Tested before the general error, so that a read-only destination gets its own failure kind
    // while still carrying the system's code.
    if (read_only)
        throw QvnError(FailureKind::ReadOnlyFile, QDir::toNativeSeparators(destination),
                       QStringLiteral("Cannot write %1: the existing file is read-only")
                           .arg(QDir::toNativeSeparators(destination)),
                       error);
    if (error)
        fail_write(destination, error);
}

} // namespace qvn
