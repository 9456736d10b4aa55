/*
 * Looks at a path through std::filesystem without following a link at its end, for resolved_path
 * to walk up or along.
 */
#include "file_entry.h"

#include "long_path.h"

#include <QFile>

#include <filesystem>

namespace qvn {

EntryKind entry_kind(const QString &path, std::error_code &error)
{
    const auto status = std::filesystem::symlink_status(system_path(path), error);
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        // A missing entry also sets the error; cleared, since resolved_path climbs to the parent
        // only without one.
        error.clear();
        return EntryKind::Missing;
    case std::filesystem::file_type::directory:
        return EntryKind::Folder;
    case std::filesystem::file_type::symlink:
        return EntryKind::Link;
    // A failed look, such as a denied one, lands here with `error` still set.
    default:
        return EntryKind::Other;
    }
}

QString link_target(const QString &path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(system_path(path), error);
    if (error)
        return {};
    return QFile::decodeName(QByteArray::fromStdString(target.native()));
}

Qt::CaseSensitivity file_name_case()
{
    return Qt::CaseSensitive;
}

} // namespace qvn
