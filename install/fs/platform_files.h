#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace qvn {

// An open folder of the system, closed by the destructor: a descriptor on
// POSIX systems, a HANDLE on Windows. On Windows nobody can rename or
// delete the folder while it is held.
class HeldFolder {
public:
    HeldFolder() = default;
    explicit HeldFolder(std::intptr_t native) : m_native(native) {}
    ~HeldFolder();
    HeldFolder(HeldFolder &&other) noexcept : m_native(other.m_native) { other.m_native = -1; }
    // the folder held before goes with `other`, which closes it
    HeldFolder &operator=(HeldFolder &&other) noexcept
    {
        std::swap(m_native, other.m_native);
        return *this;
    }
    HeldFolder(const HeldFolder &) = delete;
    HeldFolder &operator=(const HeldFolder &) = delete;

    std::intptr_t native() const { return m_native; }

private:
    std::intptr_t m_native = -1;
};

// An open file of the system, closed by the destructor: a C runtime
// descriptor on either system, whose HANDLE the Windows calls take from it.
class HeldFile {
public:
    HeldFile() = default;
    explicit HeldFile(int descriptor) : m_descriptor(descriptor) {}
    ~HeldFile();
    HeldFile(HeldFile &&other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}
    // the file held before goes with `other`, which closes it
    HeldFile &operator=(HeldFile &&other) noexcept
    {
        std::swap(m_descriptor, other.m_descriptor);
        return *this;
    }
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    bool is_open() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }

    // Closes it now; the error is the last word on what was written.
    std::error_code close();

private:
    int m_descriptor = -1;
};

// Opens the library folder itself, following a link there: the user chose
// it. Sets `error` when it cannot be opened.
HeldFolder open_library_folder(const QString &path, std::error_code &error);

// What stands at a name inside a held folder, opened without following it.
struct FolderInside {
    HeldFolder folder;
    // a link, junction or other reparse point stands at the name
    bool link = false;
    // the folder was missing and has been made
    bool made = false;
};

// Opens the folder `name` inside `parent`, making it first when it is
// missing and `make` says so. Never follows a link or reparse point at
// `name`: `link` tells that one stands there. Sets `error` when the name
// is missing and not made, or is neither a folder nor a link, or when
// the system refuses.
FolderInside open_folder_inside(const HeldFolder &parent, const QString &name, bool make, std::error_code &error);

// Which file an entry is, whatever its name: the device and inode number
// on POSIX systems, the volume's serial number and the file's index on
// Windows. A file moved to another name in its folder keeps it.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// How a new file is kept from a cleanup of temporary files while it is
// open. On Windows others may read it but neither delete nor rename it,
// whichever is asked.
enum class NewFileHold {
    // a flock on POSIX systems, which such a cleanup respects
    Locked,
    // nothing more on POSIX systems: the file is made only while the
    // journal's lock keeps every other install of the library, and with
    // it every cleanup there, away
    UnderJournal,
};

// A new file `name` in `folder`, never through a link, held while it is
// open as `hold` says. None and the reason when it cannot be made, none and
// no reason when a cleanup took it before it was held. `identity`, when
// given, is set to the new file's.
HeldFile create_held_file(const HeldFolder &folder, const QString &name, NewFileHold hold, std::error_code &error,
                     FileIdentity *identity = nullptr);

// Writes up to `size` bytes to a file create_held_file gave, in one call to
// the system. The bytes written, or -1 with the C library's errno set.
qint64 write_file(const HeldFile &file, const char *data, qint64 size);

// Deletes the held file `name` in `folder` that `file` has open, then
// closes it.
void discard_held_file(HeldFile file, const HeldFolder &folder, const QString &name);

// The names of the entries in `folder` that begin with `prefix` (every one
// for an empty prefix), without "." and "..".
QStringList names_inside(const HeldFolder &folder, QStringView prefix);

// Deletes the file `name` in `folder` unless a running copy holds it, or
// it is not a plain file.
void remove_unless_held(const HeldFolder &folder, const QString &name);

// Removes the folder `name` in `parent` when it is empty and not a link.
void remove_folder_if_empty(const HeldFolder &parent, const QString &name);

// Opens the file `name` in `folder` for reading, never through a link;
// none when it cannot.
HeldFile open_file_inside(const HeldFolder &folder, const QString &name);

// Reads up to `capacity` bytes from a file open_file_inside gave, in one
// call to the system: fewer only at the file's end, for a plain file. The
// bytes read, or -1.
qint64 read_file(const HeldFile &file, char *buffer, qint64 capacity);

// Asks the system to start writing the file's `size` bytes out to the
// disk, and returns at once: the one flush before the commit then finds
// little left. Where that flush writes out every file of the file system
// (POSIX systems), a small file is left to it: its own write-out would
// cost a call and a small write of its own.
void start_write_out(const HeldFile &file, std::uint64_t size);

