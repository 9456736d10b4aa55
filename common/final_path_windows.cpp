/*
 * Resolves a path by opening it and asking the system for the name behind the handle. final_path
 * opens and closes the handle around final_path_of_handle, which tries GetFinalPathNameByHandleW
 * first and falls back to drive_path_of_object.
 */
#include "final_path.h"

#include "long_path.h"

#include <QDir>

#include <windows.h>
#include <winternl.h>

#include <string>
#include <vector>

namespace qvn {

namespace {

// Wine's GetFinalPathNameByHandleW stops at MAX_PATH; the object's own
// name, which Wine gives as \??\C:\…, has no such limit. Windows names
// the device there instead, and answers the call itself at any length.
QString drive_path_of_object(HANDLE handle)
{
    // The name's characters are written into this same block behind the structure, and Name.Buffer
    // points at them, so the block must outlive their use.
    std::vector<unsigned char> buffer(sizeof(OBJECT_NAME_INFORMATION) + 32768 * sizeof(wchar_t));
    ULONG needed = 0;
    if (!NT_SUCCESS(NtQueryObject(handle, ObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                                  &needed)))
        return {};
    const auto *information = reinterpret_cast<const OBJECT_NAME_INFORMATION *>(buffer.data());
    // Name.Length counts bytes: 14 bytes are 7 characters.
    const QString name = QString::fromWCharArray(information->Name.Buffer,
                                                 static_cast<qsizetype>(information->Name.Length / sizeof(wchar_t)));
    const QString prefix = QStringLiteral("\\??\\");
    return name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
}

} // namespace

QString final_path_of_handle(std::intptr_t handle)
{
    const auto native = reinterpret_cast<HANDLE>(handle);
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(native, buffer.data(), static_cast<DWORD>(buffer.size()),
                                             FILE_NAME_NORMALIZED);
    // A buffer that is too small makes the call return the size it needs, so a result of 300
    // against 260 means a second try with 301.
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = GetFinalPathNameByHandleW(native, buffer.data(), static_cast<DWORD>(buffer.size()),
                                           FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length >= buffer.size())
        return QDir::fromNativeSeparators(drive_path_of_object(native));
    QString resolved = QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length));
    // The longer prefix is tested first because the shorter one matches it too:
    // \\?\UNC\server\share must become \\server\share, not UNC\server\share.
    if (resolved.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        resolved = QStringLiteral("\\\\") + resolved.mid(8);
    else if (resolved.startsWith(QStringLiteral("\\\\?\\")))
        resolved = resolved.mid(4);
    return QDir::fromNativeSeparators(resolved);
}

QString final_path(const QString &path)
{
    // Access 0 is enough to query the name, and a folder opens only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    const HANDLE handle = CreateFileW(system_path(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    const QString resolved = final_path_of_handle(reinterpret_cast<std::intptr_t>(handle));
    CloseHandle(handle);
    return resolved;
}

} // namespace qvn
