#include "channel_pipe_windows.h"

namespace qvn {

namespace {

constexpr DWORD PIPE_BUFFER_BYTES = 64 * 1024;

} // namespace

OwnedHandle create_channel_server(const QString &name)
{
    return OwnedHandle(CreateNamedPipeW(reinterpret_cast<const wchar_t *>(name.utf16()),
                                        PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
                                        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                                        1, PIPE_BUFFER_BYTES, PIPE_BUFFER_BYTES, 0, nullptr));
}

OwnedHandle open_channel_client(const QString &name)
{
    return OwnedHandle(CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ | GENERIC_WRITE,
                                   0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
}

bool write_to_pipe(HANDLE pipe, const QByteArray &bytes)
{
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!done)
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.get();
    if (!WriteFile(pipe, bytes.constData(), DWORD(bytes.size()), nullptr, &overlapped)
        && GetLastError() != ERROR_IO_PENDING)
        return false;
    DWORD written = 0;
    return GetOverlappedResult(pipe, &overlapped, &written, TRUE) && written == DWORD(bytes.size());
}

} // namespace qvn
