/*
 * Tests installs whose copying is done by a second process, and checks both the outcome reported
 * and what is left in the library. init() makes a small library and archive for each case, and
 * elevated_jobs() has the window treat every library as needing rights. The second process is
 * started as m_elevation says and its id is noted in m_started, so a case can change the hooks
 * beforehand, kill the process or see that none was started. This executable also plays a false
 * copy: main() branches to that part when it gets the copy's arguments.
 */
#include "channel_message.h"
#include "channel_pipe_windows.h"
#include "copy_only_mode.h"
#include "elevated_run.h"
#include "elevation.h"
#include "file_links.h"
#include "main_window.h"
#include "progress_text.h"
#include "recorder_prompter.h"
#include "zip_fixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <utility>
#include <optional>
#include <variant>

#include <windows.h>

using namespace qvn;

namespace {

// an outcome comes from another process; this only bounds a hang
constexpr int OUTCOME_TIMEOUT_MS = 120000;

// Large enough that the copy is still writing when its first progress has
// come through the channel; zeros, so the archive stays small.
constexpr int BIG_MEMBER_BYTES = 192 * 1024 * 1024;

const QByteArray OLD_A = "old a";
const QByteArray NEW_B = "new b";

// Reads at most 64 bytes, enough for the short contents compared here without loading the big
// member. A file that cannot be opened gives "(none)", which matches no expected content and shows
// up plainly in a failed comparison.
QByteArray file_content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray("(none)");
}

// Old is the library as init() made it and New is the result of the big archive. Everything else
// is Mixed, even a complete install of the small archive, as that adds a second file.
enum class LibraryState { Old, New, Mixed };

// This test started in the copy's place: it takes the channel the window
// looks for and sends what no copy sends, then waits for the window to
// close it.
int answer_with_what_no_copy_sends(const char *channel)
{
    const OwnedHandle pipe = create_channel_server(QString::fromLatin1(channel), process_user_sid(GetCurrentProcess()));
    if (!pipe)
        return 1;
    // A manual-reset event that starts unset; the overlapped calls below share it, one at a time.
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED connected{};
    connected.hEvent = done.get();
    DWORD unused = 0;
    // An overlapped connect returns zero even when all is well. ERROR_IO_PENDING means the window
    // has yet to connect and is waited for; if it was quicker, the error is ERROR_PIPE_CONNECTED
    // and there is nothing to wait for.
    if (!ConnectNamedPipe(pipe.get(), &connected) && GetLastError() == ERROR_IO_PENDING)
        GetOverlappedResult(pipe.get(), &connected, &unused, TRUE);
    // The length is given because the bytes begin with zeros: four bytes 0, 0, 0, 5 and five
    // letters make 9, while a plain C string would end at the first zero.
    if (!write_to_pipe(pipe.get(), QByteArray("\0\0\0\x05hello", 9)))
        return 1;
    char bytes[64] = {};
    // Throws away whatever arrives and keeps this end open. Leaving at once could break the pipe
    // before the window has read the bytes, and the case would then test a lost connection
    // instead.
    for (;;) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = done.get();
        ResetEvent(done.get());
        // A read that fails outright, or fails while it is waited for below, means the window has
        // closed its end; that is the normal way out, hence 0.
        if (!ReadFile(pipe.get(), bytes, sizeof bytes, nullptr, &overlapped) && GetLastError() != ERROR_IO_PENDING)
            return 0;
        if (!GetOverlappedResult(pipe.get(), &overlapped, &unused, TRUE))
            return 0;
    }
}

bool under_wine()
{
    // Wine adds this export to its ntdll; Windows has none of that name.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

} // namespace

// The window's install into a library it may not write to, through a copy
// of the program with administrator rights. Wine lets every process write
// anywhere, so the library is marked as needing rights.
class tst_ElevatedInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void window_installs_through_the_elevated_copy();
    void declined_prompt_installs_nothing();
    void killed_copy_ends_in_an_error_box();
    void cancel_leaves_the_library_as_it_was();
    void refuses_a_copy_that_sends_no_message();
    void refuses_a_library_whose_real_folder_is_elsewhere();
    void copy_opens_the_archive_only_as_the_window_user();

