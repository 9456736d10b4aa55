/*
 * Anchors relative resource names at the executable's folder, so the process's working directory
 * plays no part.
 */
#include "resource_path.h"

#include <QCoreApplication>
#include <QDir>

namespace qvn {

QString resource_path(const QString &relative)
{
    const QDir base(QCoreApplication::applicationDirPath());
    return QDir::toNativeSeparators(QDir::cleanPath(base.absoluteFilePath(relative)));
}

} // namespace qvn
