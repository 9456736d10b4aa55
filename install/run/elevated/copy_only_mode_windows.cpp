#include "copy_only_mode.h"

#include "channel_message.h"
#include "channel_pipe_windows.h"
#include "install_from_zip.h"
#include "qvn_error.h"
#include "system_failure.h"

#include <QDir>

#include <windows.h>
#include <tlhelp32.h>

#include <mutex>
#include <thread>
#include <variant>

namespace qvn {

namespace {

constexpr int REFUSED = 2;
constexpr DWORD READ_BYTES = 4096;
// the window connects as soon as it sees the channel; one that never does is gone
constexpr DWORD CONNECT_WAIT_MS = 60000;

DWORD parent_process_id()
{
    const OwnedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId())
            return entry.th32ParentProcessID;
    }
    return 0;
}

// Until `stop` is set: a cancel from the window, and anything else from it,
// a refused message or a closed channel, all stop the copy.
void read_cancel(HANDLE pipe, HANDLE stop, std::atomic<bool> &cancel)
{
    const OwnedHandle read_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    MessageReader reader;
    char buffer[READ_BYTES];
    while (read_done) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = read_done.get();
        if (!ReadFile(pipe, buffer, READ_BYTES, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
            break;
        const HANDLE waits[] = {read_done.get(), stop};
        DWORD got = 0;
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(pipe, &overlapped);
            GetOverlappedResult(pipe, &overlapped, &got, TRUE);
            return;
        }
        if (!GetOverlappedResult(pipe, &overlapped, &got, FALSE) || !reader.append(QByteArrayView(buffer, got)))
            break;
        for (const ChannelMessage &message : reader.take()) {
            cancel = true;
            if (!std::holds_alternative<CancelRequest>(message))
                return;
        }
    }
    cancel = true;
}

// The end of an overlapped call on the pipe; one the window does not see
// through, by ending or keeping silent, is cancelled.
bool end_of(HANDLE pipe, OVERLAPPED &overlapped, HANDLE window, DWORD &transferred)
{
    const HANDLE waits[] = {overlapped.hEvent, window};
    if (WaitForMultipleObjects(2, waits, FALSE, CONNECT_WAIT_MS) != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &overlapped);
        GetOverlappedResult(pipe, &overlapped, &transferred, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &overlapped, &transferred, FALSE);
}

// Waits for the window to connect, as long as it lives.
bool wait_for_window(HANDLE pipe, HANDLE window)
{
    const OwnedHandle connected(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!connected)
        return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = connected.get();
    if (ConnectNamedPipe(pipe, &overlapped))
        return true;
    const DWORD code = GetLastError();
    if (code == ERROR_PIPE_CONNECTED)
        return true;
    if (code != ERROR_IO_PENDING)
        return false;
    DWORD unused = 0;
    return end_of(pipe, overlapped, window, unused);
}

// The window's first message must be the begin; a cancel may follow it at
// once.
bool read_begin(HANDLE pipe, HANDLE window, std::atomic<bool> &cancel)
{
    const OwnedHandle read_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!read_done)
        return false;
    MessageReader reader;
    char buffer[READ_BYTES];
    QList<ChannelMessage> messages;
    while (messages.isEmpty()) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = read_done.get();
        if (!ReadFile(pipe, buffer, READ_BYTES, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
            return false;
        DWORD got = 0;
        if (!end_of(pipe, overlapped, window, got) || !reader.append(QByteArrayView(buffer, got)))
            return false;
        messages = reader.take();
    }
    if (!std::holds_alternative<BeginCopy>(messages.first()))
        return false;
    for (qsizetype i = 1; i < messages.size(); ++i) {
        if (!std::holds_alternative<CancelRequest>(messages.at(i)))
            return false;
        cancel = true;
    }
    return true;
}

// While it lives, this thread acts as the window's user: what it opens, it
// opens with that user's rights. A copy that cannot act as the window's user
// opens nothing.
class AsWindowUser {
public:
    explicit AsWindowUser(HANDLE pipe)
    {
        if (!ImpersonateNamedPipeClient(pipe)) {
            const std::error_code error(int(GetLastError()), std::system_category());
            throw QvnError(FailureKind::AccessDenied, {},
                           QStringLiteral("The copy with administrator rights could not open the archive with the "
                                          "rights of the user who asked: %1")
                               .arg(system_text(error)),
                           error);
        }
    }
    ~AsWindowUser()
    {
        // going on with the window's rights, or with unknown ones, is no copy
        if (!RevertToSelf())
            TerminateProcess(GetCurrentProcess(), REFUSED);
    }
    AsWindowUser(const AsWindowUser &) = delete;
    AsWindowUser &operator=(const AsWindowUser &) = delete;
};

} // namespace

int run_copy_only(const CopyOnlyRequest &request)
{
    if (!is_channel_name(request.channel))
        return REFUSED;
    // only the window that started this copy may direct it, and the archive
    // is opened with that window's rights
    const DWORD parent_id = parent_process_id();
    const OwnedHandle parent(parent_id ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, parent_id)
                                       : nullptr);
    if (!parent)
        return REFUSED;
    const OwnedHandle pipe = create_channel_server(request.channel, process_user_sid(parent.get()));
    ULONG client = 0;
    if (!pipe || !wait_for_window(pipe.get(), parent.get()) || !GetNamedPipeClientProcessId(pipe.get(), &client)
        || client != parent_id)
        return REFUSED;
    std::atomic<bool> cancel = false;
    if (!read_begin(pipe.get(), parent.get(), cancel))
        return REFUSED;

    const OwnedHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop)
        return REFUSED;
    std::thread reader(read_cancel, pipe.get(), stop.get(), std::ref(cancel));
    std::mutex writing;
    const auto send = [&](const ChannelMessage &message) {
        const std::lock_guard lock(writing);
        write_to_pipe(pipe.get(), encode_message(message));
    };
    const auto open_as_window = [&]() -> std::unique_ptr<ZipArchive> {
        const AsWindowUser as_window(pipe.get());
        return open_archive_for_install(QDir::fromNativeSeparators(request.archive));
    };
    const InstallOutcome outcome = copy_for_window(open_as_window, request.library,
                                                   [&send](const CopyProgress &copied) { send(copied); }, cancel);
    std::visit([&send](const auto &ended) { send(ended); }, outcome);
    // the window reads the outcome before the channel closes
    FlushFileBuffers(pipe.get());
    SetEvent(stop.get());
    reader.join();
    return 0;
}

} // namespace qvn