private:
    InstallJobs elevated_jobs() const;
    std::unique_ptr<MainWindow> window_with_archive();
    void write_big_archive();
    QPushButton *install_button(const MainWindow &window) const;
    LibraryState library_state() const;

    // Optional so that init() can replace the folder, as a QTemporaryDir cannot be assigned anew.
    std::optional<QTemporaryDir> m_root;
    QString m_library;
    QString m_zip;
    std::shared_ptr<RecorderPrompter> m_prompter;
    // The real program, found once for all cases. m_elevation.program starts from it in init(),
    // and a case may point that elsewhere.
    QString m_program;
    // how the copy with the rights is started
    ElevationHooks m_elevation;
    // Process ids of the copies started in the present case; empty means that no start took place.
    QList<quint32> m_started;
};

void tst_ElevatedInstall::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // the Windows test bundle carries the program beside the tests
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/qvn_installer.exe");
    // Falls back to the folder given at build time when the program does not lie beside the test.
    const QString program = QFileInfo::exists(bundled) ? bundled : QStringLiteral(QVN_INSTALLER_DIR "/qvn_installer.exe");
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));
    m_program = program;
    // Wine 8's ShellExecuteExW takes the "runas" verb and starts the copy
    // with its administrator token without asking, having no UAC prompt; a
    // real Windows would ask whoever runs the tests, so there the copy is
    // started with "open", which runs it the same way without the rights
    if (!under_wine())
        m_elevation.verb = QStringLiteral("open");
}

void tst_ElevatedInstall::init()
{
    // Deletes the folder of the case before, with all it holds, and then makes a new one.
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("lab/DentalCADApp/library"));
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/implant")));
    QFile old(m_library + QStringLiteral("/implant/a.stl"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(OLD_A);
    // Closed before any install: the content has to be on disk, and on Windows an open file can
    // keep others from replacing it.
    old.close();
    m_zip = m_root->filePath(QStringLiteral("in.zip"));
    // One name that the library has, with other content, and one that it lacks. A full install
    // therefore counts 1 replaced and 1 new.
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl", "new a"), ZipMember::file("Lib/implant/b.stl", NEW_B)});
    m_prompter = std::make_shared<RecorderPrompter>();
    m_started.clear();
    // Set anew each time because single cases change the program or refuse the start, and that
    // must not carry over to the next one.
    m_elevation.program = m_program;
    m_elevation.started = [this](quint32 process_id) { m_started.append(process_id); };
    m_elevation.refuse_start = {};
}

// Every library needs the rights, and the copy with them is started as the
// test case sets.
InstallJobs tst_ElevatedInstall::elevated_jobs() const
{
    InstallJobs jobs;
    jobs.needs_rights = [](const QString &) { return true; };
    // Captures this and reads m_elevation when a job is made, so hooks set before the click take
    // effect. The returned jobs must not outlive the test object.
    jobs.make = [this](QString zip_path, InstallTarget target, bool with_rights, quintptr owner_window,
                       QObject *parent) -> InstallJob * {
        // A job that asks for no rights is made the program's usual way, without the hooks.
        if (!with_rights)
            return make_install_job(std::move(zip_path), std::move(target), false, owner_window, parent);
        return new ElevatedRun(std::move(zip_path), std::move(target), owner_window, parent, m_elevation);
    };
    return jobs;
}

// One member, which replaces the library's one file.
void tst_ElevatedInstall::write_big_archive()
{
    // With a single file the library is either as before or completely replaced, which lets
    // library_state() call all else Mixed. The size is the one it looks for in New.
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl", QByteArray(BIG_MEMBER_BYTES, '\0'))});
}

// Gives a shown window that knows one library and already has the archive chosen, ready for a
// click on Install. The target comes from a lambda, so what is installed on the machine plays no
// part.
std::unique_ptr<MainWindow> tst_ElevatedInstall::window_with_archive()
{
    const InstallTarget target(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library);
    auto window = std::make_unique<MainWindow>(
        QIcon(), m_prompter, [target] { return QList<InstallTarget>{target}; }, elevated_jobs());
    window->show();
    // Has to be set before the click, which asks the prompter for a file and takes this as the
    // answer.
    m_prompter->answers = {m_zip};
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btn_browse_zip")), Qt::LeftButton);
    return window;
}

QPushButton *tst_ElevatedInstall::install_button(const MainWindow &window) const
{
    return window.findChild<QPushButton *>(QStringLiteral("btn_install"));
}

// Files of the install's own (".qvn-…") aside, which the next install clears.
LibraryState tst_ElevatedInstall::library_state() const
{
    QStringList files;
    // Hidden and system files are listed too, so that one left behind makes the state Mixed
    // instead of going unnoticed.
    QDirIterator it(m_library, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(QLatin1String(".qvn-"), Qt::CaseInsensitive))
            files.append(QDir(m_library).relativeFilePath(path));
    }
    // The iterator promises no order, and the comparisons below are with a fixed list.
    files.sort();
    const QString a = m_library + QStringLiteral("/implant/a.stl");
    if (files == QStringList{"implant/a.stl"} && file_content(a) == OLD_A)
        return LibraryState::Old;
    // The size is enough here: the member is all zeros, and reading 192 MiB back would take time
    // and show little more.
    if (files == QStringList{"implant/a.stl"} && QFileInfo(a).size() == BIG_MEMBER_BYTES)
        return LibraryState::New;
    return LibraryState::Mixed;
}

