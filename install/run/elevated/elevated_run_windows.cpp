/*
 * Starts a second process through the shell and talks to it over a named pipe, on a thread of the
 * run's own. That thread checks the library, starts the copy, connects, makes sure who answers,
 * sends the begin and then reads messages until one is an outcome. Progress and outcome are queued
 * back to the thread of the run object, which joins the worker before it emits `ended`. A cancel
 * only sets an event, which the worker turns into a message.
 */
#include "elevated_run.h"

#include "channel_message.h"
#include "channel_pipe_windows.h"
#include "copy_only_mode.h"
#include "elevated_library.h"
#include "elevation.h"
#include "system_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

namespace qvn {

namespace {

constexpr DWORD READ_BYTES = 64 * 1024;
// how often the window looks for the channel of the copy it started
constexpr DWORD CONNECT_STEP_MS = 20;

using ProgressSink = std::function<void(const CopyProgress &)>;

Failure system_failure(DWORD code, const QString &subject, const QString &what)
{
    const std::error_code error(int(code), std::system_category());
    return Failure{failure_kind_of(error), subject, error, {}, what + u' ' + system_text(error)};
}

// Nothing came back from the copy; the journal of an install it had begun
// is still in the library.
Failure copy_lost(const QString &library)
{
    return Failure{FailureKind::Unexpected, QDir::toNativeSeparators(library), {}, {},
                   QStringLiteral("The copy with administrator rights stopped without saying how it went. "
                                  "If it had begun to change the library, the next install into it "
                                  "undoes that first.")};
}

Failure copy_refused(const QString &library)
{
    return Failure{FailureKind::Unexpected, QDir::toNativeSeparators(library), {}, {},
                   QStringLiteral("The copy with administrator rights was answered by another program, or "
                                  "sent what it never sends, so it was stopped.")};
}

// The started copy, or why there is none. Blocks while Windows asks the user.
std::variant<HANDLE, Failure> start_copy(const CopyOnlyRequest &request, quintptr owner_window,
                                         const ElevationHooks &hooks)
{
    // Sorted as a real failure of ShellExecuteExW is below: ERROR_CANCELLED becomes
    // RightsNotGiven, any other code a system failure.
    if (hooks.refuse_start) {
        const std::error_code error = hooks.refuse_start;
        if (error.value() == ERROR_CANCELLED)
            return Failure{FailureKind::RightsNotGiven, {}, error, {}, system_text(error)};
        return system_failure(DWORD(error.value()), {}, QStringLiteral("The copy could not be started:"));
    }
    const QString program =
        QDir::toNativeSeparators(hooks.program.isEmpty() ? QCoreApplication::applicationFilePath() : hooks.program);
    const QString verb = hooks.verb.isEmpty() ? QStringLiteral("runas") : hooks.verb;
    // `info` keeps bare pointers into `verb`, `program` and `parameters`, so all three must live
    // until ShellExecuteExW returns.
    const QString parameters = copy_only_parameters(request);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // NOCLOSEPROCESS yields the process handle the rest of the run depends on, NOASYNC finishes
    // the start before the call returns, as this thread runs no message loop, and NO_UI leaves the
    // reporting of errors to the returned Failure.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = reinterpret_cast<HWND>(owner_window);
    info.lpVerb = reinterpret_cast<const wchar_t *>(verb.utf16());
    info.lpFile = reinterpret_cast<const wchar_t *>(program.utf16());
    info.lpParameters = reinterpret_cast<const wchar_t *>(parameters.utf16());
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info)) {
        const DWORD code = GetLastError();
        if (code == ERROR_CANCELLED) {
            const std::error_code error(int(code), std::system_category());
            return Failure{FailureKind::RightsNotGiven, {}, error, {}, system_text(error)};
        }
        return system_failure(code, program, QStringLiteral("The copy could not be started:"));
    }
    // The shell can report success without giving a process handle; there would then be nothing to
    // watch or to compare with the pipe's server.
    if (!info.hProcess)
        return system_failure(ERROR_INVALID_HANDLE, program, QStringLiteral("The copy could not be started:"));
    if (hooks.started)
        hooks.started(quint32(GetProcessId(info.hProcess)));
    return info.hProcess;
}

// Connects to the channel the started copy makes, as soon as it is there.
// A cancel asked for meanwhile is remembered: the copy hears of it once
// connected.
OwnedHandle connect_to_copy(const QString &channel, HANDLE process, HANDLE cancel_event, bool &cancel_asked)
{
    for (;;) {
        OwnedHandle pipe = open_channel_client(channel);
        if (pipe)
            return pipe;
        // Read before another call can replace it. The two codes let through mean that the pipe
        // does not exist yet or has no free instance, so trying again makes sense.
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PIPE_BUSY)
            return OwnedHandle();
        const HANDLE waits[] = {process, cancel_event};
        // Once a cancel is noted only the process is waited for; a further cancel stays set in the
        // event until the read loop takes it. A timeout means another try, and the end of the
        // process gives up.
        const DWORD woke = WaitForMultipleObjects(cancel_asked ? 1 : 2, waits, FALSE, CONNECT_STEP_MS);
        if (woke == WAIT_OBJECT_0 + 1)
            cancel_asked = true;
        else if (woke != WAIT_TIMEOUT)
            return OwnedHandle();
    }
}

