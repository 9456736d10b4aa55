/*
 * Opens the archive with POSIX calls and serves positioned reads from one descriptor. The
 * constructor either stores an open descriptor and the size at that moment, or throws with none
 * left open, so the destructor can close without a test.
 */
#include "archive_file.h"

#include "qvn_error.h"
#include "zip_failure.h"

#include <QFile>

#include <zip.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvn {

namespace {

// the texts libzip gives for a file it cannot open
[[noreturn]] void throw_open_error(int code)
{
    zip_error_t error;
    zip_error_init(&error);
    if (code == ENOENT)
        zip_error_set(&error, ZIP_ER_NOENT, 0);
    else
        zip_error_set(&error, ZIP_ER_OPEN, code);
    // Built before zip_error_fini() releases the error it is made from.
    QvnError failure = zip_failure(error);
    zip_error_fini(&error);
    throw failure;
}

} // namespace

ArchiveFile::ArchiveFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw_open_error(errno);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        // close() may overwrite errno, so the code is saved first.
        const int code = errno;
        ::close(fd);
        throw_open_error(code);
    }
    m_handle = fd;
    m_size = static_cast<std::uint64_t>(info.st_size);
}

ArchiveFile::~ArchiveFile()
{
    ::close(static_cast<int>(m_handle));
}

std::int64_t ArchiveFile::read_at(std::uint64_t offset, char *buffer, std::uint64_t length, int &error) const
{
    std::uint64_t done = 0;
    while (done < length) {
        // pread() may return less than asked: with 100 wanted and 60 read, the next round asks for
        // 40 at offset + 60.
        const ssize_t n = ::pread(static_cast<int>(m_handle), buffer + done, length - done,
                                  static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = errno;
            return -1;
        }
        if (n == 0)
            break;
        done += static_cast<std::uint64_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

} // namespace qvn
