#include "platform_files.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <pwd.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qvn {

namespace {

// below this size a file's early write-out is left to the one flush
constexpr std::uint64_t SMALL_FILE = 256 * 1024;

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
    struct stat entry {};
    return fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(entry.st_mode);
}

// Whether `name` in `folder` is still the file `descriptor` has open.
bool names_file(int folder, const QByteArray &name, int descriptor)
{
    struct stat held {};
    struct stat named {};
    return fstat(descriptor, &held) == 0 && fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

std::error_code rename_without_replacing(int folder, const QByteArray &from, const QByteArray &to)
{
    if (renameat2(folder, from.constData(), folder, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // a file system that cannot promise it: the names are ours, a free one
    // stays free while the library is held by this install
    if (errno != EINVAL && errno != ENOSYS)
        return last_error();
    struct stat entry {};
    if (fstatat(folder, to.constData(), &entry, AT_SYMLINK_NOFOLLOW) == 0)
        return std::make_error_code(std::errc::file_exists);
    if (renameat(folder, from.constData(), folder, to.constData()) != 0)
        return last_error();
    return {};
}

FileIdentity identity_of(const struct stat &entry)
{
    return {static_cast<std::uint64_t>(entry.st_dev), static_cast<std::uint64_t>(entry.st_ino)};
}

Standing standing_of(const struct stat &entry)
{
    if (S_ISREG(entry.st_mode))
        return Standing::File;
    if (S_ISDIR(entry.st_mode))
        return Standing::Folder;
    if (S_ISLNK(entry.st_mode))
        return Standing::Link;
    return Standing::Other;
}

// The entry at `name` when it is the file `identity`; the folder is held by
// this install and written by it alone meanwhile, so the name still is that
// file when the call that acts on it follows.
std::error_code prove(int folder, const QByteArray &name, const FileIdentity &identity)
{
    struct stat entry {};
    if (fstatat(folder, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    // a folder is never moved nor deleted as a file
    if (S_ISDIR(entry.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (identity_of(entry) != identity)
        return std::make_error_code(std::errc::file_exists);
    return {};
}

QString account_name(uid_t user)
{
    struct passwd entry {};
    struct passwd *found = nullptr;
    char buffer[4096];
    if (getpwuid_r(user, &entry, buffer, sizeof buffer, &found) != 0 || !found)
        return QString();
    return QFile::decodeName(found->pw_name);
}

} // namespace

HeldFile::~HeldFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::error_code HeldFile::close()
{
    return ::close(std::exchange(m_descriptor, -1)) == 0 ? std::error_code() : last_error();
}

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
    return HeldFolder(descriptor);
}

FolderInside open_folder_inside(const HeldFolder &parent, const QString &name, bool make, std::error_code &error)
{
    error.clear();
    const QByteArray native = QFile::encodeName(name);
    constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    FolderInside inside;
    int descriptor = openat(descriptor_of(parent), native.constData(), FLAGS);
    if (descriptor < 0 && errno == ENOENT && make) {
        // another copy thread or program may make it meanwhile
        inside.made = mkdirat(descriptor_of(parent), native.constData(), 0777) == 0;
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
    const std::error_code reason = last_error();
    inside.link
        = (reason.value() == ELOOP || reason.value() == ENOTDIR) && is_link_inside(descriptor_of(parent), native);
    if (!inside.link)
        error = reason;
    return inside;
}

HeldFile create_held_file(const HeldFolder &folder, const QString &name, NewFileHold hold, std::error_code &error,
                          FileIdentity *identity)
{
    error.clear();
    const QByteArray native = QFile::encodeName(name);
    HeldFile file(openat(descriptor_of(folder), native.constData(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!file.is_open()) {
        error = last_error();
        return file;
    }
    // a cleanup deletes a file only while it holds it; once this lock is
    // taken, a file still linked is the one made under this new name, which
    // nobody but this install moves, and one no longer linked was taken
    struct stat held {};
    if ((hold == NewFileHold::UnderJournal || flock(file.descriptor(), LOCK_EX | LOCK_NB) == 0)
        && fstat(file.descriptor(), &held) == 0 && held.st_nlink > 0) {
        if (identity)
            *identity = identity_of(held);
        return file;
    }
    return {};
}

void discard_held_file(HeldFile file, const HeldFolder &folder, const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    if (names_file(descriptor_of(folder), native, file.descriptor()))
        unlinkat(descriptor_of(folder), native.constData(), 0);
}

QStringList names_inside(const HeldFolder &folder, QStringView prefix)
{
    // most names lack the prefix: compared as the system spells them, they
    // are never decoded
    const QByteArray native_prefix = QFile::encodeName(prefix.toString());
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
        if (std::strncmp(entry->d_name, native_prefix.constData(), std::size_t(native_prefix.size())) != 0)
            continue;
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

HeldFile open_file_inside(const HeldFolder &folder, const QString &name)
{
    // a pipe put in the file's place would hold the open until some
    // program writes to it; a plain file reads as ever
    return HeldFile(openat(descriptor_of(folder), QFile::encodeName(name).constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

qint64 write_file(const HeldFile &file, const char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = write(file.descriptor(), data, static_cast<std::size_t>(size));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

qint64 read_file(const HeldFile &file, char *buffer, qint64 capacity)
{
    for (;;) {
        const ssize_t n = read(file.descriptor(), buffer, static_cast<std::size_t>(capacity));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

void start_write_out(const HeldFile &file, std::uint64_t size)
{
    // syncfs writes out the small files with the rest, in larger writes
    if (size >= SMALL_FILE)
        sync_file_range(file.descriptor(), 0, 0, SYNC_FILE_RANGE_WRITE);
}

std::error_code move_inside(const HeldFolder &folder, const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat entry {};
    if (fstatat(descriptor_of(folder), source.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    if (S_ISDIR(entry.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    return rename_without_replacing(descriptor_of(folder), source, QFile::encodeName(to));
}

std::error_code move_over_inside(const HeldFolder &folder, const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    struct stat entry {};
    if (fstatat(descriptor_of(folder), source.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return last_error();
    if (S_ISDIR(entry.st_mode))
        return std::make_error_code(std::errc::is_a_directory);
    if (renameat(descriptor_of(folder), source.constData(), descriptor_of(folder), QFile::encodeName(to).constData())
        != 0)
        return last_error();
    return {};
}

std::error_code delete_inside(const HeldFolder &folder, const QString &name)
{
    if (unlinkat(descriptor_of(folder), QFile::encodeName(name).constData(), 0) != 0)
        return last_error();
    return {};
}

HeldFile open_owned_file(const HeldFolder &folder, const QString &name, bool &busy, std::error_code &error)
{
    busy = false;
    error.clear();
    const QByteArray native = QFile::encodeName(name);
    // the file may be deleted by its owner between opening and locking:
    // then the lock is on a file nobody else finds, and it is opened again
    for (;;) {
        HeldFile file(
            openat(descriptor_of(folder), native.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.is_open()) {
            error = last_error();
            return file;
        }
        if (flock(file.descriptor(), LOCK_EX | LOCK_NB) != 0) {
            const std::error_code reason = last_error();
            busy = reason == std::errc::resource_unavailable_try_again || reason == std::errc::operation_would_block;
            if (!busy)
                error = reason;
            return {};
        }
        if (names_file(descriptor_of(folder), native, file.descriptor()))
            return file;
    }
}

void delete_owned_file(HeldFile file, const HeldFolder &folder, const QString &name)
{
    // deleted while still locked: whoever waits for the lock opens it again
    const QByteArray native = QFile::encodeName(name);
    if (names_file(descriptor_of(folder), native, file.descriptor()))
        unlinkat(descriptor_of(folder), native.constData(), 0);
}

std::optional<FileIdentity> identity_of_file(const HeldFile &file)
{
    struct stat entry {};
    if (fstat(file.descriptor(), &entry) != 0)
        return std::nullopt;
    return identity_of(entry);
}

std::optional<FileIdentity> identity_inside(const HeldFolder &folder, const QString &name)
{
    struct stat entry {};
    if (fstatat(descriptor_of(folder), QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return identity_of(entry);
}

std::error_code move_proven_inside(const HeldFolder &folder, const QString &from, const FileIdentity &identity,
                                   const QString &to, bool replace)
{
    const QByteArray source = QFile::encodeName(from);
    if (const std::error_code error = prove(descriptor_of(folder), source, identity))
        return error;
    const QByteArray target = QFile::encodeName(to);
    if (!replace)
        return rename_without_replacing(descriptor_of(folder), source, target);
    if (renameat(descriptor_of(folder), source.constData(), descriptor_of(folder), target.constData()) != 0)
        return last_error();
    return {};
}

std::error_code delete_proven_inside(const HeldFolder &folder, const QString &name, const FileIdentity &identity)
{
    const QByteArray native = QFile::encodeName(name);
    if (const std::error_code error = prove(descriptor_of(folder), native, identity))
        return error;
    if (unlinkat(descriptor_of(folder), native.constData(), 0) != 0)
        return last_error();
    return {};
}

Standing standing_inside(const HeldFolder &folder, const QString &name)
{
    return facts_inside(folder, name).standing;
}

EntryFacts facts_inside(const HeldFolder &folder, const QString &name)
{
    struct stat entry {};
    if (fstatat(descriptor_of(folder), QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    EntryFacts facts;
    facts.standing = standing_of(entry);
    facts.size = static_cast<std::uint64_t>(entry.st_size);
    facts.identity = identity_of(entry);
    return facts;
}

LookedEntry look_inside(const HeldFolder &folder, const QString &name)
{
    // as open_file_inside: never through a link, never waiting on a pipe
    const QByteArray native = QFile::encodeName(name);
    HeldFile file(
        openat(descriptor_of(folder), native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.is_open()) {
        // a link, a file this user may not read, a socket: looked at apart
        if (errno == ENOENT)
            return {};
        return {facts_inside(folder, name), {}};
    }
    struct stat entry {};
    if (fstat(file.descriptor(), &entry) != 0)
        return {facts_inside(folder, name), {}};
    LookedEntry looked{{standing_of(entry), static_cast<std::uint64_t>(entry.st_size), identity_of(entry)}, {}};
    if (looked.facts.standing == Standing::File)
        looked.file = std::move(file);
    return looked;
}

std::optional<std::vector<std::pair<QString, EntryFacts>>> listed_facts(const HeldFolder &)
{
    return std::nullopt;
}

std::optional<FileFacts> facts_of_file(const HeldFile &file)
{
    struct stat entry {};
    if (fstat(file.descriptor(), &entry) != 0)
        return std::nullopt;
    FileFacts facts;
    facts.regular = S_ISREG(entry.st_mode);
    facts.links = static_cast<std::uint64_t>(entry.st_nlink);
    facts.size = static_cast<std::uint64_t>(entry.st_size);
    facts.trusted_owner = entry.st_uid == geteuid() || entry.st_uid == 0;
    facts.owner = account_name(entry.st_uid);
    return facts;
}

std::error_code probe_new_file(const HeldFolder &folder, const QString &name)
{
    const int unnamed = openat(descriptor_of(folder), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0) {
        close(unnamed);
        return {};
    }
    // EISDIR: a kernel without unnamed files; EOPNOTSUPP: a file system
    // without them
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return last_error();
    std::error_code error;
    HeldFile file = create_held_file(folder, name, NewFileHold::Locked, error);
    if (file.is_open())
        discard_held_file(std::move(file), folder, name);
    return error;
}

std::error_code flush_file(const HeldFile &file)
{
    return fdatasync(file.descriptor()) == 0 ? std::error_code() : last_error();
}

std::error_code flush_file_system(const HeldFile &file)
{
    return syncfs(file.descriptor()) == 0 ? std::error_code() : last_error();
}

std::optional<std::uint64_t> free_space(const HeldFolder &folder)
{
    struct statvfs space {};
    if (fstatvfs(descriptor_of(folder), &space) != 0)
        return std::nullopt;
    return std::uint64_t(space.f_bavail) * std::uint64_t(space.f_frsize);
}

qsizetype most_held_folders()
{
    static const qsizetype most = [] {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
            return qsizetype(64);
        const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, 16384);
        if (limit.rlim_cur < wanted) {
            rlimit raised = limit;
            raised.rlim_cur = wanted;
            if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
                limit = raised;
        }
        // half of what is left beside the program's own descriptors: each
        // copy thread holds a file, the journal and the archive others
        const auto spare = limit.rlim_cur > 256 ? qsizetype((limit.rlim_cur - 256) / 2) : qsizetype(0);
        return std::clamp<qsizetype>(spare, 64, 4096);
    }();
    return most;
}

} // namespace qvn
