/*
 * Checks by their text that paths stay below a folder: a relative path is folded name by name, an
 * absolute one is compared by prefix.
 */
#include "safe_relative_path.h"

#include "windows_names.h"

#include <QStringList>

namespace qvn {

std::optional<QString> _safe_relative_path(const QString &relative)
{
    QString path = relative;
    path.replace(u'\\', u'/');
    if (path.trimmed().isEmpty() || path.startsWith(u'/'))
        return std::nullopt;

    QStringList kept;
    // every name is checked, not only those left after folding: "C:" or
    // "x.stl:stream" is refused wherever it stands
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (kept.isEmpty())
                return std::nullopt;
            // "a/../b" folds to "b", while "a/../../b" finds the list empty at its second ".." and
            // is refused.
            kept.removeLast();
            continue;
        }
        if (windows_refuses_name(component))
            return std::nullopt;
        kept.append(component);
    }
    if (kept.isEmpty())
        return std::nullopt;
    return kept.join(u'/');
}

bool _is_inside_folder(const QString &path, const QString &folder)
{
    // The closing slash keeps "/lib2/x" from counting as inside "/lib"; the size check refuses
    // "/lib/" itself.
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.size() > base.size() && path.startsWith(base);
}

} // namespace qvn