// Moves the file (or link) `from` in `folder` to the name `to` there, which
// must be free; a folder at `from` is refused. On Windows a file another
// program holds is tried again for about a second. The system's error when
// it cannot, a "not found" one when nothing stands at `from`.
std::error_code move_inside(const HeldFolder &folder, const QString &from, const QString &to);

// The same, replacing whatever file stands at `to`.
std::error_code move_over_inside(const HeldFolder &folder, const QString &from, const QString &to);

// Deletes the file or link `name` in `folder`; never a folder.
std::error_code delete_inside(const HeldFolder &folder, const QString &name);

// Opens, making it when missing, the file `name` in `folder` for reading
// and writing, held by this process alone until closed (an exclusive flock
// on POSIX systems, no sharing on Windows); a process killed lets go of it.
// Never through a link. None with `busy` when another process holds it,
// none with `error` when it cannot be opened. What it is (a plain file of
// one name, whose) is for the caller to check with facts_of_file before
// trusting or changing it.
HeldFile open_owned_file(const HeldFolder &folder, const QString &name, bool &busy, std::error_code &error);

// Deletes the owned file `name` in `folder`, open as `file`, then closes
// it.
void delete_owned_file(HeldFile file, const HeldFolder &folder, const QString &name);

// The identity of the open `file`; nothing when the system cannot tell.
std::optional<FileIdentity> identity_of_file(const HeldFile &file);

// The identity of what stands at `name` in `folder`, a link itself and not
// what it leads to; nothing when nothing stands there.
std::optional<FileIdentity> identity_inside(const HeldFolder &folder, const QString &name);

// Moves `from` in `folder` to `to` there, as move_inside (`to` must be
// free) or move_over_inside (`replace`), only when `from` is the file
// `identity`, seen from the entry opened without following it: a "file
// exists" error when another file stands there, "not found" when none.
std::error_code move_proven_inside(const HeldFolder &folder, const QString &from, const FileIdentity &identity,
                                   const QString &to, bool replace);

// Deletes `name` in `folder` only when it is the file `identity`; the
// same errors.
std::error_code delete_proven_inside(const HeldFolder &folder, const QString &name, const FileIdentity &identity);

// What stands at a name, not followed.
enum class Standing { Missing, File, Folder, Link, Other };
Standing standing_inside(const HeldFolder &folder, const QString &name);

// What one look at a name tells, not followed: what stands there, its size
// and which file it is.
struct EntryFacts {
    Standing standing = Standing::Missing;
    std::uint64_t size = 0;
    FileIdentity identity;
};

// One look at `name` in `folder`.
EntryFacts facts_inside(const HeldFolder &folder, const QString &name);

// One look at `name` in `folder` that, where the system lets it, also opens
// a plain file for reading (POSIX: opening costs what looking does, and
// the facts are then the open file's); elsewhere `file` is not open.
struct LookedEntry {
    EntryFacts facts;
    HeldFile file;
};
LookedEntry look_inside(const HeldFolder &folder, const QString &name);

// Every entry of `folder` but "." and "..", with its facts, from one read
// of the folder's listing, where the system's listing tells them all
// (Windows); nothing where it does not (a POSIX listing has no sizes):
// then facts_inside looks at each name wanted.
std::optional<std::vector<std::pair<QString, EntryFacts>>> listed_facts(const HeldFolder &folder);

// What the system tells of an open file, to decide whether to obey what it
// says.
struct FileFacts {
    // a plain file, neither a folder nor a link nor a device
    bool regular = false;
    std::uint64_t links = 0;
    std::uint64_t size = 0;
    // owned by this process's user, or by the system's administrators or
    // the system itself (root on POSIX systems), whom every user trusts
    bool trusted_owner = false;
    // the owner's account name; empty when the system cannot tell it
    QString owner;
};
std::optional<FileFacts> facts_of_file(const HeldFile &file);

// Whether this process can create a file in `folder`: makes one and lets it
// go, leaving no name behind even when the process is killed meanwhile: an
// unnamed file where the file system offers one; else the file `name`,
// held (as create_held_file) and deleted at once, or deleted by the system
// when its last handle closes, however the process ends.
std::error_code probe_new_file(const HeldFolder &folder, const QString &name);

// Makes the file's written data durable.
std::error_code flush_file(const HeldFile &file);

// Makes everything written to the file system holding the file durable,
// data and names: one flush for a whole copy.
std::error_code flush_file_system(const HeldFile &file);

// The bytes this process may still write on the file system holding
// `folder`; nothing when the system cannot tell.
std::optional<std::uint64_t> free_space(const HeldFolder &folder);

// How many folders one install may hold open at once. On POSIX systems a
// share of the descriptors the process may open, whose limit is raised to
// what the system allows first: an archive's folders are many, the
// default limit is small. Windows has no such limit of note.
qsizetype most_held_folders();

} // namespace qvn
