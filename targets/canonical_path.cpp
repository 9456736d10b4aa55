#include "canonical_path.h"

#include <QDir>
#include <QFileInfo>

#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace qvn {

namespace {

#ifdef Q_OS_WIN
// Qt's canonicalFilePath() resolves symbolic links but not NTFS junctions,
// which installers use to move a library to another drive. The system's
// final path of an opened handle resolves both.
QString final_path_of_handle(const QString &path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return QString();
    wchar_t buffer[32768];
    const DWORD length = GetFinalPathNameByHandleW(handle, buffer, DWORD(std::size(buffer)), FILE_NAME_NORMALIZED);
    CloseHandle(handle);
    if (length == 0 || length >= std::size(buffer))
        return QString();
    QString final_path = QString::fromWCharArray(buffer, int(length));
    if (final_path.startsWith(QStringLiteral("\\\\?\\UNC\\")))
        final_path = QStringLiteral("\\\\") + final_path.mid(8);
    else if (final_path.startsWith(QStringLiteral("\\\\?\\")))
        final_path = final_path.mid(4);
    return QDir::fromNativeSeparators(final_path);
}
#endif

} // namespace

// A path that does not resolve (gone since it was found) still needs a key,
// so it falls back to its cleaned absolute form.
QString canonical_path(const QString &path)
{
#ifdef Q_OS_WIN
    const QString final_path = final_path_of_handle(path);
    if (!final_path.isEmpty())
        return final_path;
#endif
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    return QDir::cleanPath(info.absoluteFilePath());
}

} // namespace qvn
