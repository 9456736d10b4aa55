/*
 * Carries out the install's file operations on Windows through open handles. The library folder is
 * opened by path once; after that, entries are opened by name relative to a held folder through
 * Opened, which closes its handle unless a caller takes it over. Moves, deletions and identity
 * checks act on that opened handle, so the file that was checked is the file that changes. Held
 * folders refuse renaming and deletion until closed, while HeldFile puts a C runtime descriptor
 * over its handle for reading and writing. Failures come back as error codes, empty optionals or
 * empty held objects.
 */
#include "platform_files.h"

#include "final_path.h"
#include "long_path.h"

#include <QDir>
#include <QThread>

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace qvn {

namespace {

// Ten tries have nine pauses between them, so move_file spends at most 9 * 100 = 900 ms in pauses
// before it gives up.
constexpr int ATTEMPTS = 10;
constexpr unsigned long PAUSE_MS = 100;
// FILE_READ_ATTRIBUTES has to be named: NtCreateFile, unlike CreateFileW, does not add it, and
// is_reparse_point and listed_facts query folder handles opened with these rights.
constexpr ACCESS_MASK FOLDER_ACCESS = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;
// others may read and write in a held folder, but neither rename nor delete it
constexpr ULONG FOLDER_SHARE = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ULONG SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// a read of a folder's listing: a few hundred entries
constexpr DWORD LISTING_BYTES = 64 * 1024;

HANDLE handle_of(const HeldFolder &folder)
{
    return reinterpret_cast<HANDLE>(folder.native());
}

// Borrows the handle under the descriptor, which keeps owning it: the result must not be closed
// and is good only while `file` stays open.
HANDLE handle_of(const HeldFile &file)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(file.descriptor()));
}

// Gives the Win32 code for an NTSTATUS, so that failures of Nt calls compare with GetLastError
// values: STATUS_SHARING_VIOLATION becomes ERROR_SHARING_VIOLATION, 32.
std::error_code status_error(NTSTATUS status)
{
    return {static_cast<int>(RtlNtStatusToDosError(status)), std::system_category()};
}

// An entry relative to an open folder, as NtCreateFile opens it: the name
// is never looked up by path, and a reparse point at the name is opened
// itself, not followed.
class Opened {
public:
    Opened(HANDLE folder, const QString &name, ACCESS_MASK access, ULONG share, ULONG disposition, ULONG options)
    {
        std::wstring wide = name.toStdWString();
        UNICODE_STRING object_name;
        object_name.Buffer = wide.data();
        // Counted in bytes, without a terminator: "a.wav" gives 5 * 2 = 10. The characters belong
        // to `wide`, which must outlive the NtCreateFile call.
        object_name.Length = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
        object_name.MaximumLength = object_name.Length;
        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes(&attributes, &object_name, OBJ_CASE_INSENSITIVE, folder, nullptr);
        IO_STATUS_BLOCK io{};
        // FILE_SYNCHRONOUS_IO_NONALERT needs SYNCHRONIZE, so it is added for every caller; other
        // rights, such as reading attributes, each caller must ask for itself.
        m_status = NtCreateFile(&m_handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                share, disposition,
                                options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
        if (NT_SUCCESS(m_status))
            m_created = io.Information == FILE_CREATED;
        else
            m_handle = nullptr;
    }
    ~Opened()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }
    Opened(const Opened &) = delete;
    Opened &operator=(const Opened &) = delete;

