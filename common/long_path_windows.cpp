/*
 * Makes the path absolute first, because extended_length_path adds no prefix to relative ones.
 */
#include "long_path.h"

#include <QFileInfo>

namespace qvn {

std::filesystem::path system_path(const QString &path)
{
    return extended_length_path(QFileInfo(path).absoluteFilePath()).toStdWString();
}

} // namespace qvn
