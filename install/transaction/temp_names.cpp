#include "temp_names.h"

#include <QRegularExpression>

namespace qvn {

QString staged_name(const QString &id, qsizetype position)
{
    return TEMP_NAME_PREFIX + id + u'-' + QString::number(position) + TEMP_NAME_SUFFIX;
}

QString aside_name(const QString &id, qsizetype position)
{
    return TEMP_NAME_PREFIX + id + u'-' + QString::number(position) + QStringLiteral(".old");
}

bool is_temp_name(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(TEMP_NAME_PREFIX) + QStringLiteral("[0-9a-f]{16}(-[0-9]+)?")
        + QRegularExpression::escape(TEMP_NAME_SUFFIX)));
    return pattern.match(name).hasMatch();
}

} // namespace qvn