    bool ok() const { return m_handle != nullptr; }
    NTSTATUS status() const { return m_status; }
    bool created() const { return m_created; }
    HANDLE handle() const { return m_handle; }
    // Hands the handle over: the destructor then closes nothing and ok() turns false, so whatever
    // is still needed from the handle is asked first.
    HANDLE release()
    {
        const HANDLE handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    HANDLE m_handle = nullptr;
    NTSTATUS m_status = 0;
    bool m_created = false;
};

DWORD attributes_of(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return INVALID_FILE_ATTRIBUTES;
    return information.dwFileAttributes;
}

// Attributes that cannot be read count as a link, so callers turn away an entry they could not
// judge instead of working on it.
bool is_reparse_point(HANDLE handle)
{
    const DWORD attributes = attributes_of(handle);
    return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// What stands at `name` in `folder`, not followed; INVALID_FILE_ATTRIBUTES
// when nothing can be opened there.
DWORD attributes_inside(HANDLE folder, const QString &name)
{
    // Asking for attributes alone takes no part in sharing checks, so this works even on a file
    // another program holds exclusively. Neither directory nor non-directory is demanded, so both
    // kinds open.
    const Opened entry(folder, name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT);
    return entry.ok() ? attributes_of(entry.handle()) : INVALID_FILE_ATTRIBUTES;
}

// The order of the tests matters: a junction carries both the directory and the reparse point
// attribute, 0x10 | 0x400 = 0x410, and has to come out as Link, not Folder. Missing also stands
// for an entry whose attributes could not be read.
Standing standing_of(DWORD attributes)
{
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Standing::Missing;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return Standing::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return Standing::Folder;
    return Standing::File;
}

// Only marks the entry, which goes at the earliest when this handle closes. The handle needs
// DELETE access, and Windows refuses the mark for a read-only file or a folder with entries.
bool delete_on_close(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

// Renames through the handle, relative to the held folder: the file was
// opened without letting others delete it, which also keeps a rename by
// name from taking it.
NTSTATUS rename_inside(HANDLE file, HANDLE folder, const QString &to, bool replace = true)
{
    const std::wstring name = to.toStdWString();
    const std::size_t name_bytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + name_bytes);
    auto *information = reinterpret_cast<FILE_RENAME_INFORMATION *>(buffer.data());
    information->ReplaceIfExists = replace ? TRUE : FALSE;
    information->RootDirectory = folder;
    information->FileNameLength = static_cast<ULONG>(name_bytes);
    std::copy(name.begin(), name.end(), information->FileName);
    IO_STATUS_BLOCK io{};
    return NtSetInformationFile(file, &io, information, static_cast<ULONG>(buffer.size()),
                                static_cast<FILE_INFORMATION_CLASS>(FileRenameInformation));
}

// Looks at the number alone, not the category: pass it only Win32 codes, as errno uses the same
// small numbers for other errors.
bool held_by_another_program(const std::error_code &error)
{
    const auto code = static_cast<DWORD>(error.value());
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION &information)
{
    // Widened before the shift, as shifting a 32-bit value by 32 is undefined. High 1 and low 5
    // give 4294967296 + 5 = 4294967301.
    return {information.dwVolumeSerialNumber,
            (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::optional<FileIdentity> identity_of_handle(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    return identity_of(information);
}

// Opens the file at `from` for renaming, never a folder or through a link,
// waiting about a second for a program that holds it, and moves it; when
// `identity` is given, only if the opened file is that one: checked and
// moved through the same handle, so nothing can stand in between.
std::error_code move_file(HANDLE folder, const QString &from, const QString &to, bool replace,
                          const FileIdentity *identity = nullptr)
{
    std::error_code error;
    for (int attempt = 1; attempt <= ATTEMPTS; ++attempt) {
        const Opened file(folder, from, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
        if (file.ok()) {
            // one question tells both which file it is and whether it is read-only
            BY_HANDLE_FILE_INFORMATION information;
            const bool told = GetFileInformationByHandle(file.handle(), &information);
            // A file whose identity cannot be read counts as a different one. There is no retry,
            // as only a hold by another program is worth waiting for.
            if (identity && (!told || identity_of(information) != *identity))
                return std::make_error_code(std::errc::file_exists);
            // a read-only file moves, but the move aside could then never
            // be deleted: refused as Windows refuses to replace it
            if (!told || (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
                return {ERROR_FILE_READ_ONLY, std::system_category()};
            const NTSTATUS status = rename_inside(file.handle(), folder, to, replace);
            if (NT_SUCCESS(status))
                return {};
            error = status_error(status);
        } else {
            error = status_error(file.status());
        }
        // Only a hold may pass with time; a missing file, a denied access or a taken target name
        // ends the loop at once.
        if (!held_by_another_program(error))
            return error;
        if (attempt < ATTEMPTS)
            QThread::msleep(PAUSE_MS);
    }
    return error;
}

// Whether the opened entry is the file `identity`: opened once, checked
// and then acted on through the same handle, so nothing can stand in
// between.
std::error_code prove(const Opened &entry, const FileIdentity &identity)
{
    if (!entry.ok())
        return status_error(entry.status());
    // An empty optional differs from any identity, so a failed query is refused as well.
    if (identity_of_handle(entry.handle()) != identity)
        return std::make_error_code(std::errc::file_exists);
    return {};
}

bool same_sid(PSID owner, WELL_KNOWN_SID_TYPE type)
{
    BYTE buffer[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof buffer;
    return CreateWellKnownSid(type, nullptr, buffer, &size) && EqualSid(owner, buffer);
}

bool is_token_user(PSID owner)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    // This call fails for want of room but sets `size`, which the next one needs; a `size` of 0
    // makes the answer false. The user's SID lies inside `buffer`, so it is compared while the
    // buffer lives.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    const bool same = size && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)
        && EqualSid(owner, reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid);
    CloseHandle(token);
    return same;
}

QString account_name(PSID owner)
{
    wchar_t name[256];
    wchar_t domain[256];
    DWORD name_size = 256;
    DWORD domain_size = 256;
    SID_NAME_USE use;
    // On success the sizes come back without the terminator: domain "BUILTIN", 7, and name
    // "Administrators", 14, give "BUILTIN\Administrators". A failed lookup, as for a deleted
    // account, gives an empty string.
    if (!LookupAccountSidW(nullptr, owner, name, &name_size, domain, &domain_size, &use))
        return QString();
    const QString account = QString::fromWCharArray(name, static_cast<qsizetype>(name_size));
    if (domain_size == 0)
        return account;
    return QString::fromWCharArray(domain, static_cast<qsizetype>(domain_size)) + u'\\' + account;
}

// NtFlushBuffersFileEx came with Windows 8; looked up once.
using FlushBuffersEx = NTSTATUS(NTAPI *)(HANDLE, ULONG, PVOID, ULONG, PIO_STATUS_BLOCK);
constexpr ULONG FLUSH_WITHOUT_SYNC = 0x2;

FlushBuffersEx flush_buffers_ex()
{
    static const auto function = reinterpret_cast<FlushBuffersEx>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtFlushBuffersFileEx")));
    return function;
}

} // namespace

HeldFolder::~HeldFolder()
{
    if (m_native != -1)
        CloseHandle(reinterpret_cast<HANDLE>(m_native));
}

HeldFolder open_library_folder(const QString &path, std::error_code &error)
{
    error.clear();
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Unlike the opens through
    // Opened, this one follows a link, so the library's own path may be one; what is held is the
    // folder it leads to.
    const HANDLE handle = CreateFileW(system_path(path).c_str(), FOLDER_ACCESS | SYNCHRONIZE, FOLDER_SHARE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = {static_cast<int>(GetLastError()), std::system_category()};
        return {};
    }
    return HeldFolder(reinterpret_cast<std::intptr_t>(handle));
}

FolderInside open_folder_inside(const HeldFolder &parent, const QString &name, bool make, std::error_code &error)
{
    error.clear();
    FolderInside inside;
    Opened folder(handle_of(parent), name, FOLDER_ACCESS, FOLDER_SHARE, make ? FILE_OPEN_IF : FILE_OPEN,
                  FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT);
    if (!folder.ok()) {
        // The entry is looked at once more to tell why the open failed: a file of that name gives
        // not_a_directory, a link is reported through `link` with no error, and a folder, or
        // nothing that can be opened, keeps the status of the first open.
        const DWORD attributes = attributes_inside(handle_of(parent), name);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            error = status_error(folder.status());
        else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            inside.link = true;
        else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            error = std::make_error_code(std::errc::not_a_directory);
        else
            error = status_error(folder.status());
        return inside;
    }
    // A junction opens as a folder, so it gets this far. `folder` closes it on return, and the
    // caller gets no folder to work in.
    if (is_reparse_point(folder.handle())) {
        inside.link = true;
        return inside;
    }
    inside.made = folder.created();
    inside.folder = HeldFolder(reinterpret_cast<std::intptr_t>(folder.release()));
    return inside;
}

HeldFile create_held_file(const HeldFolder &folder, const QString &name, NewFileHold, std::error_code &error,
                          FileIdentity *identity)
{
    error.clear();
    // FILE_CREATE fails when the name is taken, so an existing file is never opened or emptied.
    // DELETE is asked now because discard_held_file deletes through this same handle; others may
    // read meanwhile, but not write, rename or delete.
    Opened file(handle_of(folder), name, GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, FILE_CREATE,
                FILE_NON_DIRECTORY_FILE);
    if (!file.ok()) {
        error = status_error(file.status());
        return {};
    }
    if (identity) {
        const std::optional<FileIdentity> made = identity_of_handle(file.handle());
        if (!made) {
            // Read before delete_on_close, whose own call could overwrite the last error.
            error = {static_cast<int>(GetLastError()), std::system_category()};
            delete_on_close(file.handle());
            return {};
        }
        *identity = *made;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.handle()), _O_WRONLY | _O_BINARY);
    if (descriptor < 0) {
        // the C runtime's table of descriptors is full: it says so in errno
        error = {errno, std::generic_category()};
        delete_on_close(file.handle());
        return {};
    }
    // The descriptor owns the handle now, and _close closes both. Without the release, `file`
    // would close it on return and leave the descriptor with a dead handle.
    file.release();
    return HeldFile(descriptor);
}

HeldFile::~HeldFile()
{
    if (m_descriptor >= 0)
        _close(m_descriptor);
}

std::error_code HeldFile::close()
{
    // The descriptor is forgotten before the result is known, so the destructor does not close it
    // again, even after a failure. Call this once, on an open file: a second call would pass -1 to
    // _close.
    if (_close(std::exchange(m_descriptor, -1)) == 0)
        return {};
    return {errno, std::generic_category()};
}

// Taking `file` by value ends it here: its handle closes after the mark is set, and with that the
// file goes. Folder and name play no part.
void discard_held_file(HeldFile file, const HeldFolder &, const QString &)
{
    // through the handle: whatever stands at the name now stays
    delete_on_close(handle_of(file));
}

QStringList names_inside(const HeldFolder &folder, QStringView prefix)
{
    // only the names come from the path; every removal opens by handle
    const QString path = final_path_of_handle(folder.native());
    if (path.isEmpty())
        return {};
    // Hidden and system entries have to be asked for, or QDir would pass over them. The prefix is
    // then compared case-sensitively.
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([prefix](const QString &name) { return !name.startsWith(prefix); });
    return names;
}

// Best effort: nothing is reported, so an entry that is held, read-only or a link is left as it
// is.
void remove_unless_held(const HeldFolder &folder, const QString &name)
{
    // refused while a running copy holds the file: it shares no deleting
    const Opened file(handle_of(folder), name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                      FILE_NON_DIRECTORY_FILE);
    if (file.ok() && !is_reparse_point(file.handle()))
        delete_on_close(file.handle());
}

void remove_folder_if_empty(const HeldFolder &parent, const QString &name)
{
    // refused for a folder that is not empty
    const Opened folder(handle_of(parent), name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                        FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT);
    if (folder.ok() && !is_reparse_point(folder.handle()))
        delete_on_close(folder.handle());
}

HeldFile open_file_inside(const HeldFolder &folder, const QString &name)
{
    Opened file(handle_of(folder), name, GENERIC_READ, SHARE_ALL, FILE_OPEN, FILE_NON_DIRECTORY_FILE);
    if (!file.ok() || is_reparse_point(file.handle()))
        return {};
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.handle()), _O_RDONLY | _O_BINARY);
    // Without a descriptor, `file` still owns the handle and closes it, and the caller gets an
    // empty HeldFile.
    if (descriptor >= 0)
        file.release();
    return HeldFile(descriptor);
}

// May write less than asked, so the caller has to go on from the returned count: of 3221225472
// bytes, one call passes on at most 2147483647. A failure gives -1.
qint64 write_file(const HeldFile &file, const char *data, qint64 size)
{
    // the C runtime writes at most INT_MAX bytes at a time
    return _write(file.descriptor(), data, static_cast<unsigned>(std::min<qint64>(size, INT_MAX)));
}

qint64 read_file(const HeldFile &file, char *buffer, qint64 capacity)
{
    // the C runtime reads at most INT_MAX bytes at a time
    return _read(file.descriptor(), buffer, static_cast<unsigned>(std::min<qint64>(capacity, INT_MAX)));
}

void start_write_out(const HeldFile &file, std::uint64_t)
{
    // file data and names to the disk without waiting for its cache; the
    // one full flush before the commit waits for it all
    if (const FlushBuffersEx flush = flush_buffers_ex()) {
        IO_STATUS_BLOCK io{};
        // The status is dropped, as this only starts the writing early; flush_file is the call
        // that reports a failure.
        flush(handle_of(file), FLUSH_WITHOUT_SYNC, nullptr, 0, &io);
    }
}

std::error_code move_inside(const HeldFolder &folder, const QString &from, const QString &to)
{
    return move_file(handle_of(folder), from, to, false);
}

std::error_code move_over_inside(const HeldFolder &folder, const QString &from, const QString &to)
{
    return move_file(handle_of(folder), from, to, true);
}

// Deletes whatever file has the name; delete_proven_inside checks the identity first. A missing
// name is an error here.
std::error_code delete_inside(const HeldFolder &folder, const QString &name)
{
    const Opened file(handle_of(folder), name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                      FILE_NON_DIRECTORY_FILE);
    if (!file.ok())
        return status_error(file.status());
    if (!delete_on_close(file.handle()))
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
}

// Three outcomes: an open file; an empty one with `busy` set and no error; or an empty one with an
// error and `busy` false. A file left from before is opened with its content, as FILE_OPEN_IF does
// not empty it.
HeldFile open_owned_file(const HeldFolder &folder, const QString &name, bool &busy, std::error_code &error)
{
    busy = false;
    error.clear();
    // shared with nobody: a second install finds it busy until this one
    // closes it, or ends in any way
    Opened file(handle_of(folder), name, GENERIC_READ | GENERIC_WRITE | DELETE | READ_CONTROL, 0, FILE_OPEN_IF,
                FILE_NON_DIRECTORY_FILE);
    if (!file.ok()) {
        error = status_error(file.status());
        busy = held_by_another_program(error);
        if (busy)
            error.clear();
        return {};
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file.handle()), _O_RDWR | _O_BINARY);
    if (descriptor < 0) {
        error = {errno, std::generic_category()};
        return {};
    }
    file.release();
    return HeldFile(descriptor);
}

void delete_owned_file(HeldFile file, const HeldFolder &, const QString &)
{
    delete_on_close(handle_of(file));
}

std::optional<FileIdentity> identity_of_file(const HeldFile &file)
{
    return identity_of_handle(handle_of(file));
}

std::optional<FileIdentity> identity_inside(const HeldFolder &folder, const QString &name)
{
    const Opened entry(handle_of(folder), name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                       FILE_OPEN_FOR_BACKUP_INTENT);
    if (!entry.ok())
        return std::nullopt;
    return identity_of_handle(entry.handle());
}

std::error_code move_proven_inside(const HeldFolder &folder, const QString &from, const FileIdentity &identity,
                                   const QString &to, bool replace)
{
    return move_file(handle_of(folder), from, to, replace, &identity);
}

std::error_code delete_proven_inside(const HeldFolder &folder, const QString &name, const FileIdentity &identity)
{
    const Opened file(handle_of(folder), name, DELETE | FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                      FILE_NON_DIRECTORY_FILE);
    if (const std::error_code error = prove(file, identity))
        return error;
    if (!delete_on_close(file.handle()))
        return {static_cast<int>(GetLastError()), std::system_category()};
    return {};
}

Standing standing_inside(const HeldFolder &folder, const QString &name)
{
    return standing_of(attributes_inside(handle_of(folder), name));
}

EntryFacts facts_inside(const HeldFolder &folder, const QString &name)
{
    const Opened entry(handle_of(folder), name, FILE_READ_ATTRIBUTES, SHARE_ALL, FILE_OPEN,
                       FILE_OPEN_FOR_BACKUP_INTENT);
    BY_HANDLE_FILE_INFORMATION information;
    // One query answers for standing, size and identity, so the three describe the same entry. A
    // failure gives default facts, not an error.
    if (!entry.ok() || !GetFileInformationByHandle(entry.handle(), &information))
        return {};
    EntryFacts facts;
    facts.standing = standing_of(information.dwFileAttributes);
    facts.size = (std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    facts.identity = identity_of(information);
    return facts;
}

LookedEntry look_inside(const HeldFolder &folder, const QString &name)
{
    return {facts_inside(folder, name), {}};
}

std::optional<std::vector<std::pair<QString, EntryFacts>>> listed_facts(const HeldFolder &folder)
{
    // the entries lie on the folder's volume: one standing there that is
    // another volume's root is a reparse point
    BY_HANDLE_FILE_INFORMATION own;
    // Listed entries carry a file id but no volume number; the folder's own is added, so that
    // their identities compare with those identity_of builds from an open handle.
    if (!GetFileInformationByHandle(handle_of(folder), &own))
        return std::nullopt;
    std::vector<std::pair<QString, EntryFacts>> entries;
    // 64-bit units keep every entry's fields aligned
    std::vector<std::uint64_t> buffer(LISTING_BYTES / sizeof(std::uint64_t));
    // The handle keeps its place in the listing between calls, so the first one restarts it;
    // otherwise a second listing through the same held folder would begin where the last one
    // ended.
    FILE_INFO_BY_HANDLE_CLASS kind = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(handle_of(folder), kind, buffer.data(), LISTING_BYTES)) {
            // The one failure that means the listing is complete. After any other the entries so
            // far are dropped, as a partial list would look like a whole one.
            if (GetLastError() == ERROR_NO_MORE_FILES)
                return entries;
            return std::nullopt;
        }
        kind = FileIdBothDirectoryInfo;
        const auto *bytes = reinterpret_cast<const unsigned char *>(buffer.data());
        for (;;) {
            const auto *entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(bytes);
            const QString name = QString::fromWCharArray(
                entry->FileName, static_cast<qsizetype>(entry->FileNameLength / sizeof(wchar_t)));
            if (name != u"." && name != u"..") {
                EntryFacts facts;
                facts.standing = standing_of(entry->FileAttributes);
                facts.size = static_cast<std::uint64_t>(entry->EndOfFile.QuadPart);
                facts.identity = FileIdentity{own.dwVolumeSerialNumber,
                                              static_cast<std::uint64_t>(entry->FileId.QuadPart)};
                entries.emplace_back(name, facts);
            }
            // Offsets count from the current entry, not from the buffer's start; 0 marks the last
            // entry in this buffer, and the outer loop then asks for more.
            if (entry->NextEntryOffset == 0)
                break;
            bytes += entry->NextEntryOffset;
        }
    }
}

std::optional<FileFacts> facts_of_file(const HeldFile &file)
{
    const HANDLE handle = handle_of(file);
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    FileFacts facts;
    facts.regular = !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        && GetFileType(handle) == FILE_TYPE_DISK;
    facts.links = information.nNumberOfLinks;
    facts.size = (std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor_of_owner = nullptr;
    // Reading the owner needs READ_CONTROL, which open_owned_file asks for. `owner` points into
    // the descriptor Windows allocates, so it is used before LocalFree. When this fails, the owner
    // fields keep their defaults.
    if (GetSecurityInfo(handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor_of_owner)
        == ERROR_SUCCESS) {
        // The group is accepted beside the user because Windows can make Administrators, not the
        // user, the owner of files an elevated process creates.
        facts.trusted_owner = is_token_user(owner) || same_sid(owner, WinBuiltinAdministratorsSid)
            || same_sid(owner, WinLocalSystemSid);
        facts.owner = account_name(owner);
        LocalFree(descriptor_of_owner);
    }
    return facts;
}

// Tries out whether a file can be made here; a name already taken is a failure too. `file` closes
// its handle on return, so success leaves nothing behind.
std::error_code probe_new_file(const HeldFolder &folder, const QString &name)
{
    // the system deletes it with its last handle, also when the process dies
    const Opened file(handle_of(folder), name, GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                      FILE_NON_DIRECTORY_FILE | FILE_DELETE_ON_CLOSE);
    return file.ok() ? std::error_code() : status_error(file.status());
}

// Needs a file opened for writing: FlushFileBuffers refuses a handle that can only read.
std::error_code flush_file(const HeldFile &file)
{
    if (FlushFileBuffers(handle_of(file)))
        return {};
    return {static_cast<int>(GetLastError()), std::system_category()};
}

// Flushing one file of NTFS also writes its log out and flushes the disk's
// cache: with every staged file already written out, that is the whole copy.
std::error_code flush_file_system(const HeldFile &file)
{
    return flush_file(file);
}

// Counts the bytes this user may still use, which a quota can make fewer than the volume has free.
std::optional<std::uint64_t> free_space(const HeldFolder &folder)
{
    const QString path = final_path_of_handle(folder.native());
    ULARGE_INTEGER available{};
    if (path.isEmpty() || !GetDiskFreeSpaceExW(system_path(path).c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    return available.QuadPart;
}

qsizetype most_held_folders()
{
    return 4096;
}

} // namespace qvn