void tst_ElevatedInstall::window_installs_through_the_elevated_copy()
{
    const std::unique_ptr<MainWindow> window = window_with_archive();
    QPushButton *install = install_button(*window);
    QVERIFY(install->isEnabled());
    // The icon and the tool tip announce the request for rights before the click; the case with
    // the linked library expects no icon.
    QVERIFY(!install->icon().isNull());
    QCOMPARE(install->toolTip(),
             QStringLiteral("Windows will ask for administrator rights: this library may only be written with them."));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress"));
    // Connected before the click, so that no step of the bar is missed.
    QSignalSpy filled(bar, &QProgressBar::valueChanged);

    QTest::mouseClick(install, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

    QCOMPARE(m_started.size(), 1);
    // The id must be another process's, or the files could have been written by the window itself.
    QVERIFY(m_started.first() != GetCurrentProcessId());
    const QList<RecorderPrompter::Call> boxes = m_prompter->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Success"));
    // a.stl was there with other content, so it counts as replaced; b.stl was not, so it is new: 2
    // written in all.
    QVERIFY2(boxes.first().text.contains(QStringLiteral("Files written: 2 (new 1, replaced 1), unchanged 0")),
             qPrintable(boxes.first().text));
    // the copy's last count came through before its outcome
    bool full = false;
    for (const QList<QVariant> &change : filled)
        full = full || change.first().toInt() == PROGRESS_STEPS;
    QVERIFY(full);
    QCOMPARE(file_content(m_library + QStringLiteral("/implant/a.stl")), QByteArray("new a"));
    QCOMPARE(file_content(m_library + QStringLiteral("/implant/b.stl")), NEW_B);
    QVERIFY(install->isEnabled());
}

void tst_ElevatedInstall::declined_prompt_installs_nothing()
{
    // Windows reports this error when the user turns down the rights prompt. Handing it to the
    // hook plays that answer without a prompt on the screen.
    m_elevation.refuse_start = std::error_code(ERROR_CANCELLED, std::system_category());
    const std::unique_ptr<MainWindow> window = window_with_archive();

    QTest::mouseClick(install_button(*window), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

    // The start was refused before any process existed, so the unchanged library below is not a
    // matter of timing.
    QVERIFY(m_started.isEmpty());
    QCOMPARE(m_prompter->boxes().size(), 1);
    QCOMPARE(m_prompter->boxes().first().text,
             QStringLiteral("Administrator rights were not given: nothing was installed."));
    QCOMPARE(library_state(), LibraryState::Old);
    QVERIFY(install_button(*window)->isEnabled());
}

void tst_ElevatedInstall::killed_copy_ends_in_an_error_box()
{
    write_big_archive();
    const std::unique_ptr<MainWindow> window = window_with_archive();
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress"));
    bool killed = false;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        // Strikes once, at a value strictly between nothing and full, when the copy is known to be
        // at work. The process id must be noted by then, as it is needed to open the process.
        if (killed || value <= 0 || value >= PROGRESS_STEPS || m_started.isEmpty())
            return;
        // TerminateProcess needs the first right and the wait below needs SYNCHRONIZE.
        const HANDLE copy = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, m_started.first());
        killed = copy && TerminateProcess(copy, 1);
        if (copy) {
            // TerminateProcess returns before the process is gone. Waiting here makes sure that
            // nothing more is written once the handler returns.
            WaitForSingleObject(copy, INFINITE);
            CloseHandle(copy);
        }
    });

    QTest::mouseClick(install_button(*window), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

    // If no value in between ever came, nothing was killed and the rest would prove nothing, so
    // the case fails here.
    QVERIFY(killed);
    const QList<RecorderPrompter::Call> boxes = m_prompter->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, QStringLiteral("critical"));
    QVERIFY2(boxes.first().text.contains(QStringLiteral("stopped without saying how it went")),
             qPrintable(boxes.first().text));
    // Old and New are both accepted, since the kill may come before or after the file is put in
    // place; a half-written file or a stray extra one is not.
    QVERIFY(library_state() != LibraryState::Mixed);
    QVERIFY(install_button(*window)->isEnabled());
}

