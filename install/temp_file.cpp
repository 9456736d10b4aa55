#include "temp_file.h"

#include "replace_file.h"
#include "write_failure.h"

#include <QDir>

#include <cerrno>

#ifdef Q_OS_WIN
#include "long_path.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qvn {

namespace {

// a name another copy's cleanup took between creating and locking is
// given up for a new one
constexpr int ATTEMPTS = 8;


#ifdef Q_OS_WIN

// A new file that others may read but neither delete nor rename; -1 and
// the reason when it cannot be made.
int create_held(const QString &path, std::error_code &reason)
{
    const HANDLE handle = CreateFileW(win32_path(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = {static_cast<int>(GetLastError()), std::system_category()};
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        // the C runtime's table of descriptors is full: it says so in errno
        reason = {errno, std::generic_category()};
        CloseHandle(handle);
        DeleteFileW(win32_path(path).c_str());
    }
    return descriptor;
}

void remove_if_not_held(const QString &path)
{
    // refused while a running copy holds the file
    DeleteFileW(win32_path(path).c_str());
}

#else

bool is_same_file(int descriptor, const QString &path)
{
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && lstat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// A new file, locked; -1 and the reason when it cannot be made, -1 and no
// reason when a cleanup took it before the lock did.
int create_held(const QString &path, std::error_code &reason)
{
    const int descriptor = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = {errno, std::generic_category()};
        return -1;
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && is_same_file(descriptor, path))
        return descriptor;
    close(descriptor);
    return -1;
}

void remove_if_not_held(const QString &path)
{
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return;
    // the name must still be this file: unlinking by name removes whatever
    // stands there now
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && is_same_file(descriptor, path))
        unlink(QFile::encodeName(path).constData());
    close(descriptor);
}

#endif

} // namespace

TempFile::TempFile(const QString &destination)
    : m_destination(destination)
{
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        m_path = temp_path_beside(destination);
        std::error_code reason;
        const int descriptor = create_held(m_path, reason);
        if (descriptor < 0 && reason)
            fail_write(destination, reason);
        if (descriptor < 0)
            continue;
        if (!m_file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            const std::error_code error(errno, std::generic_category());
#ifdef Q_OS_WIN
            _close(descriptor);
#else
            close(descriptor);
#endif
            QFile::remove(m_path);
            fail_write(destination, error, m_file.errorString());
        }
        return;
    }
    fail_write(destination, std::make_error_code(std::errc::file_exists),
               QStringLiteral("no temporary file could be made beside it"));
}

TempFile::~TempFile()
{
    if (m_replaced)
        return;
    m_file.close();
    QFile::remove(m_path);
}

void TempFile::replace_destination()
{
    replace_file(m_file, m_path, m_destination);
    m_replaced = true;
    errno = 0;
    m_file.close();
    const std::error_code error(errno, std::generic_category());
    if (m_file.error() != QFileDevice::NoError)
        fail_write(m_destination, error, m_file.errorString());
}

void remove_stale_temp_files(const QStringList &folders)
{
    const QStringList pattern = {TEMP_NAME_PREFIX + u'*' + TEMP_NAME_SUFFIX};
    for (const QString &folder : folders) {
        const QStringList names = QDir(folder).entryList(pattern, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            if (is_temp_name(name))
                remove_if_not_held(folder + u'/' + name);
        }
    }
}

} // namespace qvn
