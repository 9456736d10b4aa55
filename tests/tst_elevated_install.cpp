#include "channel_pipe_windows.h"
#include "copy_only_mode.h"
#include "elevated_run.h"
#include "elevation.h"
#include "main_window.h"
#include "progress_text.h"
#include "recorder_prompter.h"
#include "zip_fixture.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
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

QByteArray file_content(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray("(none)");
}

enum class LibraryState { Old, New, Mixed };

// This test started in the copy's place: it connects to the window's pipe
// and sends what no copy sends, then waits for the window to close it.
int answer_with_what_no_copy_sends(const char *channel)
{
    const OwnedHandle pipe = open_channel_client(QString::fromLatin1(channel));
    if (!pipe || !write_to_pipe(pipe.get(), QByteArray("\0\0\0\x05hello", 9)))
        return 1;
    char byte = 0;
    DWORD read = 0;
    OVERLAPPED overlapped{};
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    overlapped.hEvent = done.get();
    if (ReadFile(pipe.get(), &byte, 1, nullptr, &overlapped) || GetLastError() == ERROR_IO_PENDING)
        GetOverlappedResult(pipe.get(), &overlapped, &read, TRUE);
    return 0;
}

bool under_wine()
{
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
    void cleanup();

    void window_installs_through_the_elevated_copy();
    void declined_prompt_installs_nothing();
    void killed_copy_ends_in_an_error_box();
    void cancel_leaves_the_library_as_it_was();
    void refuses_a_copy_that_sends_no_message();

private:
    std::unique_ptr<MainWindow> window_with_archive();
    void write_big_archive();
    QPushButton *install_button(const MainWindow &window) const;
    LibraryState library_state() const;

    std::optional<QTemporaryDir> m_root;
    QString m_library;
    QString m_zip;
    std::shared_ptr<RecorderPrompter> m_prompter;
    QString m_program;
    QList<quint32> m_started;
};

void tst_ElevatedInstall::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    // the Windows test bundle carries the program beside the tests
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/qvn_installer.exe");
    const QString program = QFileInfo::exists(bundled) ? bundled : QStringLiteral(QVN_INSTALLER_DIR "/qvn_installer.exe");
    QVERIFY2(QFileInfo::exists(program), qPrintable(program));
    m_program = program;
    // Wine 8's ShellExecuteExW takes the "runas" verb and starts the copy
    // with its administrator token without asking, having no UAC prompt; a
    // real Windows would ask whoever runs the tests, so there the copy is
    // started with "open", which runs it the same way without the rights
    if (!under_wine())
        elevation_seams().verb = QStringLiteral("open");
}

void tst_ElevatedInstall::init()
{
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("lab/DentalCADApp/library"));
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/implant")));
    QFile old(m_library + QStringLiteral("/implant/a.stl"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(OLD_A);
    old.close();
    m_zip = m_root->filePath(QStringLiteral("in.zip"));
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl", "new a"), ZipMember::file("Lib/implant/b.stl", NEW_B)});
    m_prompter = std::make_shared<RecorderPrompter>();
    m_started.clear();
    elevation_seams().program = m_program;
    elevation_seams().needs_rights = [](const QString &) { return true; };
    elevation_seams().started = [this](quint32 process_id) { m_started.append(process_id); };
}

void tst_ElevatedInstall::cleanup()
{
    elevation_seams().needs_rights = nullptr;
    elevation_seams().started = nullptr;
    elevation_seams().refuse_start = {};
}

// One member, which replaces the library's one file.
void tst_ElevatedInstall::write_big_archive()
{
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl", QByteArray(BIG_MEMBER_BYTES, '\0'))});
}

std::unique_ptr<MainWindow> tst_ElevatedInstall::window_with_archive()
{
    const InstallTarget target(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library);
    auto window = std::make_unique<MainWindow>(QIcon(), m_prompter, [target] { return QList<InstallTarget>{target}; });
    window->show();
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
    QDirIterator it(m_library, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!it.fileName().startsWith(QLatin1String(".qvn-"), Qt::CaseInsensitive))
            files.append(QDir(m_library).relativeFilePath(path));
    }
    files.sort();
    const QString a = m_library + QStringLiteral("/implant/a.stl");
    if (files == QStringList{"implant/a.stl"} && file_content(a) == OLD_A)
        return LibraryState::Old;
    if (files == QStringList{"implant/a.stl"} && QFileInfo(a).size() == BIG_MEMBER_BYTES)
        return LibraryState::New;
    return LibraryState::Mixed;
}