void tst_ElevatedInstall::cancel_leaves_the_library_as_it_was()
{
    write_big_archive();
    // Run without a window, so the case can call cancel() itself and read the outcome as a value.
    // It lives on the stack and therefore has no parent.
    ElevatedRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library), 0, nullptr,
                    m_elevation);
    QSignalSpy ended(&run, &ElevatedRun::ended);
    int reports = 0;
    connect(&run, &ElevatedRun::progress, this, [&] {
        // Cancels from inside the first report, while the copy is still writing the big member;
        // later reports must not cancel again.
        if (++reports == 1)
            run.cancel();
    });

    run.start();
    QVERIFY(ended.wait(OUTCOME_TIMEOUT_MS));

    QVERIFY(reports > 0);
    // A cancelled run still ends once, through the same signal as a finished one.
    QCOMPARE(ended.size(), 1);
    const auto outcome = ended.first().first().value<InstallOutcome>();
    QVERIFY(std::holds_alternative<Failure>(outcome));
    QCOMPARE(std::get<Failure>(outcome).kind, FailureKind::Cancelled);
    QCOMPARE(library_state(), LibraryState::Old);
}

void tst_ElevatedInstall::refuses_a_copy_that_sends_no_message()
{
    // Starts this test executable in place of the program. It gets the same arguments as the copy
    // would, and main() then answers with bytes that are no message.
    m_elevation.program = QCoreApplication::applicationFilePath();
    ElevatedRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library), 0, nullptr,
                    m_elevation);
    QSignalSpy ended(&run, &ElevatedRun::ended);

    run.start();
    QVERIFY(ended.wait(OUTCOME_TIMEOUT_MS));

    // The process did start, so the failure below comes from what it sent and not from the start.
    QCOMPARE(m_started.size(), 1);
    const auto outcome = ended.first().first().value<InstallOutcome>();
    QVERIFY(std::holds_alternative<Failure>(outcome));
    QVERIFY2(std::get<Failure>(outcome).technical.contains(QStringLiteral("sent what it never sends")),
             qPrintable(std::get<Failure>(outcome).technical));
    QCOMPARE(library_state(), LibraryState::Old);
}

// A junction any user may make turns a library's path elsewhere: the
// window says so and never asks for the rights.
void tst_ElevatedInstall::refuses_a_library_whose_real_folder_is_elsewhere()
{
    const QString elsewhere = m_root->filePath(QStringLiteral("private"));
    const QString link = m_root->filePath(QStringLiteral("x/DentalCADApp/library"));
    QVERIFY(QDir().mkpath(elsewhere));
    // Makes the parent folders only; the last part of the path has to be free for the link.
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("x/DentalCADApp"))));
    // An empty answer means the link was made. Otherwise it is the reason why this system allows
    // none, and the case is skipped.
    const QString why = make_folder_link_any_way(elsewhere, link);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    const InstallTarget target(KIND_EXOCAD, m_root->filePath(QStringLiteral("x")), link);
    MainWindow window(QIcon(), m_prompter, [target] { return QList<InstallTarget>{target}; }, elevated_jobs());
    // elevated_jobs() says that every library needs rights, yet the button has no icon: the window
    // has noticed that the path leads elsewhere.
    QVERIFY(install_button(window)->icon().isNull());

    // The run is tried on its own as well, so the refusal does not rest on the window alone.
    ElevatedRun run(m_zip, target, 0, nullptr, m_elevation);
    QSignalSpy ended(&run, &ElevatedRun::ended);
    run.start();
    QVERIFY(ended.wait(OUTCOME_TIMEOUT_MS));

    QVERIFY(m_started.isEmpty());
    const auto outcome = ended.first().first().value<InstallOutcome>();
    QVERIFY(std::holds_alternative<Failure>(outcome));
    QCOMPARE(std::get<Failure>(outcome).kind, FailureKind::LinkOutside);
    // Looks at the folder the link points to, hidden and system entries included, as that is where
    // a write through the link would land.
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System));
}

