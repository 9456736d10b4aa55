#include "temp_file.h"

#include "qvn_error.h"
#include "replace_file.h"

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

[[noreturn]] void fail(const QString &destination, const QString &reason)
{
    throw QvnError(QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(destination), reason));
}

#ifdef Q_OS_WIN

// A new file that others may read but neither delete nor rename; -1 and
// the reason when it cannot be made.
int create_held(const QString &path, QString &reason)
{
    const HANDLE handle = CreateFileW(win32_path(path).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = qt_error_string(static_cast<int>(GetLastError()));
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        // the C runtime's table of descriptors is full: it says so in errno
        reason = qt_error_string(errno);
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
int create_held(const QString &path, QString &reason)
{
    const int descriptor = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        reason = qt_error_string(errno);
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
        QString reason;
        const int descriptor = create_held(m_path, reason);
        if (descriptor < 0 && !reason.isEmpty())
            fail(destination, reason);
        if (descriptor < 0)
            continue;
        if (!m_file.open(descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
#ifdef Q_OS_WIN
            _close(descriptor);
#else
            close(descriptor);
#endif
            QFile::remove(m_path);
            fail(destination, m_file.errorString());
        }
        return;
    }
    fail(destination, QStringLiteral("no temporary file could be made beside it"));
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
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail(m_destination, m_file.errorString());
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
