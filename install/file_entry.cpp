#include "file_entry.h"

#include "long_path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qvn {

#ifdef Q_OS_WIN

namespace {

std::error_code last_error()
{
    return {static_cast<int>(GetLastError()), std::system_category()};
}

bool is_missing(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// The final path of an existing entry, links and junctions resolved.
QString final_path(const QString &path)
{
    const HANDLE handle = CreateFileW(win32_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    CloseHandle(handle);
    if (length == 0 || length >= buffer.size())
        return {};
    QString resolved = QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
    if (resolved.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        resolved = QStringLiteral("\\\\") + resolved.mid(8);
    else if (resolved.startsWith(QStringLiteral("\\\\?\\")))
        resolved = resolved.mid(4);
    return QDir::fromNativeSeparators(resolved);
}

} // namespace

EntryKind entry_kind(const QString &path, std::error_code &error)
{
    error.clear();
    const DWORD attributes = GetFileAttributesW(win32_path(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (is_missing(code))
            return EntryKind::Missing;
        error = {static_cast<int>(code), std::system_category()};
        return EntryKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return EntryKind::Link;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::Folder : EntryKind::Other;
}

bool create_folder(const QString &path, std::error_code &error)
{
    error.clear();
    if (CreateDirectoryW(win32_path(path).c_str(), nullptr))
        return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        error = last_error();
    return false;
}

QString resolved_path(const QString &path)
{
    // the deepest existing ancestor is resolved, the rest appended
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    for (;;) {
        std::error_code error;
        if (entry_kind(existing, error) != EntryKind::Missing || error)
            break;
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return {};
        tail = QFileInfo(existing).fileName() + (tail.isEmpty() ? QString() : u'/' + tail);
        existing = parent;
    }
    const QString resolved = final_path(existing);
    if (resolved.isEmpty())
        return {};
    return tail.isEmpty() ? resolved : QDir::cleanPath(resolved + u'/' + tail);
}

bool is_same_or_below(const QString &path, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.compare(folder, Qt::CaseInsensitive) == 0 || path.startsWith(base, Qt::CaseInsensitive);
}

#else

EntryKind entry_kind(const QString &path, std::error_code &error)
{
    const auto status = std::filesystem::symlink_status(filesystem_path(path), error);
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        error.clear();
        return EntryKind::Missing;
    case std::filesystem::file_type::directory:
        return EntryKind::Folder;
    case std::filesystem::file_type::symlink:
        return EntryKind::Link;
    default:
        return EntryKind::Other;
    }
}

bool create_folder(const QString &path, std::error_code &error)
{
    return std::filesystem::create_directory(filesystem_path(path), error);
}

QString resolved_path(const QString &path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(filesystem_path(path), error);
    if (error)
        return {};
    return QDir::cleanPath(QFile::decodeName(QByteArray::fromStdString(resolved.native())));
}

bool is_same_or_below(const QString &path, const QString &folder)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path == folder || path.startsWith(base);
}

#endif

} // namespace qvn
