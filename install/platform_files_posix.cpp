/*
 * Implements the held-folder file operations with POSIX calls that take a folder descriptor and
 * one name, so a folder moved or swapped elsewhere in the path does not redirect them. A new
 * temporary file is created and locked with flock, written by the caller, then renamed into place,
 * or discarded. The lock marks the file as in use: cleanup removes a leftover only if it can take
 * that lock itself. Since a lock belongs to the open file and not to its name, both sides also
 * check that the name still leads to the same file.
 */
#include "platform_files.h"

#include "final_path.h"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvn {

namespace {

std::error_code last_error()
{
    return {errno, std::generic_category()};
}

int descriptor_of(const HeldFolder &folder)
{
    return static_cast<int>(folder.native());
}

bool is_link_inside(int folder, const QByteArray &name)
{
    // The entry itself is examined, not its target, so a link that leads nowhere still counts as a
    // link.
    struct stat entry {};
    return fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
}

// Whether `name` in `folder` is still the file `descriptor` has open.
bool names_file(int folder, const QByteArray &name, int descriptor)
{
    struct stat held {};
    struct stat named {};
    // Device and inode together identify a file. An inode number alone can repeat on another file
    // system.
    return fstat(descriptor, &held) == 0 && fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

} // namespace

HeldFolder::~HeldFolder()
{
    if (m_native != -1)
        close(static_cast<int>(m_native));
}

HeldFolder open_library_folder(const QString &path, std::error_code &error)
{
    error.clear();
    const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        error = last_error();
    // After a failure this holds -1, which the destructor takes as nothing to close.
    return HeldFolder(descriptor);
}

FolderInside open_folder_inside(const HeldFolder &parent, const QString &name, bool make, std::error_code &error)
{
    error.clear();
    const QByteArray native = QFile::encodeName(name);
    constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FolderInside inside;
    int descriptor = openat(descriptor_of(parent), native.constData(), FLAGS);
    // Opening comes first, so `made` is true only when this call created the folder, which lets a
    // caller know which folders are its own to remove.
    if (descriptor < 0 && errno == ENOENT && make) {
        // another copy thread or program may make it meanwhile
        inside.made = mkdirat(descriptor_of(parent), native.constData(), 0777) == 0;
        // EEXIST means someone else made the entry in between. It is opened like one that was
        // there from the start, with `made` left false.
        if (!inside.made && errno != EEXIST) {
            error = last_error();
            return inside;
        }
        descriptor = openat(descriptor_of(parent), native.constData(), FLAGS);
    }
    if (descriptor >= 0) {
        inside.folder = HeldFolder(descriptor);
        return inside;
    }
    // Saved before is_link_inside runs, since its fstatat may overwrite errno.
    const std::error_code reason = last_error();
    // With these flags a link is refused with ELOOP or ENOTDIR depending on the system, and a
    // plain file also gives ENOTDIR, so the entry has to be looked at. A link is reported through
    // `link` alone, with `error` left clear.
    inside.link = (reason.value() == ELOOP || reason.value() == ENOTDIR) && is_link_inside(descriptor_of(parent), native);
    if (!inside.link)
        error = reason;
    return inside;
}

int create_held_file(const HeldFolder &folder, const QString &name, std::error_code &error)
{
    error.clear();
    const QByteArray native = QFile::encodeName(name);
    const int descriptor = openat(descriptor_of(folder), native.constData(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        error = last_error();
        return -1;
    }
    // Between the creation and the lock, remove_unless_held may lock the new file and unlink it.
    // Then either the lock fails or the name no longer leads here, and the result is -1 with
    // `error` clear, unlike a failed creation.
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0 && names_file(descriptor_of(folder), native, descriptor))
        return descriptor;
    close(descriptor);
    return -1;
}

std::error_code close_held_file(int descriptor)
{
    // Closing also gives up the lock, and some file systems report a delayed write error only
    // here, so the result matters.
    return close(descriptor) == 0 ? std::error_code() : last_error();
}

void discard_held_file(int descriptor, const HeldFolder &folder, const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    // Unlinked while the descriptor is still open and locked, and only if the name still means
    // this file, so another file that took the name stays.
    if (names_file(descriptor_of(folder), native, descriptor))
        unlinkat(descriptor_of(folder), native.constData(), 0);
    close(descriptor);
}

QString final_path_of_file(int descriptor)
{
    return final_path_of_handle(descriptor);
}

void replace_inside(int, const HeldFolder &folder, const QString &from, const QString &to, std::error_code &error,
                    bool &read_only)
{
    // a rename replaces a read-only file: the folder's permission decides
    read_only = false;
    error.clear();
    // Both names are resolved in the same held folder, and the rename leaves the open descriptor
    // and its lock on the file as they were, which is why the descriptor is not needed here.
    if (renameat(descriptor_of(folder), QFile::encodeName(from).constData(), descriptor_of(folder),
                 QFile::encodeName(to).constData())
        != 0)
        error = last_error();
}

QStringList names_inside(const HeldFolder &folder)
{
    QStringList names;
    // the listing closes its own descriptor, the held one stays
    const int listed = openat(descriptor_of(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0)
        return names;
    DIR *listing = fdopendir(listed);
    if (!listing) {
        close(listed);
        return names;
    }
    while (const dirent *entry = readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names.append(name);
    }
    closedir(listing);
    return names;
}

void remove_unless_held(const HeldFolder &folder, const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a FIFO, which the
    // regular-file test below then leaves alone.
    const int descriptor
        = openat(descriptor_of(folder), native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return;
    // the name must still be this file: unlinking by name removes whatever
    // stands there now
    struct stat entry {};
    if (fstat(descriptor, &entry) == 0 && S_ISREG(entry.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0
        && names_file(descriptor_of(folder), native, descriptor))
        unlinkat(descriptor_of(folder), native.constData(), 0);
    close(descriptor);
}

void remove_folder_if_empty(const HeldFolder &parent, const QString &name)
{
    // refused for a folder that is not empty, and for a link
    unlinkat(descriptor_of(parent), QFile::encodeName(name).constData(), AT_REMOVEDIR);
}

} // namespace qvn
