/*
 * Gets the resolved path from /proc or std::filesystem and decodes its bytes into a QString.
 * Lookup errors land in an error_code, so a missing file gives an empty string and no exception.
 */
#include "final_path.h"

#include "long_path.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvn {

QString final_path_of_handle(std::intptr_t handle)
{
    // Linux names what a descriptor refers to now in /proc
    std::error_code error;
    const std::filesystem::path target
        = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(handle), error);
    // A pipe or socket reads as text like "pipe:[4711]", which is not absolute and so gives no
    // path.
    if (error || !target.is_absolute())
        return {};
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(target.native())));
}

QString final_path(const QString &path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(system_path(path), error);
    if (error)
        return {};
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(resolved.native())));
}

} // namespace qvn
