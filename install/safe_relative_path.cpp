#include "safe_relative_path.h"

#include <QStringList>

namespace qvn {

namespace {

bool names_drive(const QString &first_component)
{
    return first_component.size() >= 2 && first_component.at(1) == u':'
        && first_component.at(0).isLetter() && first_component.at(0).unicode() < 0x80;
}

// Windows drops trailing dots and spaces from a name, so ".. " or "..."
// could end up meaning ".." there.
bool only_dots_and_spaces(const QString &component)
{
    for (const QChar c : component) {
        if (c != u'.' && c != u' ')
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> _safe_relative_path(const QString &relative)
{
    QString path = relative;
    path.replace(u'\\', u'/');
    if (path.trimmed().isEmpty() || path.startsWith(u'/'))
        return std::nullopt;

    QStringList kept;
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    if (names_drive(components.first()))
        return std::nullopt;
    for (const QString &component : components) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
            continue;
        }
        if (only_dots_and_spaces(component))
            return std::nullopt;
        kept.append(component);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}

bool _is_inside_folder(const QString &path, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > base.size() && path.startsWith(base);
}

} // namespace qvn
