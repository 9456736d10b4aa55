#include "archive_file.h"

#include "long_path.h"
#include "qvn_error.h"
#include "zip_failure.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>

#include <windows.h>

namespace qvn {

namespace {

HANDLE handle_of(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

[[noreturn]] void throw_open_error(DWORD code)
{
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        throw QvnError(FailureKind::ArchiveInUse, {}, QStringLiteral("Another program has the archive open and may still be changing it "
                                      "(a download or a sync tool, for example). Wait until it is done or "
                                      "close it, then install again."),
                       std::error_code(static_cast<int>(code), std::system_category()));
    // the texts libzip gives for a file it cannot open
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
        zip_error_t error;
        zip_error_init_with_code(&error, ZIP_ER_NOENT);
        QvnError failure = zip_failure(error);
        zip_error_fini(&error);
        throw failure;
    }
    throw QvnError(FailureKind::Unexpected, {}, QStringLiteral("Can't open file: ") + qt_error_string(static_cast<int>(code)),
                   std::error_code(static_cast<int>(code), std::system_category()));
}

} // namespace

ArchiveFile::ArchiveFile(const QString &path)
{
    // sharing reads only: while the copy runs no other program can write,
    // rename or delete the file, so every member comes from one archive
    // extended-length, so that an archive deep in a folder tree opens too
    const HANDLE handle = CreateFileW(system_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw_open_error(GetLastError());
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size)) {
        const DWORD code = GetLastError();
        CloseHandle(handle);
        throw_open_error(code);
    }
    m_handle = reinterpret_cast<std::intptr_t>(handle);
    m_size = static_cast<std::uint64_t>(size.QuadPart);
}

ArchiveFile::~ArchiveFile()
{
    CloseHandle(handle_of(m_handle));
}

std::int64_t ArchiveFile::read_at(std::uint64_t offset, char *buffer, std::uint64_t length, int &error) const
{
    std::uint64_t done = 0;
    while (done < length) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>((offset + done) & 0xffffffffu);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        const DWORD wanted = static_cast<DWORD>(std::min<std::uint64_t>(length - done, 1u << 30));
        DWORD n = 0;
        if (!ReadFile(handle_of(m_handle), buffer + done, wanted, &n, &at)) {
            const DWORD code = GetLastError();
            if (code == ERROR_HANDLE_EOF)
                break;
            // libzip words the code with strerror, which knows no Windows codes
            error = code == ERROR_NOT_ENOUGH_MEMORY ? ENOMEM : EIO;
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return static_cast<std::int64_t>(done);
}

} // namespace qvn