// Everything from starting the copy to its outcome, on the run's
// own thread.
InstallOutcome talk_to_copy(const QString &zip_path, const QString &library, quintptr owner_window,
                            const ElevationHooks &hooks, HANDLE cancel_event, const ProgressSink &progress)
{
    // a library the copy would refuse is said so before Windows asks
    if (const std::optional<Failure> refused = elevated_library_refusal(library))
        return *refused;
    const CopyOnlyRequest request{zip_path, library, new_channel_name()};
    std::variant<HANDLE, Failure> started = start_copy(request, owner_window, hooks);
    if (const auto *failure = std::get_if<Failure>(&started))
        return *failure;
    // Held until the talk is over: while a handle is open Windows does not reuse the process id,
    // so the comparison with the pipe's server below stays meaningful.
    const OwnedHandle process(std::get<HANDLE>(started));

    bool cancel_asked = false;
    const OwnedHandle pipe = connect_to_copy(request.channel, process.get(), cancel_event, cancel_asked);
    if (!pipe)
        return copy_lost(library);
    // the name is unguessable, but only the process started here is heard
    ULONG server = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &server) || server != GetProcessId(process.get()))
        return copy_refused(library);
    // The begin must go first, as read_begin in the copy refuses any other first message; a cancel
    // noted while connecting may follow directly.
    if (!write_to_pipe(pipe.get(), encode_message(BeginCopy{}))
        || (cancel_asked && !write_to_pipe(pipe.get(), encode_message(CancelRequest{}))))
        return copy_lost(library);

    // Manual-reset, yet one event serves all the reads, because ReadFile clears it as each read
    // starts.
    const OwnedHandle read_done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!read_done)
        return copy_lost(library);
    MessageReader reader;
    QByteArray buffer(READ_BYTES, Qt::Uninitialized);
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = read_done.get();
        if (!ReadFile(pipe.get(), buffer.data(), READ_BYTES, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
            return copy_lost(library);
        const HANDLE waits[] = {read_done.get(), cancel_event};
        // A cancel sends its message and goes back to waiting for the same pending read, whose
        // buffer and OVERLAPPED must stay in place. With both signalled the lower index wins, so
        // the data is handled first and the cancel in the next round.
        while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1)
            write_to_pipe(pipe.get(), encode_message(CancelRequest{}));
        DWORD got = 0;
        // The process itself is not watched here: when the copy ends, its side of the pipe closes
        // and the read fails.
        if (!GetOverlappedResult(pipe.get(), &overlapped, &got, FALSE))
            return copy_lost(library);
        if (!reader.append(QByteArrayView(buffer.constData(), got)))
            return copy_refused(library);
        // The first outcome ends the talk and drops whatever follows it. A begin or cancel coming
        // from the copy is the wrong way round and counts as refused.
        for (const ChannelMessage &message : reader.take()) {
            if (const auto *copied = std::get_if<CopyProgress>(&message))
                progress(*copied);
            else if (const auto *report = std::get_if<InstallReport>(&message))
                return *report;
            else if (const auto *failure = std::get_if<Failure>(&message))
                return *failure;
            else
                return copy_refused(library);
        }
    }
}

} // namespace

// Shared with the worker without a lock: it only reads the const fields and the event handle,
// while `thread` is touched by the run object's methods alone.
struct ElevatedRun::Channel {
    const QString zip_path;
    const InstallTarget target;
    const quintptr owner_window;
    const ElevationHooks hooks;
    // auto-reset: each cancel sends one request
    OwnedHandle cancel_event{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    // Null before start() and again after end(), which tells the destructor whether there is a
    // worker to wait for.
    QThread *thread = nullptr;
};

ElevatedRun::ElevatedRun(QString zip_path, InstallTarget target, quintptr owner_window, QObject *parent,
                         ElevationHooks hooks)
    : InstallJob(parent),
      m_channel(new Channel{std::move(zip_path), std::move(target), owner_window, std::move(hooks)})
{
}

// Blocks until the worker is done, which includes the user's answer if Windows is still asking.
// The outcome queued meanwhile is not delivered, so no `ended` follows.
ElevatedRun::~ElevatedRun()
{
    if (m_channel->thread) {
        cancel();
        m_channel->thread->wait();
    }
}

void ElevatedRun::start()
{
    // A bare pointer is enough, as the destructor joins the worker before the channel is freed.
    const Channel *channel = m_channel.get();
    m_channel->thread = QThread::create([this, channel] {
        // the shell may hand the start to extensions that need COM
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        const InstallOutcome outcome =
            talk_to_copy(channel->zip_path, channel->target.library_path(), channel->owner_window,
                         channel->hooks, channel->cancel_event.get(),
                         [this](const CopyProgress &copied) {
                             QMetaObject::invokeMethod(this, [this, copied] { emit progress(copied); },
                                                       Qt::QueuedConnection);
                         });
        if (SUCCEEDED(com))
            CoUninitialize();
        // Posted after all the progress from the same thread, so `ended` comes last.
        QMetaObject::invokeMethod(this, [this, outcome] { end(outcome); }, Qt::QueuedConnection);
    });
    m_channel->thread->setParent(this);
    m_channel->thread->start();
}

void ElevatedRun::cancel()
{
    if (m_channel->cancel_event)
        SetEvent(m_channel->cancel_event.get());
}

// Runs on the object's thread once the worker has posted its last call, so the wait is short. The
// pointer is cleared before the signal, so a destructor that runs later finds nothing to wait for.
void ElevatedRun::end(const InstallOutcome &outcome)
{
    m_channel->thread->wait();
    delete m_channel->thread;
    m_channel->thread = nullptr;
    emit ended(outcome);
}

} // namespace qvn
