/*
 * Splits the text of a path at its separators, without touching the file system.
 */
#include "path_suffix.h"

#include <QDir>

namespace qvn {

QString path_final_component(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // With no '/' in p, lastIndexOf gives -1, so mid(0) returns the whole string.
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString path_suffix(const QString &path)
{
    const QString name = path_final_component(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    return name.mid(dot);
}

} // namespace qvn
