#include "temp_names.h"

#include <QStringView>

#include <algorithm>

namespace qvn {

QString staged_name(const QString &id, qsizetype position)
{
    return TEMP_NAME_PREFIX + id + u'-' + QString::number(position) + TEMP_NAME_SUFFIX;
}

QString aside_name(const QString &id, qsizetype position)
{
    return TEMP_NAME_PREFIX + id + u'-' + QString::number(position) + QStringLiteral(".old");
}

// Read by hand, not by QRegularExpression: a match keeps a JIT stack in a
// thread_local object, and MinGW-w64's emulated thread-local storage frees
// a thread's objects before their destructors run, so a copy thread that
// had matched would fault as it ends.
bool is_temp_name(const QString &name)
{
    constexpr qsizetype ID_DIGITS = 16;
    if (name.size() < TEMP_NAME_PREFIX.size() + ID_DIGITS + TEMP_NAME_SUFFIX.size()
        || !name.startsWith(TEMP_NAME_PREFIX) || !name.endsWith(TEMP_NAME_SUFFIX))
        return false;
    const QStringView middle =
        QStringView(name).sliced(TEMP_NAME_PREFIX.size()).chopped(TEMP_NAME_SUFFIX.size());
    const QStringView id = middle.first(ID_DIGITS);
    const QStringView position = middle.sliced(ID_DIGITS);
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    const auto hex_digit = [&digit](QChar c) { return digit(c) || (c >= u'a' && c <= u'f'); };
    if (!std::all_of(id.begin(), id.end(), hex_digit))
        return false;
    if (position.isEmpty())
        return true;
    return position.size() > 1 && position.front() == u'-'
        && std::all_of(position.begin() + 1, position.end(), digit);
}

} // namespace qvn
