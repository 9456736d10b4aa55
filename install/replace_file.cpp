#include "replace_file.h"

#include "qvn_error.h"
#include "write_failure.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include "long_path.h"

#include <QThread>

#include <io.h>
#include <windows.h>

#include <vector>
#else
#include <cerrno>
#include <cstdio>
#endif

namespace qvn {

namespace {

#ifdef Q_OS_WIN
constexpr int ATTEMPTS = 10;
constexpr unsigned long PAUSE_MS = 100;

// Renames through the handle: the file was opened without letting others
// delete it, which also keeps MoveFileExW from taking it by name.
DWORD rename_open_file(HANDLE handle, const std::wstring &to)
{
    const std::size_t name_bytes = to.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::copy(to.begin(), to.end(), info->FileName);
    if (SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size())))
        return ERROR_SUCCESS;
    return GetLastError();
}

bool is_read_only(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}
#endif

} // namespace

QString temp_path_beside(const QString &destination)
{
    const quint64 token = QRandomGenerator::global()->generate64();
    return QFileInfo(destination).path() + u'/' + TEMP_NAME_PREFIX
        + QString::number(token, 16).rightJustified(16, u'0') + TEMP_NAME_SUFFIX;
}

bool is_temp_name(const QString &name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(TEMP_NAME_PREFIX) + QStringLiteral("[0-9a-f]{16}")
        + QRegularExpression::escape(TEMP_NAME_SUFFIX)));
    return pattern.match(name).hasMatch();
}

void replace_file(QFile &from, const QString &from_path, const QString &to)
{
    // QFile::rename refuses to replace an existing file
#ifdef Q_OS_WIN
    Q_UNUSED(from_path);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(from.handle()));
    const std::wstring target = win32_path(to);
    DWORD code = ERROR_SUCCESS;
    // A program holding the old file, or a scanner looking at the new one,
    // lets go after a moment. Windows refuses to replace a file held open
    // with "access denied", as it refuses a read-only one, which stays.
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        code = rename_open_file(handle, target);
        if (code == ERROR_ACCESS_DENIED && is_read_only(target))
            throw QvnError(FailureKind::ReadOnlyFile, QDir::toNativeSeparators(to),
                           QStringLiteral("Cannot write %1: the existing file is read-only")
                               .arg(QDir::toNativeSeparators(to)),
                           std::error_code(static_cast<int>(code), std::system_category()));
        if (code != ERROR_SHARING_VIOLATION && code != ERROR_LOCK_VIOLATION && code != ERROR_ACCESS_DENIED)
            break;
        if (attempt < ATTEMPTS)
            QThread::msleep(PAUSE_MS);
    }
    if (code == ERROR_SUCCESS)
        return;
    fail_write(to, std::error_code(static_cast<int>(code), std::system_category()));
#else
    Q_UNUSED(from);
    if (std::rename(QFile::encodeName(from_path).constData(), QFile::encodeName(to).constData()) != 0)
        fail_write(to, std::error_code(errno, std::generic_category()));
#endif
}

} // namespace qvn
