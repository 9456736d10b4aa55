#include "copy_only_mode.h"

#include "channel_message.h"
#include "channel_pipe_windows.h"

#include <windows.h>
#include <tlhelp32.h>

#include <mutex>
#include <thread>
#include <variant>

namespace qvn {

namespace {

constexpr int REFUSED = 2;
constexpr DWORD READ_BYTES = 4096;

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

} // namespace

int run_copy_only(const CopyOnlyRequest &request)
{
    if (!is_channel_name(request.channel))
        return REFUSED;
    const OwnedHandle pipe = open_channel_client(request.channel);
    // only the window that started this copy may direct it
    ULONG server = 0;
    if (!pipe || !GetNamedPipeServerProcessId(pipe.get(), &server) || server != parent_process_id())
        return REFUSED;

    const OwnedHandle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!stop)
        return REFUSED;
    std::atomic<bool> cancel = false;
    std::thread reader(read_cancel, pipe.get(), stop.get(), std::ref(cancel));
    std::mutex writing;
    const auto send = [&](const ChannelMessage &message) {
        const std::lock_guard lock(writing);
        write_to_pipe(pipe.get(), encode_message(message));
    };
    const InstallOutcome outcome =
        copy_for_window(request, [&send](const CopyProgress &copied) { send(copied); }, cancel);
    std::visit([&send](const auto &ended) { send(ended); }, outcome);
    // the window reads the outcome before the channel closes
    FlushFileBuffers(pipe.get());
    SetEvent(stop.get());
    reader.join();
    return 0;
}

} // namespace qvn