void tst_ElevatedInstall::window_installs_through_the_elevated_copy()
{
    const std::unique_ptr<MainWindow> window = window_with_archive();
    QPushButton *install = install_button(*window);
    QVERIFY(install->isEnabled());
    QVERIFY(!install->icon().isNull());
    QCOMPARE(install->toolTip(),
             QStringLiteral("Windows will ask for administrator rights: this library may only be written with them."));
    auto *bar = window->findChild<QProgressBar *>(QStringLiteral("progress"));
    QSignalSpy filled(bar, &QProgressBar::valueChanged);

    QTest::mouseClick(install, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

    QCOMPARE(m_started.size(), 1);
    QVERIFY(m_started.first() != GetCurrentProcessId());
    const QList<RecorderPrompter::Call> boxes = m_prompter->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().title, QStringLiteral("Success"));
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
    elevation_seams().refuse_start = std::error_code(ERROR_CANCELLED, std::system_category());
    const std::unique_ptr<MainWindow> window = window_with_archive();

    QTest::mouseClick(install_button(*window), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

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
        if (killed || value <= 0 || value >= PROGRESS_STEPS || m_started.isEmpty())
            return;
        const HANDLE copy = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, m_started.first());
        killed = copy && TerminateProcess(copy, 1);
        if (copy) {
            WaitForSingleObject(copy, INFINITE);
            CloseHandle(copy);
        }
    });

    QTest::mouseClick(install_button(*window), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!m_prompter->boxes().isEmpty(), OUTCOME_TIMEOUT_MS);

    QVERIFY(killed);
    const QList<RecorderPrompter::Call> boxes = m_prompter->boxes();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().kind, QStringLiteral("critical"));
    QVERIFY2(boxes.first().text.contains(QStringLiteral("stopped without saying how it went")),
             qPrintable(boxes.first().text));
    QVERIFY(library_state() != LibraryState::Mixed);
    QVERIFY(install_button(*window)->isEnabled());
}

void tst_ElevatedInstall::cancel_leaves_the_library_as_it_was()
{
    write_big_archive();
    ElevatedRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library));
    QSignalSpy ended(&run, &ElevatedRun::ended);
    int reports = 0;
    connect(&run, &ElevatedRun::progress, this, [&] {
        if (++reports == 1)
            run.cancel();
    });

    run.start();
    QVERIFY(ended.wait(OUTCOME_TIMEOUT_MS));

    QVERIFY(reports > 0);
    QCOMPARE(ended.size(), 1);
    const auto outcome = ended.first().first().value<InstallOutcome>();
    QVERIFY(std::holds_alternative<Failure>(outcome));
    QCOMPARE(std::get<Failure>(outcome).kind, FailureKind::Cancelled);
    QCOMPARE(library_state(), LibraryState::Old);
}

void tst_ElevatedInstall::refuses_a_copy_that_sends_no_message()
{
    elevation_seams().program = QCoreApplication::applicationFilePath();
    ElevatedRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library));
    QSignalSpy ended(&run, &ElevatedRun::ended);

    run.start();
    QVERIFY(ended.wait(OUTCOME_TIMEOUT_MS));

    QCOMPARE(m_started.size(), 1);
    const auto outcome = ended.first().first().value<InstallOutcome>();
    QVERIFY(std::holds_alternative<Failure>(outcome));
    QVERIFY2(std::get<Failure>(outcome).technical.contains(QStringLiteral("sent what it never sends")),
             qPrintable(std::get<Failure>(outcome).technical));
    QCOMPARE(library_state(), LibraryState::Old);
}

int main(int argc, char *argv[])
{
    if (argc == 5 && is_copy_only_switch(argv[1]))
        return answer_with_what_no_copy_sends(argv[4]);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tst_ElevatedInstall test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_elevated_install.moc"
