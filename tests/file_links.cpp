/*
 * Makes junctions and symbolic links for tests and reports a failure as text. On Windows
 * make_folder_link fills a reparse buffer by hand to turn a new folder into a junction, while
 * make_file_link asks the system for a symbolic link and checks that one appeared.
 * make_folder_link_any_way tries make_folder_link first and, when that fails under Wine, runs the
 * host's ln and polls for the link. That second try relies on make_junction removing its own empty
 * folder after a failure.
 */
#include "file_links.h"

#include <QDir>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>
#endif

namespace {

#ifdef Q_OS_WIN

// The mount-point form of REPARSE_DATA_BUFFER, which MinGW's headers lack.
struct MountPointReparseBuffer {
    // The 8 bytes from tag to reserved are the header that data_length leaves out; the four fields
    // after them are counted.
    DWORD tag;
    WORD data_length;
    WORD reserved;
    // Offsets and lengths are in bytes, and offsets count from the end of this struct, where the
    // names begin.
    WORD substitute_name_offset;
    WORD substitute_name_length;
    WORD print_name_offset;
    WORD print_name_length;
};

QString system_error_text(DWORD code)
{
    return qt_error_string(static_cast<int>(code));
}

QString make_junction(const QString &target, const QString &link)
{
    const std::wstring print_name = QDir::toNativeSeparators(QDir::cleanPath(target)).toStdWString();
    const std::wstring substitute_name = L"\\??\\" + print_name;
    // A junction is an empty folder that carries a reparse point, so the folder comes first; this
    // fails if something already stands at link.
    if (!CreateDirectoryW(QDir::toNativeSeparators(link).toStdWString().c_str(), nullptr))
        return QStringLiteral("cannot make the folder for a junction: ") + system_error_text(GetLastError());

    // Lengths leave out the terminating nulls, but the buffer has room for both. For C:\a the
    // print name takes 8 bytes and the substitute name 16, so names_bytes is 16 + 2 + 8 + 2 = 28
    // and the print name starts at offset 18.
    const WORD substitute_bytes = static_cast<WORD>(substitute_name.size() * sizeof(wchar_t));
    const WORD print_bytes = static_cast<WORD>(print_name.size() * sizeof(wchar_t));
    const std::size_t names_bytes = substitute_bytes + sizeof(wchar_t) + print_bytes + sizeof(wchar_t);
    std::vector<char> buffer(sizeof(MountPointReparseBuffer) + names_bytes, 0);
    auto *header = reinterpret_cast<MountPointReparseBuffer *>(buffer.data());
    header->tag = IO_REPARSE_TAG_MOUNT_POINT;
    // The 8 is the four offset and length fields; with 28 bytes of names this is 36, in a buffer
    // of 44.
    header->data_length = static_cast<WORD>(8 + names_bytes);
    header->substitute_name_length = substitute_bytes;
    header->print_name_offset = static_cast<WORD>(substitute_bytes + sizeof(wchar_t));
    header->print_name_length = print_bytes;
    char *names = buffer.data() + sizeof(MountPointReparseBuffer);
    std::memcpy(names, substitute_name.c_str(), substitute_bytes);
    std::memcpy(names + header->print_name_offset, print_name.c_str(), print_bytes);

    // Backup semantics are required to open a folder at all, and the reparse flag opens the folder
    // itself instead of following it.
    const HANDLE handle = CreateFileW(QDir::toNativeSeparators(link).toStdWString().c_str(), GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return QStringLiteral("cannot open the folder for a junction: ") + system_error_text(GetLastError());
    DWORD returned = 0;
    const BOOL made = DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, buffer.data(),
                                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
    // Read before CloseHandle, which may overwrite the last error.
    const DWORD code = GetLastError();
    CloseHandle(handle);
    if (made)
        return QString();
    // Leaves nothing at link: a folder left here would make ln put its link inside it, and the
    // wait in make_folder_link_any_way would end at once.
    RemoveDirectoryW(QDir::toNativeSeparators(link).toStdWString().c_str());
    return QStringLiteral("junctions cannot be made here (Wine 8 does not support FSCTL_SET_REPARSE_POINT): ")
        + system_error_text(code);
}

#endif

} // namespace

QString make_folder_link(const QString &target, const QString &link)
{
#ifdef Q_OS_WIN
    return make_junction(target, link);
#else
    std::error_code error;
    // The overload with an error_code reports a refusal there instead of throwing, so the caller
    // gets a text.
    std::filesystem::create_directory_symlink(target.toStdU16String(), link.toStdU16String(), error);
    return error ? QStringLiteral("symbolic links cannot be made here: ") + QString::fromStdString(error.message())
                 : QString();
#endif
}

QString make_file_link(const QString &target, const QString &link)
{
#ifdef Q_OS_WIN
    // libstdc++ has no symbolic links on Windows; Wine 8 answers success
    // without making one, so look for it afterwards
    const BOOL made = CreateSymbolicLinkW(QDir::toNativeSeparators(link).toStdWString().c_str(),
                                          QDir::toNativeSeparators(target).toStdWString().c_str(),
                                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Gives the attributes of the link itself, not of its target, so the reparse bit tells a link
    // from a plain file.
    const DWORD attributes = GetFileAttributesW(QDir::toNativeSeparators(link).toStdWString().c_str());
    // INVALID_FILE_ATTRIBUTES has all its bits set, so the reparse test alone would also pass when
    // nothing is there.
    if (made && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return QString();
    return QStringLiteral("symbolic links cannot be made here (Developer Mode or an administrator is needed on "
                          "Windows; Wine 8 does not make them)");
#else
    std::error_code error;
    std::filesystem::create_symlink(target.toStdU16String(), link.toStdU16String(), error);
    return error ? QStringLiteral("symbolic links cannot be made here: ") + QString::fromStdString(error.message())
                 : QString();
#endif
}

#ifdef Q_OS_WIN
namespace {

// Wine's own name for a Windows path on the host; empty outside Wine.
QString host_path(const QString &path)
{
    using UnixName = char *(CDECL *)(LPCWSTR);
    const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    const auto unix_name = kernel ? reinterpret_cast<UnixName>(
                                      reinterpret_cast<void (*)()>(GetProcAddress(kernel, "wine_get_unix_file_name")))
                                  : nullptr;
    char *name = unix_name ? unix_name(QDir::toNativeSeparators(path).toStdWString().c_str()) : nullptr;
    if (!name)
        return {};
    const QString found = QString::fromLocal8Bit(name);
    // The name was allocated on the process heap for the caller to free; found already holds its
    // own copy.
    HeapFree(GetProcessHeap(), 0, name);
    return found;
}

} // namespace
#endif

QString make_folder_link_any_way(const QString &target, const QString &link)
{
    const QString made = make_folder_link(target, link);
#ifdef Q_OS_WIN
    // From here on, made holds the reason the junction failed, and the later failures append to
    // it.
    if (made.isEmpty())
        return made;
    // Wine starts the host's programs, and Wine's file calls follow the
    // symbolic links they make as Windows follows a junction
    const QString host_target = host_path(target);
    const QString host_link = host_path(link);
    // Outside Wine there is no ln to fall back on, so the junction's own reason stands.
    if (host_target.isEmpty() || host_link.isEmpty())
        return made;
    // a host program started from Wine has no handle to wait on: wait for
    // the link to show
    std::wstring command = (QStringLiteral("Z:\\bin\\ln -s \"") + host_target + QStringLiteral("\" \"") + host_link
                            + u'"').toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into its command line, hence the mutable std::wstring and data().
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return made + QStringLiteral("; nor could the host system's ln be started");
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    // At most 500 waits of 10 ms, about 5 seconds, ending as soon as the link shows.
    for (int tries = 0; tries < 500 && GetFileAttributesW(QDir::toNativeSeparators(link).toStdWString().c_str())
                                           == INVALID_FILE_ATTRIBUTES;
         ++tries)
        Sleep(10);
    // Asked again because the loop ends both when the link shows and when the tries run out.
    if (GetFileAttributesW(QDir::toNativeSeparators(link).toStdWString().c_str()) == INVALID_FILE_ATTRIBUTES)
        return made + QStringLiteral("; nor could the host system's ln make a symbolic link");
    return QString();
#else
    return made;
#endif
}
