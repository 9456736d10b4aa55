/*
 * Judges a path by its Win32 attributes alone; link_target stays empty, so resolved_path gives up
 * on a link that final_path cannot resolve.
 */
#include "file_entry.h"

#include "long_path.h"

#include <windows.h>

namespace qvn {

EntryKind entry_kind(const QString &path, std::error_code &error)
{
    error.clear();
    const DWORD attributes = GetFileAttributesW(system_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return EntryKind::Missing;
        error = {static_cast<int>(code), std::system_category()};
        return EntryKind::Other;
    }
    // Tested before the directory bit: a junction carries both and would otherwise pass for a
    // plain folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::Other;
}

QString link_target(const QString &)
{
    return {};
}

Qt::CaseSensitivity file_name_case()
{
    return Qt::CaseInsensitive;
}

} // namespace qvn
