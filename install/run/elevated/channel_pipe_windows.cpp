/*
 * Creates and opens the two ends of the named pipe between the window and its elevated copy, and
 * writes to it. The user's SID, read from a process token, goes into the pipe's access list, so it
 * has to be known before the server end is created. Failures come back as an empty string, an
 * empty handle or false.
 */
#include "channel_pipe_windows.h"

#include <sddl.h>

namespace qvn {

namespace {

constexpr DWORD PIPE_BUFFER_BYTES = 64 * 1024;

// The window's user, the administrators (an administrator other than the
// user may answer Windows' question) and the system; not everyone's read
// access that a pipe gets by default.
QString channel_access(const QString &client_user_sid)
{
    // Without a user there is no access list, and create_channel_server then makes no pipe rather
    // than one with default access.
    if (client_user_sid.isEmpty())
        return {};
    // "P" keeps inherited entries out, and each entry grants full access: to the given user, to
    // the administrators (BA) and to the system (SY).
    return QStringLiteral("D:P(A;;GA;;;%1)(A;;GA;;;BA)(A;;GA;;;SY)").arg(client_user_sid);
}

} // namespace

QString process_user_sid(HANDLE process)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return {};
    const OwnedHandle owned(token);
    DWORD size = 0;
    // The first call only asks for the size; it fails by design and its result is ignored.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    QByteArray user(qsizetype(size), '\0');
    wchar_t *sid = nullptr;
    if (size == 0 || !GetTokenInformation(token, TokenUser, user.data(), size, &size)
        || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, &sid))
        return {};
    const QString text = QString::fromWCharArray(sid);
    LocalFree(sid);
    return text;
}

OwnedHandle create_channel_server(const QString &name, const QString &client_user_sid)
{
    const QString access = channel_access(client_user_sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (access.isEmpty()
        || !ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<const wchar_t *>(access.utf16()),
                                                                 SDDL_REVISION_1, &descriptor, nullptr))
        return OwnedHandle();
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    const HANDLE pipe = CreateNamedPipeW(reinterpret_cast<const wchar_t *>(name.utf16()),
                                         PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                         PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                         1, PIPE_BUFFER_BYTES, PIPE_BUFFER_BYTES, 0, &attributes);
    // Saved because LocalFree may change it, so the caller can still learn why the pipe was not
    // created.
    const DWORD error = GetLastError();
    LocalFree(descriptor);
    SetLastError(error);
    return OwnedHandle(pipe);
}

OwnedHandle open_channel_client(const QString &name)
{
    return OwnedHandle(CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ | GENERIC_WRITE,
                                   0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IMPERSONATION, nullptr));
}

bool write_to_pipe(HANDLE pipe, const QByteArray &bytes)
{
    // An event of its own keeps this wait apart from other overlapped work on the same pipe, such
    // as a pending read.
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    if (!WriteFile(pipe, bytes.constData(), DWORD(bytes.size()), nullptr, &overlapped)
        && GetLastError() != ERROR_IO_PENDING)
        return false;
    DWORD written = 0;
    // Waits until the write has ended, since the system uses `overlapped` and `bytes` until then.
    return GetOverlappedResult(pipe, &overlapped, &written, TRUE) && written == DWORD(bytes.size());
}

} // namespace qvn
