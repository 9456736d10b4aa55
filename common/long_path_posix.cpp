/*
 * Encodes the path's characters and leaves a relative path relative.
 */
#include "long_path.h"

#include <QFile>

namespace qvn {

std::filesystem::path system_path(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

} // namespace qvn