// The copy reads the archive with the rights of the window that asked,
// never its own: a window that does not let the copy act as its user gets
// nothing read, whatever path it names.
void tst_ElevatedInstall::copy_opens_the_archive_only_as_the_window_user()
{
    const QString channel = new_channel_name();
    // Starts the program by hand with the copy's own parameters. The test then plays the window's
    // side of the channel, which lets it choose how far the copy may act for it.
    const QString line = QLatin1Char('"') + QDir::toNativeSeparators(m_program) + QStringLiteral("\" ")
        + copy_only_parameters({m_zip, m_library, channel});
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line it is given, so it needs a buffer that can be
    // changed.
    std::wstring command = line.toStdWString();
    QVERIFY(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const OwnedHandle process(started.hProcess);
    CloseHandle(started.hThread);
    // identification only: the copy may learn who this is, not act as it
    const auto connect = [&channel] {
        // Without SECURITY_SQOS_PRESENT the level beside it would be ignored. The overlapped flag
        // is needed for the reads further down.
        return CreateFileW(channel.toStdWString().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    };
    QElapsedTimer waited;
    waited.start();
    HANDLE connected = connect();
    // The pipe does not exist until the copy has made it, so early attempts fail. Waiting 20 ms on
    // the process is the pause between attempts and also ends the loop if the copy exits.
    while (connected == INVALID_HANDLE_VALUE && waited.elapsed() < OUTCOME_TIMEOUT_MS
           && WaitForSingleObject(process.get(), 20) == WAIT_TIMEOUT)
        connected = connect();
    QVERIFY(connected != INVALID_HANDLE_VALUE);
    const OwnedHandle pipe(connected);
    QVERIFY(pipe);
    QVERIFY(write_to_pipe(pipe.get(), encode_message(BeginCopy{})));

    MessageReader reader;
    std::optional<ChannelMessage> last;
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    char bytes[4096];
    // Goes on until a message comes that is not progress, which is the outcome. If the pipe breaks
    // before that, the checks inside fail the case.
    while (!last || std::holds_alternative<CopyProgress>(*last)) {
        OVERLAPPED overlapped{};
        overlapped.hEvent = done.get();
        DWORD got = 0;
        if (!ReadFile(pipe.get(), bytes, sizeof bytes, nullptr, &overlapped))
            QCOMPARE(GetLastError(), DWORD(ERROR_IO_PENDING));
        QVERIFY(GetOverlappedResult(pipe.get(), &overlapped, &got, TRUE));
        // A read need not end where a message ends: it may bring a part of one or several at once,
        // so the reader gathers the bytes and gives out what is complete.
        QVERIFY(reader.append(QByteArrayView(bytes, got)));
        for (const ChannelMessage &message : reader.take())
            last = message;
    }
    // The library is looked at after the copy has ended or the time is up, so that late writes are
    // not missed.
    WaitForSingleObject(process.get(), OUTCOME_TIMEOUT_MS);

    // Under Wine a finished install is no proof either way, so it is skipped. A failure there
    // still goes through the checks below.
    if (under_wine() && std::holds_alternative<InstallReport>(*last))
        QSKIP("Wine lets a pipe's server act as a client that allowed identification only");
    QVERIFY(std::holds_alternative<Failure>(*last));
    QCOMPARE(library_state(), LibraryState::Old);
}

int main(int argc, char *argv[])
{
    // The copy's command line has five parts: program, switch, archive, library and channel, the
    // last being argv[4]. This comes before QApplication and Qt Test, which would otherwise take
    // the arguments for their own.
    if (argc == 5 && is_copy_only_switch(argv[1]))
        return answer_with_what_no_copy_sends(argv[4]);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ElevatedInstall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_elevated_install.moc"
