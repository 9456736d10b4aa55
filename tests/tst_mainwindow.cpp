/*
 * Drives MainWindow by drops, clicks, keys and close requests and checks its widgets, its dialogs
 * and the library folder. open_window() builds it with a RecorderPrompter in place of real
 * dialogs, a given list of installations and copy jobs that run through the test's hooks. load()
 * drops an archive, preview_done() waits for its preview, and a growing prompter->boxes() tells
 * that a copy has ended. Where a test must act in the middle of a copy, a StagingHold stops it
 * there until release(). Archives are shared by the tests, while installs go to a work folder made
 * anew for each row.
 */
#include "app_info.h"
#include "drop_events.h"
#include "drop_label.h"
#include "file_links.h"
#include "hooked_install_jobs.h"
#include "install_run.h"
#include "install_target.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "preview_run.h"
#include "recorder_prompter.h"
#include "staging_hold.h"
#include "window_parts.h"
#include "zip_fixture.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <zip.h>

#include <algorithm>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace qvn;

namespace {

// The window's texts are spelled out here instead of being taken from its code, so a change of
// wording shows up as a failing test.
const QString DROP_TEXT = QStringLiteral("Drop ZIP here\n(or click Browse)");
const QString NO_ARCHIVE_LINE = QStringLiteral("(Load a ZIP to preview contents)");
const QString PLACEHOLDER_ITEM = QStringLiteral("No installations detected — choose library manually");
const QString CLOSING_AFTER_COPY = QStringLiteral("The window will close when the copy ends.");
const QString CLOSING_AFTER_CANCEL = QStringLiteral("Cancelling… The window will close when the copy has stopped.");
// preview_done() takes a text other than this one and the next as the end of the preview. Both
// must match the window's wording exactly, or that wait would end at once.
const QString READING = QStringLiteral("Reading the archive…");
const QString COMPARING = QStringLiteral("Comparing with the library…");
const QString CLOSE_QUESTION = QStringLiteral(
    "The install is still running. Cancel it, or keep installing and close the window when it ends?");
// the members of large.zip
constexpr int LARGE_MEMBERS = 1000;
#ifdef QVN_SANITIZED
// the sanitizers' checks make reading many times slower, and find their
// faults in a tenth of the members as well
constexpr int MANY_MEMBERS = 100000;
#else
// as many as the window must take without freezing
constexpr int MANY_MEMBERS = 1000000;
#endif
// an outcome arrives through the worker thread; this only bounds a hang
constexpr int OUTCOME_TIMEOUT_MS = 30000;

// This and the finders below look a widget up by its object name at each call, so none of them
// keeps a pointer into a window that has since been destroyed.
QPushButton *button(const QWidget &window, const char *name)
{
    return part<QPushButton>(window, name);
}

QComboBox *combo(const QWidget &window)
{
    return part<QComboBox>(window, "combo_targets");
}

QLineEdit *path_edit(const QWidget &window)
{
    return part<QLineEdit>(window, "path_edit");
}

DropLabel *drop_zone(const QWidget &window)
{
    return part<DropLabel>(window, "drop");
}

QProgressBar *progress(const QWidget &window)
{
    return part<QProgressBar>(window, "progress");
}

QTabWidget *tabs(const QWidget &window)
{
    return part<QTabWidget>(window, "tabs");
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Builds the text of an installation's entry in the list: head Exocad, root name alpha and a path
// give "Exocad — alpha  (path)", with two spaces before the bracket.
QString label_of(const QString &head, const QString &root_name, const QString &library)
{
    return head + QStringLiteral(" — ") + root_name + QStringLiteral("  (") + native(library) + u')';
}

QString loaded_text(const QString &name)
{
    return QStringLiteral("Loaded:\n") + name + QStringLiteral("\n\nDrop another ZIP to replace");
}

QStringList combo_items(const MainWindow &window)
{
    QStringList items;
    for (int i = 0; i < combo(window)->count(); ++i)
        items.append(combo(window)->itemText(i));
    return items;
}

QLabel *changes_line(const QWidget &window)
{
    return part<QLabel>(window, "label_changes");
}

// The preview is read and compared on a thread of its own: its last word
// comes through the event loop.
bool preview_done(const MainWindow &window)
{
    // qWaitFor turns the event loop while it waits and gives false after the timeout, so callers
    // wrap it in QVERIFY. With no preview under way it returns at once.
    return QTest::qWaitFor(
        [&] {
            const QString line = changes_line(window)->text();
            return line != READING && line != COMPARING;
        },
        OUTCOME_TIMEOUT_MS);
}

QStringList tab_titles(const MainWindow &window)
{
    QStringList titles;
    for (int i = 0; i < tabs(window)->count(); ++i)
        titles.append(tabs(window)->tabText(i));
    return titles;
}

QStringList tab_lines(const MainWindow &window, int index)
{
    // An index without a tab, or a tab that is not a list, gives a null pointer here and so an
    // empty result instead of a crash.
    const auto *list = qobject_cast<const QListWidget *>(tabs(window)->widget(index));
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

// The controls a copy disables and its end enables again. INSTALL is not among them, as it also
// needs an archive and a target, and neither is Cancel, which works the other way round.
QList<QWidget *> idle_only_controls(const MainWindow &window)
{
    return {button(window, "btn_browse_zip"), button(window, "btn_detect"), button(window, "btn_choose"), combo(window),
            button(window, "btn_about")};
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the program, since a half-made fixture
    // would make the tests that use it fail for the wrong reason.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString make_folder(const QString &path)
{
    // Gives the path back so that a call can stand where the path is needed, as in
    // writable_library().
    QDir().mkpath(path);
    return path;
}

// Content unlike its neighbours', so that a cut-off or swapped file shows.
QByteArray payload(int seed, int size)
{
    // Left uninitialised because the loop below sets each byte.
    QByteArray data(size, Qt::Uninitialized);
    // The same seed and size give the same bytes, so a test can work out the expected content
    // again after the copy instead of keeping it. Unsigned arithmetic wraps, which is intended
    // here.
    quint32 x = 2654435761u * quint32(seed + 1);
    for (char &c : data) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a sequence repeat after a few steps.
        c = char(x >> 24);
    }
    return data;
}

// What the copy reports once every member is staged, as if it had come now.
void say_finishing(const MainWindow &window)
{
    // Needs a running copy, as the InstallRun is looked up in the window. The last field is what
    // says finishing; the copy itself may still be held in its staging.
    emit window.findChild<InstallRun *>()->progress(CopyProgress{1, 1, 1, LARGE_MEMBERS, true});
}

} // namespace

// initTestCase() runs once and makes what the tests read; init() and cleanup() run around each
// test and each row. Members are destroyed in reverse order, so the window goes before the hooks,
// the prompter and the folders it uses.
class tst_MainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void start_state_data();
    void start_state();
    void drop_data();
    void drop();
    void browse_zip_data();
    void browse_zip();
    void preview_follows_target_kind();
    void preview_summarises_a_large_category();
    void preview_asks_for_a_target();
    void damaged_archive_shows_in_preview();
    void deleted_archive_falls_back();
    void manual_choice_data();
    void manual_choice();
    void manual_choice_replaces_placeholder();
    void auto_detect_drops_manual_choice();
    void busy_state();
    void installation_succeeds();
    void progress_fills_the_bar_and_counts_the_files();
    void installation_fails();
    void drop_during_installation();
    void about_box_is_a_real_message_box();
    void close_during_installation_waits_for_the_copy();
    void cancel_stops_the_copy_data();
    void cancel_stops_the_copy();
    void finishing_cannot_be_cancelled();
    void close_during_a_copy_asks_data();
    void close_during_a_copy_asks();
    void close_question_is_a_real_question_box();
    void close_question_closes_when_the_copy_ends();
    void destroying_the_window_lets_the_copy_finish();
    void failure_box_advises_data();
    void failure_box_advises();
    void close_while_the_outcome_shows_data();
    void close_while_the_outcome_shows();
    void close_while_a_real_outcome_box_shows();
    void install_state_follows_what_happens_data();
    void install_state_follows_what_happens();
    void window_system_close_while_the_outcome_shows_data();
    void window_system_close_while_the_outcome_shows();
    void tab_reaches_every_control_and_enter_presses_buttons_data();
    void tab_reaches_every_control_and_enter_presses_buttons();
    void shortcuts_data();
    void shortcuts();
    void focus_returns_after_the_outcome();
    void install_shows_plainly_that_it_has_focus();
    void preview_says_what_install_will_change();
    void preview_names_what_install_would_not_write_data();
    void preview_names_what_install_would_not_write();
    void newer_archive_supersedes_the_comparison();
    void window_keeps_turning_while_a_million_members_are_read();
    void second_click_on_install_cannot_cancel();
    void status_line_keeps_its_place_from_the_start();

private:
    void open_window(const QList<InstallTarget> &found);
    void load(const QString &archive);
    void show_active();
    InstallTarget writable_library(const QString &root_name);
    QString fixture(const QString &name) const { return fixtures.filePath(name); }
    QString installs(const QString &rel) const { return fixtures.filePath(QStringLiteral("installs/") + rel); }

    // Made once and shared. No test installs into it, so its archives and folders stay as
    // initTestCase() made them.
    QTemporaryDir fixtures;
    // Holds the libraries the tests install into and the archives they make for themselves.
    std::unique_ptr<QTemporaryDir> work;
    // The window's detector reads this member whenever it is called, so Auto-detect gets the list
    // as it stands at that moment.
    QList<InstallTarget> detected;
    // Shared with the window: a test queues answers in it beforehand and reads the recorded calls
    // afterwards.
    std::shared_ptr<RecorderPrompter> prompter;
    // the hooks of the window's copies; stays behind the windows
    InstallHooks hooks;
    std::unique_ptr<MainWindow> window;
    // why the link to a detected installation could not be made, if it could not
    QString m_no_link;
};

void tst_MainWindow::initTestCase()
{
    // a closed test window must not end the event loops of later tests
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(fixtures.isValid());

    // Three categories under one wrapper folder. Which of them get a tab depends on the kind of
    // the selected target: the plates show for KIND_EXOCAD but not for KIND_EXOPLAN.
    write_zip(fixture("implant.zip"), {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/implant/b.stl"),
                                       ZipMember::file("Lib/modelcreator/plates/p.stl"),
                                       ZipMember::file("Lib/custom/x.stl")});
    // Two top folders and no wrapper. The tabs come out as attachments, teeth although teeth is
    // stored first.
    write_zip(fixture("teeth.zip"), {ZipMember::file("teeth/t.stl"), ZipMember::file("attachments/u.stl")});
    write_zip(fixture("Library.Zip"), {ZipMember::file("Lib/bar/c.stl")});
    // The number has to stay equal to LARGE_MEMBERS, which tests compare with the members staged
    // and the files installed.
    write_zip(fixture("large.zip"), many_files("Lib/teeth", 1000));
    // A folder with the right suffix: it gets past the check of the name and fails when it is
    // read.
    make_folder(fixture("archive.zip"));
    QFile notes(fixture("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not an archive");
    notes.close();
    // The text file again under the right suffix, so that the refusal comes from reading the
    // content and not from the name.
    QVERIFY(QFile::copy(fixture("notes.txt"), fixture("damaged.zip")));

    // zeta is given in two spellings. Where letter case folds, the second names the folder already
    // there; where it is kept, a second folder is made, so the path exists on both kinds of
    // system.
    for (const char *rel : {"alpha/DentalCADApp/library", "gamma/DentalCADApp/library", "delta/ImplantPlanning/Library",
                            "zeta/DentalCADApp/library", "zeta/DentalCADApp/LIBRARY"})
        make_folder(installs(rel));
    // Only one row needs this link, so a failure is kept for that row to skip on and does not stop
    // the other tests.
    m_no_link = make_folder_link(installs("zeta"), installs("zeta-link"));
}

void tst_MainWindow::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    detected.clear();
    // A new recorder, so that no answer, recorded call or while_box_shows left from the previous
    // test, whose locals it may capture, reaches this one.
    prompter = std::make_shared<RecorderPrompter>();
}

void tst_MainWindow::cleanup()
{
    // The window goes first: its destruction waits for a copy still running, and that copy works
    // in the folder removed next and through the hooks cleared last.
    window.reset();
    work.reset();
    hooks = {};
}

void tst_MainWindow::open_window(const QList<InstallTarget> &found)
{
    // Set before the window is built, because the list of installations is already filled when the
    // constructor returns.
    detected = found;
    window = std::make_unique<MainWindow>(QIcon(), prompter, [this] { return detected; }, hooked_install_jobs(hooks));
}

// Dropped, as a user would. The drop zone loads it from the event loop;
// only the zone's own call is run, so that a running copy's outcome waits.
void tst_MainWindow::load(const QString &archive)
{
    drop_urls(drop_zone(*window), {QUrl::fromLocalFile(archive)});
    QCoreApplication::sendPostedEvents(drop_zone(*window), QEvent::MetaCall);
}

// Keys go to the active window's focus widget, as on a desktop.
void tst_MainWindow::show_active()
{
    window->show();
    QApplication::setActiveWindow(window.get());
    // A failing QVERIFY returns from this helper alone; the test is marked as failed, but its next
    // lines still run.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

InstallTarget tst_MainWindow::writable_library(const QString &root_name)
{
    const QString root = work->filePath(root_name);
    // The library folder is made before the window sees the target and starts out empty, so
    // whatever is found in it later came from the test or its install.
    return InstallTarget(KIND_EXOCAD, root, make_folder(root + QStringLiteral("/DentalCADApp/library")));
}

void tst_MainWindow::start_state_data()
{
    QTest::addColumn<bool>("installed");

    QTest::newRow("installations detected: the first one is selected") << true;
    QTest::newRow("nothing detected: the placeholder and no path") << false;
}

void tst_MainWindow::start_state()
{
    QFETCH(bool, installed);

    const QString alpha = installs("alpha/DentalCADApp/library");
    const QString delta = installs("delta/ImplantPlanning/Library");
    if (installed) {
        // Two targets of different kinds, so that the labels show each kind's own name and the
        // order is that of the detector.
        open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                     InstallTarget(KIND_EXOPLAN, installs("delta"), delta)});
        QCOMPARE(combo_items(*window),
                 QStringList({label_of("Exocad", "alpha", alpha), label_of("Exoplan", "delta", delta)}));
        QCOMPARE(combo(*window)->currentIndex(), 0);
        QCOMPARE(path_edit(*window)->text(), native(alpha));
    } else {
        open_window({});
        QCOMPARE(combo_items(*window), QStringList{PLACEHOLDER_ITEM});
        // The placeholder is an entry of the list but no installation, so the path must stay empty
        // with it.
        QCOMPARE(path_edit(*window)->text(), QString());
    }
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane Installer"));
    QCOMPARE(drop_zone(*window)->text(), DROP_TEXT);
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    QCOMPARE(tab_lines(*window, 0), QStringList{NO_ARCHIVE_LINE});
    // A detected installation is not enough: INSTALL also needs an archive.
    QVERIFY(!button(*window, "btn_install")->isEnabled());
    // Finding no installation is shown in the list, not in a box.
    QVERIFY(prompter->calls.isEmpty());
}

void tst_MainWindow::drop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("first_line");

    const auto local = [this](const char *name) { return QUrl::fromLocalFile(fixture(name)); };

    // The second archive is ignored without a warning; its tabs would be attachments and teeth.
    QTest::newRow("several archives at once: only the first is loaded")
        << QList<QUrl>{local("implant.zip"), local("teeth.zip")} << "implant.zip"
        << QStringList{"implant", "modelcreator/plates", "custom"} << "a.stl";
    QTest::newRow("Library.Zip: the suffix matches in any letter case")
        << QList<QUrl>{local("Library.Zip")} << "Library.Zip" << QStringList{"bar"} << "c.stl";
    // The check on dropping looks at the name. What follows the quoted beginning is the reason
    // found on reading, so the row gives the start of the line alone.
    QTest::newRow("a folder named archive.zip is loaded and fails in the preview")
        << QList<QUrl>{local("archive.zip")} << "archive.zip" << QStringList{"Preview"} << "(ZIP error: ";
    QTest::newRow("a text file is refused")
        << QList<QUrl>{local("notes.txt")} << "" << QStringList{"Preview"} << NO_ARCHIVE_LINE;
    // The address ends in .zip, so the refusal has to come from its not being a local file.
    QTest::newRow("a web link is refused")
        << QList<QUrl>{QUrl("https://www.example.com/implant.zip")} << "" << QStringList{"Preview"} << NO_ARCHIVE_LINE;
}

void tst_MainWindow::drop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, loaded);
    QFETCH(QStringList, titles);
    QFETCH(QString, first_line);

    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    drop_urls(drop_zone(*window), urls);
    // the drop has returned to the dragging program before anything is shown
    QVERIFY(prompter->calls.isEmpty());
    QCOMPARE(drop_zone(*window)->text(), DROP_TEXT);
    // Runs the load the drop zone had queued, and for a refused drop the warning.
    QCoreApplication::processEvents();
    QVERIFY(preview_done(*window));

    QCOMPARE(tab_titles(*window), titles);
    // value(0) gives an empty text when there is no line, so a missing one fails the check instead
    // of reading past the end.
    QVERIFY2(tab_lines(*window, 0).value(0).startsWith(first_line), qPrintable(tab_lines(*window, 0).join('|')));
    // An empty name marks the rows in which the drop is refused.
    if (loaded.isEmpty()) {
        QCOMPARE(prompter->calls.size(), 1);
        QCOMPARE(prompter->calls[0].kind, QStringLiteral("warning"));
        QCOMPARE(prompter->calls[0].parent, window.get());
        QCOMPARE(prompter->calls[0].title, QStringLiteral("Invalid file"));
        QCOMPARE(prompter->calls[0].text, QStringLiteral("Please drop a .zip file."));
        QCOMPARE(drop_zone(*window)->text(), DROP_TEXT);
        QVERIFY(!button(*window, "btn_install")->isEnabled());
    } else {
        QVERIFY(prompter->calls.isEmpty());
        QCOMPARE(drop_zone(*window)->text(), loaded_text(loaded));
        QVERIFY(button(*window, "btn_install")->isEnabled());
    }
}

void tst_MainWindow::browse_zip_data()
{
    // Empty stands for a cancelled dialog, which the test turns into an answer without a value.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("titles");

    const QStringList implant_tabs{"implant", "modelcreator/plates", "custom"};
    QTest::newRow("a cancelled dialog keeps the loaded archive") << "" << false << "implant.zip" << implant_tabs;
    QTest::newRow("a missing file is refused, the loaded archive stays")
        << fixture("missing.zip") << true << "implant.zip" << implant_tabs;
    QTest::newRow("a file with another suffix is refused")
        << fixture("notes.txt") << true << "implant.zip" << implant_tabs;
    // The first archive's tabs must be gone, not merely joined by the new ones.
    QTest::newRow("a second archive replaces the first")
        << fixture("teeth.zip") << false << "teeth.zip" << QStringList{"attachments", "teeth"};
}

void tst_MainWindow::browse_zip()
{
    QFETCH(QString, answer);
    QFETCH(bool, refused);
    QFETCH(QString, loaded);
    QFETCH(QStringList, titles);

    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    // The first click loads implant.zip, so that each row shows what becomes of an archive already
    // loaded.
    prompter->answers = {fixture("implant.zip")};
    QTest::mouseClick(button(*window, "btn_browse_zip"), Qt::LeftButton);
    // std::nullopt is the recorder's way to say that the user cancelled.
    prompter->answers = {answer.isEmpty() ? std::nullopt : std::optional<QString>(answer)};
    QTest::mouseClick(button(*window, "btn_browse_zip"), Qt::LeftButton);

    // Two dialogs, one for each click, and a third call for the warning when the second choice is
    // refused. calls[1] is thus the dialog under test.
    QCOMPARE(prompter->calls.size(), refused ? 3 : 2);
    const RecorderPrompter::Call &dialog = prompter->calls[1];
    QCOMPARE(dialog.kind, QStringLiteral("open_file"));
    QCOMPARE(dialog.parent, window.get());
    QCOMPARE(dialog.title, QStringLiteral("Select ZIP"));
    QCOMPARE(dialog.text, QStringLiteral("ZIP files (*.zip)"));
    // The wording differs from that for a refused drop: "choose" here, "drop" there.
    if (refused) {
        QCOMPARE(prompter->calls[2].kind, QStringLiteral("warning"));
        QCOMPARE(prompter->calls[2].parent, window.get());
        QCOMPARE(prompter->calls[2].title, QStringLiteral("Invalid file"));
        QCOMPARE(prompter->calls[2].text, QStringLiteral("Please choose a .zip file."));
    }
    QCOMPARE(drop_zone(*window)->text(), loaded_text(loaded));
    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), titles);
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::preview_follows_target_kind()
{
    const QString alpha = installs("alpha/DentalCADApp/library");
    const QString delta = installs("delta/ImplantPlanning/Library");
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                 InstallTarget(KIND_EXOPLAN, installs("delta"), delta)});
    load(fixture("implant.zip"));

    QVERIFY(preview_done(*window));
    // The tabs follow an order of categories and not the alphabet, in which custom would come
    // first.
    QCOMPARE(tab_titles(*window), QStringList({"implant", "modelcreator/plates", "custom"}));
    QCOMPARE(tab_lines(*window, 0), QStringList({"a.stl — new", "b.stl — new"}));
    QCOMPARE(tab_lines(*window, 1), QStringList{"p.stl — new"});

    // Selecting another target starts a new preview of the same archive, so it has to be waited
    // for again. The plates have no place in this kind of library and lose their tab.
    combo(*window)->setCurrentIndex(1);
    QCOMPARE(path_edit(*window)->text(), native(delta));
    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "custom"}));

    // Going back brings the tab back: the archive's members were not dropped for good when the
    // other target was selected.
    combo(*window)->setCurrentIndex(0);
    QCOMPARE(path_edit(*window)->text(), native(alpha));
    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "modelcreator/plates", "custom"}));
}

void tst_MainWindow::preview_summarises_a_large_category()
{
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    load(fixture("large.zip"));

    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), QStringList{"teeth"});
    const QStringList lines = tab_lines(*window, 0);
    // 450 names and one closing line: 1000 - 450 = 550 files are summed up in it.
    QCOMPARE(lines.size(), 451);
    QCOMPARE(lines.last(), QStringLiteral("... (550 more files)"));
}

void tst_MainWindow::preview_asks_for_a_target()
{
    open_window({});
    load(fixture("implant.zip"));

    QCOMPARE(drop_zone(*window)->text(), loaded_text("implant.zip"));
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    // Without a target there is nothing to read for, so this text stands at once and needs no
    // wait.
    QCOMPARE(tab_lines(*window, 0), QStringList{"(Select a detected installation first)"});
    // The archive is named as loaded, yet INSTALL stays off until there is also a place to install
    // into.
    QVERIFY(!button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::damaged_archive_shows_in_preview()
{
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    load(fixture("damaged.zip"));

    QVERIFY(preview_done(*window));
    // A damaged archive is reported in the preview tab and opens no box.
    QVERIFY(prompter->calls.isEmpty());
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    const QString line = tab_lines(*window, 0).value(0);
    // The fixed beginning takes 12 characters and the closing bracket one, so more than 13 means
    // that a reason stands between them.
    QVERIFY2(line.startsWith("(ZIP error: ") && line.endsWith(')') && line.size() > 13, qPrintable(line));
    // the copy, not the preview, is where such an archive is refused
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::deleted_archive_falls_back()
{
    const QString alpha = installs("alpha/DentalCADApp/library");
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                 InstallTarget(KIND_EXOCAD, installs("zeta"), installs("zeta/DentalCADApp/library"))});
    const QString archive = work->filePath("moving.zip");
    // A copy in the work folder, because the shared fixture must not be deleted.
    QVERIFY(QFile::copy(fixture("implant.zip"), archive));
    load(archive);
    QVERIFY(button(*window, "btn_install")->isEnabled());
    // Windows deletes no file the preview still reads
    QVERIFY(preview_done(*window));

    QVERIFY(QFile::remove(archive));
    // Selecting another target makes the window look for the archive again, and so find that it
    // has gone.
    combo(*window)->setCurrentIndex(1);

    // The fallback shows at once: with no file there is no reading to wait for.
    QCOMPARE(tab_lines(*window, 0), QStringList{NO_ARCHIVE_LINE});
    QVERIFY(!button(*window, "btn_install")->isEnabled());
    // The drop zone goes on naming the archive that was loaded, although INSTALL is off.
    QCOMPARE(drop_zone(*window)->text(), loaded_text("moving.zip"));
}

void tst_MainWindow::manual_choice_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");

    const QString alpha = installs("alpha/DentalCADApp/library");
    const QString gamma = installs("gamma/DentalCADApp/library");
    const QString delta = installs("delta/ImplantPlanning/Library");
    const QString zeta = installs("zeta/DentalCADApp/library");
    const QString alpha_item = label_of("Exocad", "alpha", alpha);
    const QString zeta_item = label_of("Exocad", "zeta", zeta);

    // gamma sorts between alpha and zeta, which gives index 1 for the new entry.
    QTest::newRow("an exocad library folder is added in order and selected")
        << gamma << QStringList{alpha_item, label_of("Exocad", "gamma", gamma), zeta_item} << 1 << native(gamma)
        << false;
    // The kind is told from the folder above the library: delta's is ImplantPlanning, so the entry
    // reads Exoplan.
    QTest::newRow("a folder Library inside ImplantPlanning is an exoplan target")
        << delta << QStringList{alpha_item, label_of("Exoplan", "delta", delta), zeta_item} << 1 << native(delta)
        << false;
    // The refused folder holds a library but is not one itself. List and selection stay as they
    // were, at index 0.
    QTest::newRow("the DentalCADApp folder itself is refused")
        << installs("gamma/DentalCADApp") << QStringList{alpha_item, zeta_item} << 0 << native(alpha) << true;
    // The selection moves to the detected entry and no second entry appears. The path shown is the
    // detected spelling, not the chosen one.
    QTest::newRow("a detected folder spelt in another letter case selects the detected item")
        << installs("zeta/DentalCADApp/LIBRARY") << QStringList{alpha_item, zeta_item} << 1 << native(zeta) << false;
    // Here the path itself differs, so the match has to be made by the folder it leads to and not
    // by its text.
    QTest::newRow("a detected folder reached through a link selects the detected item")
        << installs("zeta-link/DentalCADApp/library") << QStringList{alpha_item, zeta_item} << 1 << native(zeta)
        << false;
    QTest::newRow("a cancelled dialog changes nothing")
        << "" << QStringList{alpha_item, zeta_item} << 0 << native(alpha) << false;
}

void tst_MainWindow::manual_choice()
{
    QFETCH(QString, chosen);
    QFETCH(QStringList, items);
    QFETCH(int, current);
    QFETCH(QString, path);
    QFETCH(bool, refused);
    // Skips the one row that goes through the link, with the reason kept by initTestCase().
    if (chosen.contains(QStringLiteral("-link/")) && !m_no_link.isEmpty())
        QSKIP(qPrintable(m_no_link));

    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library")),
                 InstallTarget(KIND_EXOCAD, installs("zeta"), installs("zeta/DentalCADApp/library"))});
    load(fixture("implant.zip"));
    prompter->answers = {chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen)};
    QTest::mouseClick(button(*window, "btn_choose"), Qt::LeftButton);

    // The folder dialog, and after a refusal the warning.
    QCOMPARE(prompter->calls.size(), refused ? 2 : 1);
    QCOMPARE(prompter->calls[0].kind, QStringLiteral("choose_folder"));
    QCOMPARE(prompter->calls[0].parent, window.get());
    QCOMPARE(prompter->calls[0].title,
             QStringLiteral("Select library folder (DentalCADApp\\library OR ImplantPlanning\\library)"));
    if (refused) {
        QCOMPARE(prompter->calls[1].kind, QStringLiteral("warning"));
        QCOMPARE(prompter->calls[1].parent, window.get());
        QCOMPARE(prompter->calls[1].title, QStringLiteral("Invalid folder"));
        QCOMPARE(prompter->calls[1].text, QStringLiteral("Please select one of these folders:\n"
                                                         "  ...\\DentalCADApp\\library   (Exocad)\n"
                                                         "  ...\\ImplantPlanning\\library (Exoplan)"));
    }
    QCOMPARE(combo_items(*window), items);
    QCOMPARE(combo(*window)->currentIndex(), current);
    QCOMPARE(path_edit(*window)->text(), path);
    // True in each row: a refused or cancelled choice leaves the earlier target and the loaded
    // archive in place.
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::manual_choice_replaces_placeholder()
{
    const QString delta = installs("delta/ImplantPlanning/Library");
    open_window({});
    load(fixture("implant.zip"));
    // The archive is loaded, so it is the missing target that keeps INSTALL off.
    QVERIFY(!button(*window, "btn_install")->isEnabled());

    prompter->answers = {delta};
    QTest::mouseClick(button(*window, "btn_choose"), Qt::LeftButton);

    // The placeholder has gone and has not become an entry beside the real one.
    QCOMPARE(combo_items(*window), QStringList{label_of("Exoplan", "delta", delta)});
    QCOMPARE(combo(*window)->currentIndex(), 0);
    QCOMPARE(path_edit(*window)->text(), native(delta));
    // The choice itself started the preview; the archive is not loaded a second time.
    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "custom"}));
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::auto_detect_drops_manual_choice()
{
    const QString zeta = installs("zeta/DentalCADApp/library");
    open_window({InstallTarget(KIND_EXOCAD, installs("zeta"), zeta)});
    prompter->answers = {installs("gamma/DentalCADApp/library")};
    QTest::mouseClick(button(*window, "btn_choose"), Qt::LeftButton);
    QCOMPARE(combo(*window)->count(), 2);
    // gamma sorts before zeta, so the chosen entry is the first one and is the one selected.
    QCOMPARE(combo(*window)->currentIndex(), 0);

    QTest::mouseClick(button(*window, "btn_detect"), Qt::LeftButton);

    // The list is built again from the detector's answer, which does not know the folder chosen by
    // hand.
    QCOMPARE(combo_items(*window), QStringList{label_of("Exocad", "zeta", zeta)});
    QCOMPARE(combo(*window)->currentIndex(), 0);
    QCOMPARE(path_edit(*window)->text(), native(zeta));
}

void tst_MainWindow::busy_state()
{
    open_window({writable_library("lab")});
    load(fixture("implant.zip"));
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    // the outcome is queued to this thread, so the window stays busy until events run
    for (QWidget *control : idle_only_controls(*window))
        QVERIFY2(!control->isEnabled(), control->metaObject()->className());
    QVERIFY(!button(*window, "btn_install")->isEnabled());
    // Dropping another archive stays possible during a copy; drop_during_installation() shows what
    // becomes of it.
    QVERIFY(drop_zone(*window)->isEnabled() && drop_zone(*window)->acceptDrops());
    QVERIFY(!button(*window, "btn_cancel")->isHidden() && button(*window, "btn_cancel")->isEnabled());
    // A range from 0 to 0 is QProgressBar's way to show work of unknown length.
    QCOMPARE(progress(*window)->minimum(), 0);
    QCOMPARE(progress(*window)->maximum(), 0);

    // QTRY turns the event loop, which is what lets the queued outcome in.
    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QVERIFY(button(*window, "btn_cancel")->isHidden() && !button(*window, "btn_cancel")->isEnabled());
    for (QWidget *control : idle_only_controls(*window))
        QVERIFY2(control->isEnabled(), control->metaObject()->className());
    // The range is now 0 to 1, so the bar no longer shows as busy.
    QCOMPARE(progress(*window)->minimum(), 0);
    QCOMPARE(progress(*window)->maximum(), 1);
    // a success leaves the bar full
    QCOMPARE(progress(*window)->value(), 1);
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::installation_succeeds()
{
    const InstallTarget lab = writable_library("lab");
    const QString archive = work->filePath("Implants.zip");
    // The top folder Implants is a wrapper and falls away: its implant/x.stl lands directly below
    // the library.
    write_zip(archive, {ZipMember::file("Implants/implant/x.stl", "implant x"),
                        ZipMember::file("Implants/attachments/y.stl", "attachment y")});
    open_window({lab});
    load(archive);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.title, QStringLiteral("Success"));
    // The whole text is compared, so paths, line order and counts all matter: 2 written is the sum
    // of 2 new and 0 replaced.
    QCOMPARE(box.text, QStringLiteral("Installation complete.\nArchive: ") + native(archive)
                           + QStringLiteral("\nLibrary: ") + native(lab.library_path())
                 + QStringLiteral("\nFiles written: 2 (new 2, replaced 0), unchanged 0"));

    QFile x(lab.library_path() + "/implant/x.stl");
    QVERIFY(x.open(QIODevice::ReadOnly));
    QCOMPARE(x.readAll(), QByteArray("implant x"));
    QFile y(lab.library_path() + "/attachments/y.stl");
    QVERIFY(y.open(QIODevice::ReadOnly));
    QCOMPARE(y.readAll(), QByteArray("attachment y"));
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

// A copy of known size fills the bar by bytes, up to full, and counts the
// files in the status line, then says it is finishing; the bar stays full
// once the success shows, until another archive is loaded.
void tst_MainWindow::progress_fills_the_bar_and_counts_the_files()
{
    const InstallTarget lab = writable_library("lab");
    const QString archive = work->filePath("Implants.zip");
    QList<ZipMember> members;
    // 40 files of 64 KiB, 2.5 MiB in all, give the copy a size to measure the bar by.
    for (int i = 0; i < 40; ++i)
        members.append(ZipMember::file("Implants/implant/" + QByteArray::number(i) + ".stl", QByteArray(64 * 1024, 'x')));
    write_zip(archive, members);
    open_window({lab});
    load(archive);
    QList<int> values;
    QStringList messages;
    // Connected before the click so that no step is missed. The check of the maximum leaves out
    // the busy range, 0, and the full bar after the end, 1.
    connect(progress(*window), &QProgressBar::valueChanged, this, [&](int value) {
        if (progress(*window)->maximum() > 1)
            values.append(value);
    });
    connect(window->statusBar(), &QStatusBar::messageChanged, this,
            [&](const QString &message) { messages.append(message); });
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QVERIFY(!values.isEmpty());
    // The bar may pause but must never go back.
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    // While the size is known the bar runs to 1000, so the last value means full before the
    // outcome shows.
    QCOMPARE(values.last(), 1000);
    // the count while staging, then the files being put in place
    QVERIFY2(messages.first().startsWith(QStringLiteral("Installing ")), qPrintable(messages.join(u'|')));
    QVERIFY2(messages.contains(QStringLiteral("Finishing\u2026")), qPrintable(messages.join(u'|')));
    QCOMPARE(progress(*window)->maximum(), 1);
    QCOMPARE(progress(*window)->value(), 1);
    // The status line is cleared for the outcome, while the bar keeps its full state.
    QCOMPARE(window->statusBar()->currentMessage(), QString());

    // Loading another archive is what empties the bar.
    load(fixture("teeth.zip"));
    QCOMPARE(progress(*window)->value(), 0);
}

void tst_MainWindow::installation_fails()
{
    const InstallTarget lab = writable_library("lab");
    // a regular file where the copy needs a folder fails even for root
    QFile blocker(lab.library_path() + "/implant");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open_window({lab});
    load(fixture("implant.zip"));
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.title, QStringLiteral("Install error"));
    const QStringList lines = box.text.split('\n');
    // A heading and one line for the reason, whose wording is left open here because it depends on
    // the system.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Installation failed:"));
    QVERIFY(!lines[1].isEmpty());

    // Archive and target are kept after a failure, so a second try needs one click on INSTALL.
    QCOMPARE(drop_zone(*window)->text(), loaded_text("implant.zip"));
    QCOMPARE(path_edit(*window)->text(), native(lab.library_path()));
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

void tst_MainWindow::drop_during_installation()
{
    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    load(fixture("implant.zip"));
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    // load() runs the drop zone's call alone, so the copy's outcome cannot slip in before the
    // checks below.
    load(fixture("teeth.zip"));
    QCOMPARE(drop_zone(*window)->text(), loaded_text("teeth.zip"));
    QCOMPARE(changes_line(*window)->text(), READING);
    // An archive and a target are both there; it is the running copy that keeps INSTALL off.
    QVERIFY(!button(*window, "btn_install")->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    // the box names what was copied, not what is loaded now
    const QStringList lines = prompter->boxes().first().text.split('\n');
    QCOMPARE(lines.value(1), QStringLiteral("Archive: ") + native(fixture("implant.zip")));
    QCOMPARE(lines.value(2), QStringLiteral("Library: ") + native(lab.library_path()));
    QVERIFY(button(*window, "btn_install")->isEnabled());
    // the running copy kept the archive it started with
    QVERIFY(QFile::exists(lab.library_path() + "/implant/a.stl"));
    // Loading teeth.zip previews it and must not install it.
    QVERIFY(!QFile::exists(lab.library_path() + "/teeth"));
    // the preview is the dropped archive's
    QVERIFY(preview_done(*window));
    QCOMPARE(tab_titles(*window), QStringList({"attachments", "teeth"}));
}

void tst_MainWindow::about_box_is_a_real_message_box()
{
    // A window of its own with the prompter that opens real boxes; nothing is detected, since
    // About needs no target.
    MainWindow real(QIcon(), std::make_shared<QtPrompter>(), [] { return QList<InstallTarget>(); });
    real.show();

    QString title;
    QString text;
    QWidget *parent = nullptr;
    // Has to exist before the click: a real box blocks inside mouseClick until something answers
    // it.
    const MessageBoxAnswer answer([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
    });
    QTest::mouseClick(button(real, "btn_about"), Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("About"));
    QCOMPARE(text, QStringLiteral("Quorvane Installer\nVersion: 1.0.0\n") + COPYRIGHT + QStringLiteral("\n\nWebsite:\n")
                       + SITE_URL);
    QCOMPARE(parent, &real);
    // No box is left open to block later tests.
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::close_during_installation_waits_for_the_copy()
{
    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    window->show();
    load(fixture("implant.zip"));
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    // No answer is queued, so the question counts as closed without one, which lets the copy run
    // on and puts off the close.
    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(!button(*window, "btn_about")->isEnabled());
    QCOMPARE(window->findChild<QStatusBar *>()->currentMessage(),
             QStringLiteral("The window will close when the copy ends."));

    // No second close is asked for: the window closes by itself once the outcome has been seen.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().size(), 1);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    QVERIFY(QFile::exists(lab.library_path() + "/custom/x.stl"));
}

void tst_MainWindow::cancel_stops_the_copy_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("the Cancel button") << "button";
    QTest::newRow("Esc") << "escape";
    // a cancel on its way while the commit starts: the copy completes
    QTest::newRow("too late, the files being put in place") << "late";
}

void tst_MainWindow::cancel_stops_the_copy()
{
    QFETCH(QString, how);

    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    load(fixture("large.zip"));
    show_active();
    // Hidden and system files are listed as well, so that leftovers of a stopped copy cannot go
    // unnoticed.
    const auto library_files = [&] {
        QStringList files;
        QDirIterator it(lab.library_path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
        return files;
    };
    const QStringList before = library_files();
    const bool late = how == QStringLiteral("late");
    // Made before the click, so that the copy meets it. The window was opened with the hooks
    // earlier, so its jobs have to use them as they stand when a copy runs. With late set, the
    // copy is stopped at a later point.
    StagingHold hold(hooks, late);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());
    QPushButton *cancel = button(*window, "btn_cancel");

    if (late) {
        // Goes to the running copy directly and not through the button, as a cancel would that was
        // already on its way.
        window->findChild<InstallRun *>()->cancel();
        hold.release();
        QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
        QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
        // The cancel came too late to count, so the full archive has to be there and not a part of
        // it.
        QCOMPARE(library_files().size(), before.size() + LARGE_MEMBERS);
        return;
    }
    QVERIFY(cancel->isVisible() && cancel->isEnabled());
    // Esc is sent to the window and not to the button, which need not have the focus.
    if (how == QStringLiteral("escape"))
        QTest::keyClick(window.get(), Qt::Key_Escape);
    else
        QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Cancelling…"));
    // counts still coming from the copy do not bring the count back
    emit window->findChild<InstallRun *>()->progress(CopyProgress{1, 2, 1, LARGE_MEMBERS});
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Cancelling…"));
    // Until here the copy stood still, so the checks above saw the window between the request and
    // its effect.
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.title, QStringLiteral("Cancelled"));
    QCOMPARE(box.text, QStringLiteral("Install cancelled: the library was not changed."));
    // Fewer members staged than the archive holds: the copy stopped on its way and did not run to
    // its end and then undo the work.
    QVERIFY2(hold.staged() < LARGE_MEMBERS, qPrintable(QString::number(hold.staged())));
    // The library was empty before, so equal lists mean that no file is left in it.
    QCOMPARE(library_files(), before);
    QVERIFY(window->isVisible());
    QVERIFY(!cancel->isVisible());
    QVERIFY(button(*window, "btn_install")->isEnabled());
}

// Once the files are being put in place the copy runs to its end: Cancel
// and Esc wait for it, and the outcome is the copy's own.
void tst_MainWindow::finishing_cannot_be_cancelled()
{
    open_window({writable_library("lab")});
    load(fixture("large.zip"));
    show_active();
    StagingHold hold(hooks);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());

    // The signal is sent by the test while the copy is still held in staging, which gives the
    // window this state for as long as the checks need it.
    say_finishing(*window);
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Finishing\u2026"));
    // a last count after it does not bring the count back
    emit window->findChild<InstallRun *>()->progress(CopyProgress{1, 1, LARGE_MEMBERS, LARGE_MEMBERS});
    QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Finishing\u2026"));
    // Cancel stays visible but disabled, so it neither vanishes nor takes a click.
    QVERIFY(button(*window, "btn_cancel")->isVisible());
    QVERIFY(!button(*window, "btn_cancel")->isEnabled());
    // The copy could still be stopped at this point, so if Esc got through to it the outcome below
    // would be Cancelled.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    // Each member was staged: the key had no effect on the copy.
    QCOMPARE(hold.staged(), LARGE_MEMBERS);
}

void tst_MainWindow::close_during_a_copy_asks_data()
{
    QTest::addColumn<bool>("finishing");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("stopped");
    // the status line's until the window closes
    QTest::addColumn<QString>("line");

    QTest::newRow("Cancel Install: the copy stops and the window closes, without a box")
        << false << QStringList{"Cancel Install"} << 1 << QStringList() << true << CLOSING_AFTER_CANCEL;
    QTest::newRow("Keep Installing: the copy runs on, its outcome shows, then the window closes")
        << false << QStringList{"Keep Installing"} << 1 << QStringList{"Success"} << false << CLOSING_AFTER_COPY;
    // No queued answer stands for a question closed without picking a button.
    QTest::newRow("the question closed: as Keep Installing")
        << false << QStringList() << 1 << QStringList{"Success"} << false << CLOSING_AFTER_COPY;
    // With nothing left to cancel there is nothing to ask, so the number of questions is 0.
    QTest::newRow("putting the files in place: no question, the outcome shows, then the window closes")
        << true << QStringList() << 0 << QStringList{"Success"} << false << CLOSING_AFTER_COPY;
}

void tst_MainWindow::close_during_a_copy_asks()
{
    QFETCH(bool, finishing);
    QFETCH(QStringList, answers);
    QFETCH(int, questions);
    QFETCH(QStringList, titles);
    QFETCH(bool, stopped);
    QFETCH(QString, line);

    open_window({writable_library("lab")});
    window->show();
    load(fixture("large.zip"));
    // Queued before the close, because the window asks from within close() and takes the answer
    // there.
    for (const QString &answer : answers)
        prompter->answers.append(answer);
    StagingHold hold(hooks);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());
    if (finishing)
        say_finishing(*window);

    // A refused close is the same in each row; what differs is the status line and how the copy
    // ends.
    QVERIFY(!window->close());
    QCOMPARE(prompter->questions().size(), questions);
    if (questions > 0) {
        const RecorderPrompter::Call question = prompter->questions().first();
        QCOMPARE(question.parent, window.get());
        QCOMPARE(question.title, QStringLiteral("Install running"));
        QCOMPARE(question.text, CLOSE_QUESTION);
        QCOMPARE(question.answers, QStringList({"Cancel Install", "Keep Installing"}));
    }
    QVERIFY(window->isVisible());
    QCOMPARE(window->statusBar()->currentMessage(), line);
    hold.release();

    // The window closes by itself when the copy has ended, whether it was cancelled or ran
    // through.
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), OUTCOME_TIMEOUT_MS);
    QStringList shown;
    for (const RecorderPrompter::Call &box : prompter->boxes())
        shown.append(box.title);
    // A cancel chosen for the sake of closing shows no box, so this list is empty in that row.
    QCOMPARE(shown, titles);
    // Both sides are truth values: a stopped copy staged fewer than LARGE_MEMBERS, a finished one
    // all of them.
    QCOMPARE(hold.staged() < LARGE_MEMBERS, stopped);
}

// The real box: the two answers, Keep Installing the default and what Esc
// picks.
void tst_MainWindow::close_question_is_a_real_question_box()
{
    const InstallTarget lab = writable_library("lab");
    MainWindow real(QIcon(), std::make_shared<QtPrompter>(), [lab] { return QList<InstallTarget>{lab}; },
                    hooked_install_jobs(hooks));
    real.show();
    // The same as load(), for a window that is not the fixture's. No copy is running yet, so all
    // waiting events may be run.
    drop_urls(drop_zone(real), {QUrl::fromLocalFile(fixture("large.zip"))});
    QCoreApplication::processEvents();
    StagingHold hold(hooks);
    QTest::mouseClick(button(real, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());

    QString title;
    QString text;
    QWidget *parent = nullptr;
    QStringList answers;
    QString default_answer;
    // Handles the question from within the real box. It has to be there before close(), which does
    // not return while the box is open.
    const MessageBoxAnswer question([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        for (const QAbstractButton *answer : box->buttons())
            answers.append(answer->text());
        default_answer = box->defaultButton() ? box->defaultButton()->text() : QString();
        // Esc picks the answer; the status line checked further down shows that it counted as Keep
        // Installing.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!real.close());

    QCOMPARE(title, QStringLiteral("Install running"));
    QCOMPARE(text, CLOSE_QUESTION);
    QCOMPARE(parent, &real);
    // The order of a box's buttons differs between platforms, so the texts are sorted before they
    // are compared.
    answers.sort();
    QCOMPARE(answers, QStringList({"Cancel Install", "Keep Installing"}));
    QCOMPARE(default_answer, QStringLiteral("Keep Installing"));
    QCOMPARE(real.statusBar()->currentMessage(), CLOSING_AFTER_COPY);

    QString outcome;
    // Ready before the copy is released, as the outcome opens a second real box that has to be
    // answered for the window to close.
    const MessageBoxAnswer success([&](QMessageBox *box) { outcome = box->text(); });
    hold.release();
    QTRY_VERIFY_WITH_TIMEOUT(!real.isVisible(), OUTCOME_TIMEOUT_MS);
    QVERIFY2(outcome.startsWith("Installation complete.\n"), qPrintable(outcome));
    QCOMPARE(hold.staged(), LARGE_MEMBERS);
}

// The copy ends while the close question is open: the question goes away
// before the outcome shows, and the window closes once the outcome is seen,
// over a finished install.
void tst_MainWindow::close_question_closes_when_the_copy_ends()
{
    const InstallTarget lab = writable_library("lab");
    MainWindow real(QIcon(), std::make_shared<QtPrompter>(), [lab] { return QList<InstallTarget>{lab}; },
                    hooked_install_jobs(hooks));
    real.show();
    drop_urls(drop_zone(real), {QUrl::fromLocalFile(fixture("large.zip"))});
    QCoreApplication::processEvents();
    StagingHold hold(hooks);
    QTest::mouseClick(button(real, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());

    // Turns null by itself when the box is deleted, so the checks at the end do not touch a box
    // that has gone.
    QPointer<QMessageBox> question;
    QString outcome;
    bool question_under_outcome = false;
    // Its ticks arrive although close() has not returned, because a modal box runs an event loop
    // of its own.
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No box, or still the same question: wait for the next tick.
        if (!box || box == question)
            return;
        if (!question) {
            // left open while the copy goes on to its end
            question = box;
            hold.release();
            return;
        }
        poll.stop();
        outcome = box->text();
        // Read while the outcome is open, before the click below ends it.
        question_under_outcome = question && question->isVisible();
        box->button(QMessageBox::Ok)->click();
        // a question left open would hold the close below for ever
        QTimer::singleShot(0, &poll, [&question] {
            if (question)
                question->reject();
        });
    });
    // Started before close(), which blocks in the question; nothing after that call could answer
    // it.
    poll.start();
    // nothing is left to wait for once the question has gone
    QVERIFY(real.close());

    QVERIFY(question.isNull() || !question->isVisible());
    QVERIFY2(outcome.startsWith("Installation complete.\n"), qPrintable(outcome));
    QVERIFY(!question_under_outcome);
    QVERIFY(!real.isVisible());
    QCOMPARE(hold.staged(), LARGE_MEMBERS);
}

void tst_MainWindow::destroying_the_window_lets_the_copy_finish()
{
    const InstallTarget lab = writable_library("lab");
    QList<ZipMember> members;
    // 12 files of 512 KiB each, 6 MiB in all, so that the copy has work left when the window is
    // destroyed.
    for (int i = 0; i < 12; ++i)
        members.append(ZipMember::file("Lib/implant/" + QByteArray::number(i) + ".stl", payload(i, 1 << 19)));
    const QString archive = work->filePath("big.zip");
    write_zip(archive, members);
    open_window({lab});
    load(archive);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    // Returns only when the copy has ended, which is why the files can be read right after it
    // without a wait.
    window.reset();

    for (int i = 0; i < 12; ++i) {
        QFile file(lab.library_path() + "/implant/" + QString::number(i) + ".stl");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        // The full content is compared with a fresh payload() of the same seed, so a file that was
        // cut short or took another's place fails.
        QVERIFY2(file.readAll() == payload(i, 1 << 19), qPrintable(file.fileName()));
    }
}

void tst_MainWindow::failure_box_advises_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("detail");

    ZipMember encrypted = ZipMember::file("Lib/implant/a.stl", "mesh");
    encrypted.password = "secret";
    // The box shows the member and the advice, while the library's own message goes to the
    // details.
    QTest::newRow("encrypted member: its name, the advice, libzip's text in the details")
        << QList<ZipMember>{encrypted}
        << QStringList{"Installation failed:", "Lib/implant/a.stl",
                       "The archive is password-protected and cannot be installed."}
        << "Lib/implant/a.stl: No password provided";
    // Empty lines tell the test to check the plain description instead. The failure here comes
    // from the file that blocks the folder.
    QTest::newRow("a reason without advice is shown as described, without details")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "mesh")} << QStringList() << "";
}

void tst_MainWindow::failure_box_advises()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(QStringList, lines);
    QFETCH(QString, detail);

    const InstallTarget lab = writable_library("lab");
    // a regular file where the copy needs a folder fails even for root
    QFile blocker(lab.library_path() + "/implant");
    // The blocker is there in both rows. The row with the encrypted member still has to report the
    // password, so that failure is met before the folder is tried.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString archive = work->filePath("in.zip");
    write_zip(archive, members);
    open_window({lab});
    load(archive);
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.title, QStringLiteral("Install error"));
    QCOMPARE(box.details, detail);
    // Here the path in the message depends on the temporary folder, so its beginning and its one
    // line break are checked.
    if (lines.isEmpty()) {
        QVERIFY2(box.text.startsWith("Installation failed:\nCannot create folder "), qPrintable(box.text));
        QCOMPARE(box.text.count('\n'), 1);
    } else {
        QCOMPARE(box.text.split('\n'), lines);
    }
}

void tst_MainWindow::close_while_the_outcome_shows_data()
{
    QTest::addColumn<bool>("close_during_copy");

    QTest::newRow("first asked while the box shows") << false;
    QTest::newRow("asked during the copy and again while the box shows") << true;
}

void tst_MainWindow::close_while_the_outcome_shows()
{
    QFETCH(bool, close_during_copy);

    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    window->show();
    load(fixture("implant.zip"));
    // Starts as true, so the test also fails if the recorder never calls the function below.
    bool closed_under_the_box = true;
    // Runs while the recorded box counts as open, which is when a user would press the window's
    // close button.
    prompter->while_box_shows = [&] {
        closed_under_the_box = window->close();
        closed_under_the_box = closed_under_the_box || !window->isVisible();
    };
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    // The first request comes during the copy and the second, from the function above, under the
    // box; together they must still give one box and one close.
    if (close_during_copy)
        QVERIFY(!window->close());

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QVERIFY(!closed_under_the_box);
    // The close put off under the box is carried out as soon as the box is done, so it needs no
    // wait.
    QVERIFY(!window->isVisible());
    QVERIFY(QFile::exists(lab.library_path() + "/custom/x.stl"));
}

void tst_MainWindow::close_while_a_real_outcome_box_shows()
{
    const InstallTarget lab = writable_library("lab");
    MainWindow real(QIcon(), std::make_shared<QtPrompter>(), [lab] { return QList<InstallTarget>{lab}; },
                    hooked_install_jobs(hooks));
    real.show();
    drop_urls(drop_zone(real), {QUrl::fromLocalFile(fixture("implant.zip"))});
    QCoreApplication::processEvents();

    bool closed_under_the_box = true;
    QString text;
    const MessageBoxAnswer answer([&](QMessageBox *box) {
        text = box->text();
        // Both have to stay visible: closing the parent under its own modal box would take the box
        // away before it was read.
        closed_under_the_box = real.close() || !real.isVisible() || !box->isVisible();
    });
    QTest::mouseClick(button(real, "btn_install"), Qt::LeftButton);

    // The text is set while the box is still open, so the window's closing comes later and has a
    // wait of its own below.
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), OUTCOME_TIMEOUT_MS);
    QVERIFY(text.startsWith("Installation complete.\n"));
    QVERIFY(!closed_under_the_box);
    QTRY_VERIFY(!real.isVisible());
}

void tst_MainWindow::install_state_follows_what_happens_data()
{
    // during_copy takes the steps close and drop, after_outcome the steps close and install;
    // titles are those of the boxes over the whole test.
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QStringList>("during_copy");
    QTest::addColumn<QStringList>("after_outcome");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("closed");

    QTest::newRow("a close during a failing copy: the error box, then the window closes")
        << true << QStringList{"close"} << QStringList() << QStringList{"Install error"} << true;
    QTest::newRow("a close asked twice during the copy: one box, then the window closes")
        << false << QStringList{"close", "close"} << QStringList() << QStringList{"Success"} << true;
    // Loading an archive must neither call off the pending close nor enable INSTALL.
    QTest::newRow("a drop after a close during the copy: INSTALL stays disabled, then the window closes")
        << false << QStringList{"close", "drop"} << QStringList() << QStringList{"Success"} << true;
    QTest::newRow("after the outcome the window is idle: a close takes effect at once")
        << false << QStringList() << QStringList{"close"} << QStringList{"Success"} << true;
    QTest::newRow("after a failed copy the window is idle: a close takes effect at once")
        << true << QStringList() << QStringList{"close"} << QStringList{"Install error"} << true;
    // The second install finds the same files in place and still has to end with a box of its own.
    QTest::newRow("after the outcome a second install runs to its own outcome")
        << false << QStringList() << QStringList{"install"} << QStringList{"Success", "Success"} << false;
}

void tst_MainWindow::install_state_follows_what_happens()
{
    QFETCH(bool, fails);
    QFETCH(QStringList, during_copy);
    QFETCH(QStringList, after_outcome);
    QFETCH(QStringList, titles);
    QFETCH(bool, closed);

    const InstallTarget lab = writable_library("lab");
    // The block closes the file again before the copy starts; what stays is a plain file named
    // implant.
    if (fails) {
        // a regular file where the copy needs a folder fails even for root
        QFile blocker(lab.library_path() + "/implant");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    open_window({lab});
    window->show();
    load(fixture("implant.zip"));
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    // No step here turns the event loop in full, so the outcome stays queued and the window is
    // busy throughout.
    for (const QString &step : during_copy) {
        if (step == "close") {
            QVERIFY(!window->close());
            QCOMPARE(window->findChild<QStatusBar *>()->currentMessage(),
                     QStringLiteral("The window will close when the copy ends."));
        } else {
            load(fixture("teeth.zip"));
            QCOMPARE(changes_line(*window)->text(), READING);
        }
        QVERIFY(window->isVisible());
        QVERIFY(!button(*window, "btn_install")->isEnabled());
        for (QWidget *control : idle_only_controls(*window))
            QVERIFY2(!control->isEnabled(), control->metaObject()->className());
        // The busy range from 0 to 0 must survive each step.
        QCOMPARE(progress(*window)->maximum(), 0);
    }
    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    // With a close asked for during the copy the window has gone by now; otherwise it is still
    // open.
    QCOMPARE(window->isVisible(), !during_copy.contains("close"));

    for (const QString &step : after_outcome) {
        if (step == "close") {
            // Idle again, the window closes on the first request, without a question.
            QVERIFY(window->close());
        } else {
            QVERIFY(button(*window, "btn_install")->isEnabled());
            QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
            QVERIFY(!button(*window, "btn_install")->isEnabled());
            // Waits for a total of two boxes, as the first install's box stays in the record.
            QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 2, OUTCOME_TIMEOUT_MS);
        }
    }

    QStringList shown;
    for (const RecorderPrompter::Call &box : prompter->boxes())
        shown.append(box.title);
    QCOMPARE(shown, titles);
    QCOMPARE(!window->isVisible(), closed);
    if (!closed) {
        QVERIFY(button(*window, "btn_install")->isEnabled());
        QCOMPARE(progress(*window)->maximum(), 1);
    }
    // whatever was loaded meanwhile, the copy kept the archive it started with
    QCOMPARE(QFile::exists(lab.library_path() + "/implant/a.stl"), !fails);
    QVERIFY(!QFile::exists(lab.library_path() + "/teeth"));
}

void tst_MainWindow::window_system_close_while_the_outcome_shows_data()
{
    // Two plain numbers stand for the native message and its parameter, so that the columns
    // compile on systems without the Windows headers.
    QTest::addColumn<unsigned>("message");
    QTest::addColumn<unsigned>("command");
    QTest::addColumn<bool>("to_this_window");
    QTest::addColumn<bool>("closes");

#ifdef Q_OS_WIN
    QTest::newRow("the title bar's close button") << unsigned(WM_CLOSE) << 0u << true << true;
    QTest::newRow("the task bar's Close window") << unsigned(WM_SYSCOMMAND) << unsigned(SC_CLOSE) << true << true;
    QTest::newRow("minimising closes nothing") << unsigned(WM_SYSCOMMAND) << unsigned(SC_MINIMIZE) << true << false;
    // The same message as in the first row, but for another window: the handle has to be looked
    // at, not just the message.
    QTest::newRow("another window's close") << unsigned(WM_CLOSE) << 0u << false << false;
#endif
}

// Qt drops a window system's close for a window a modal box blocks, before
// any handler of the window runs: the message itself has to be watched.
void tst_MainWindow::window_system_close_while_the_outcome_shows()
{
#ifdef Q_OS_WIN
    QFETCH(unsigned, message);
    QFETCH(unsigned, command);
    QFETCH(bool, to_this_window);
    QFETCH(bool, closes);

    open_window({writable_library("lab")});
    window->show();
    load(fixture("implant.zip"));
    // Never shown; it lends the message a window handle that is not the main window's.
    QWidget other;
    prompter->while_box_shows = [&] {
        MSG msg{};
        msg.hwnd = reinterpret_cast<HWND>(to_this_window ? window->winId() : other.winId());
        msg.message = message;
        msg.wParam = command;
        qintptr result = 0;
        // Hands the message to the native event filters without delivering it, so a close can come
        // from nothing but the window's own watching.
        QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &msg, &result);
    };
    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    // The message arrived while the box showed, so its effect, if it has one, is due by the time
    // the box is done.
    QCOMPARE(window->isVisible(), !closes);
#else
    QSKIP("only Windows' close messages are watched; on Linux the window stays open after the box");
#endif
}

void tst_MainWindow::tab_reaches_every_control_and_enter_presses_buttons_data()
{
    // name is where the Tab key should lead; kind and title are those of the call that Enter then
    // brings up.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");

    QTest::newRow("About") << "btn_about" << "information" << "About";
    QTest::newRow("Choose library…") << "btn_choose" << "choose_folder"
                                     << "Select library folder (DentalCADApp\\library OR ImplantPlanning\\library)";
    QTest::newRow("Browse ZIP…") << "btn_browse_zip" << "open_file" << "Select ZIP";
    QTest::newRow("INSTALL") << "btn_install" << "information" << "Success";
}

void tst_MainWindow::tab_reaches_every_control_and_enter_presses_buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, title);

    open_window({writable_library("lab")});
    load(fixture("implant.zip"));
    show_active();
    button(*window, "btn_about")->setFocus(Qt::TabFocusReason);
    QStringList chain;
    // Ends at the wanted control, when the focus comes round to a control already seen, or when
    // nothing has the focus, so a broken chain cannot loop for ever.
    for (QWidget *at = QApplication::focusWidget(); at && !chain.contains(at->objectName());
         at = QApplication::focusWidget()) {
        chain.append(at->objectName());
        if (at->objectName() == name)
            break;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    const QStringList order{"btn_about", "combo_targets", "btn_detect", "btn_choose",
                            "path_edit", "btn_browse_zip", "btn_install"};
    // The whole way is checked and not just its end. For btn_choose, index 3, the first four names
    // are expected.
    QCOMPARE(chain, order.mid(0, order.indexOf(name) + 1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Counts all calls and not just boxes, because two of the rows open file dialogs. INSTALL's
    // call comes when its copy ends.
    QTRY_COMPARE_WITH_TIMEOUT(prompter->calls.size(), 1, OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->calls[0].kind, kind);
    QCOMPARE(prompter->calls[0].title, title);
}

void tst_MainWindow::shortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // One of this and the next column is empty in each row: a shortcut either opens something or
    // moves the focus.
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("focused");

    QTest::newRow("Ctrl+O browses for a ZIP") << int(Qt::Key_O) << int(Qt::ControlModifier) << "open_file" << "";
    QTest::newRow("Alt+B browses for a ZIP") << int(Qt::Key_B) << int(Qt::AltModifier) << "open_file" << "";
    QTest::newRow("Alt+C chooses a library") << int(Qt::Key_C) << int(Qt::AltModifier) << "choose_folder" << "";
    QTest::newRow("Alt+O shows About") << int(Qt::Key_O) << int(Qt::AltModifier) << "information" << "";
    QTest::newRow("Alt+D goes to the installations") << int(Qt::Key_D) << int(Qt::AltModifier) << ""
                                                      << "combo_targets";
    QTest::newRow("Alt+S goes to the selected path") << int(Qt::Key_S) << int(Qt::AltModifier) << ""
                                                      << "path_edit";
}

void tst_MainWindow::shortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, call);
    QFETCH(QString, focused);

    open_window({writable_library("lab")});
    show_active();
    // Sent to the window as a whole, since a shortcut must work wherever the focus is.
    QTest::keyClick(window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    if (call.isEmpty()) {
        // Moving the focus must not open a dialog along the way.
        QVERIFY(prompter->calls.isEmpty());
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    } else {
        // a mnemonic presses its button as a click would look, after a moment
        QTRY_COMPARE(prompter->calls.size(), 1);
        QCOMPARE(prompter->calls[0].kind, call);
    }
}

void tst_MainWindow::focus_returns_after_the_outcome()
{
    open_window({writable_library("lab")});
    load(fixture("implant.zip"));
    show_active();
    button(*window, "btn_install")->setFocus(Qt::TabFocusReason);
    QString focused_under_the_box;
    // Noted while the box counts as open, so the test sees the focus both before and after it is
    // given back.
    prompter->while_box_shows = [&] { focused_under_the_box = QApplication::focusWidget()->objectName(); };
    QTest::keyClick(button(*window, "btn_install"), Qt::Key_Space);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    // disabling INSTALL for the copy moved the focus away
    QVERIFY(focused_under_the_box != "btn_install");
    // The user started from INSTALL and gets back to it, although it was disabled in between.
    QCOMPARE(QApplication::focusWidget(), button(*window, "btn_install"));
}

void tst_MainWindow::install_shows_plainly_that_it_has_focus()
{
    open_window({writable_library("lab")});
    load(fixture("implant.zip"));
    show_active();
    QPushButton *install = button(*window, "btn_install");
    // The focus is put on another button first, so that the first picture is sure to show INSTALL
    // without it.
    button(*window, "btn_browse_zip")->setFocus(Qt::TabFocusReason);
    const QImage without = install->grab().toImage();
    install->setFocus(Qt::TabFocusReason);
    const QImage with = install->grab().toImage();

    QCOMPARE(with.size(), without.size());
    // the mark is a frame: the edge changes, not just a pixel or two
    int changed = 0;
    // Walks along the row of pixels at y = 1, just inside the top edge, and adds 1 for each that
    // differs.
    for (int x = 0; x < with.width(); ++x)
        changed += with.pixel(x, 1) != without.pixel(x, 1);
    // On a button 200 pixels wide more than 100 of them must differ.
    QVERIFY2(changed > with.width() / 2, qPrintable(QString::number(changed)));
}

// The summary and the marks before INSTALL, the success box's counts equal
// to them, and afterwards everything unchanged.
void tst_MainWindow::preview_says_what_install_will_change()
{
    const InstallTarget lab = writable_library("lab");
    // "x" is what the member holds when no content is given, so this file is the unchanged one;
    // the next one has other content and gets replaced.
    write_file(lab.library_path() + "/implant/a.stl", "x");
    write_file(lab.library_path() + "/custom/x.stl", "old content");
    open_window({lab});
    load(fixture("implant.zip"));
    QCOMPARE(changes_line(*window)->text(), READING);

    QVERIFY(preview_done(*window));
    // The archive's four members: b.stl and p.stl are new, custom/x.stl is replaced and a.stl is
    // unchanged.
    QCOMPARE(changes_line(*window)->text(), QStringLiteral("Will add 2, replace 1, leave 1 unchanged"));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "modelcreator/plates", "custom"}));
    QCOMPARE(tab_lines(*window, 0), QStringList({"a.stl — unchanged", "b.stl — new"}));
    QCOMPARE(tab_lines(*window, 1), QStringList{"p.stl — new"});
    QCOMPARE(tab_lines(*window, 2), QStringList{"x.stl — replaced"});

    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    // The same numbers as in the preview: 3 written is 2 new and 1 replaced.
    QVERIFY2(prompter->boxes().first().text.contains("\nFiles written: 3 (new 2, replaced 1), unchanged 1"),
             qPrintable(prompter->boxes().first().text));

    // The library has changed, so the preview is compared again without the archive being loaded
    // anew.
    QVERIFY(preview_done(*window));
    QCOMPARE(changes_line(*window)->text(), QStringLiteral("Already installed: all 4 files are unchanged"));
    QCOMPARE(tab_lines(*window, 0), QStringList({"a.stl — unchanged", "b.stl — unchanged"}));
}

void tst_MainWindow::preview_names_what_install_would_not_write_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    // a file of the library, below it, or empty for none
    QTest::addColumn<QString>("library_file");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("first_lines");
    // the last tab's; %1 stands for the library's path
    QTest::addColumn<QStringList>("last_lines");

    // CON.stl is stored second but listed first, as a capital letter sorts before a small one. It
    // stays visible in its category and is named once more, with the reason, in the last tab.
    QTest::newRow("a name Windows cannot hold: marked, and named in its own tab")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/implant/CON.stl")}
        << QString() << "Will add 1, replace 0, leave 0 unchanged; 1 left out"
        << QStringList{"implant", "Left out"} << QStringList{"CON.stl — left out", "a.stl — new"}
        << QStringList{"Lib/implant/CON.stl (name Windows cannot hold)"};
    // The summary speaks of the file that fails and not of t.stl, which could be written, because
    // one such file makes the whole install fail.
    QTest::newRow("a file where a folder must be: INSTALL would fail, and says on what")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/teeth/t.stl")}
        << "implant" << "INSTALL would fail: 1 file cannot be written into this library (see “Would fail”)"
        << QStringList{"implant", "teeth", "Would fail"} << QStringList{"a.stl — fails"}
        << QStringList{"Lib/implant/a.stl (%1 is a file where the install must make a folder)"};
}

void tst_MainWindow::preview_names_what_install_would_not_write()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(QString, library_file);
    QFETCH(QString, summary);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, first_lines);
    QFETCH(QStringList, last_lines);

    const InstallTarget lab = writable_library("lab");
    if (!library_file.isEmpty())
        write_file(lab.library_path() + u'/' + library_file, "a file");
    const QString archive = work->filePath("in.zip");
    write_zip(archive, members);
    open_window({lab});
    load(archive);

    QVERIFY(preview_done(*window));
    QCOMPARE(changes_line(*window)->text(), summary);
    QCOMPARE(tab_titles(*window), titles);
    QCOMPARE(tab_lines(*window, 0), first_lines);
    // Without a library file this ends in a separator; it is not used then, as that row's line has
    // no %1.
    const QString in_the_way = native(lab.library_path() + u'/' + library_file);
    QStringList expected_last;
    // The path is filled in only where the line has a place for it, since arg() on a text without
    // one prints a warning.
    for (const QString &line : last_lines)
        expected_last.append(line.contains("%1") ? line.arg(in_the_way) : line);
    QCOMPARE(tab_lines(*window, int(titles.size()) - 1), expected_last);
}

// A comparison still running when another archive is loaded never shows.
void tst_MainWindow::newer_archive_supersedes_the_comparison()
{
    open_window({writable_library("lab")});
    // No wait between the two loads, so the second comes while the first archive's preview is
    // still under way.
    load(fixture("large.zip"));
    load(fixture("teeth.zip"));

    // Waits for both runs to be gone, the superseded one too, so that a late result of its own
    // would have arrived before the checks.
    QTRY_VERIFY_WITH_TIMEOUT(window->findChildren<PreviewRun *>().isEmpty(), OUTCOME_TIMEOUT_MS);
    QCoreApplication::processEvents();
    QCOMPARE(tab_titles(*window), QStringList({"attachments", "teeth"}));
    QCOMPARE(changes_line(*window)->text(), QStringLiteral("Will add 2, replace 0, leave 0 unchanged"));
}

// The preview of a huge archive is read off the GUI thread: the window's
// event loop keeps turning, and a timer keeps firing, meanwhile.
void tst_MainWindow::window_keeps_turning_while_a_million_members_are_read()
{
    const QString archive = work->filePath("million.zip");
    QList<ZipMember> members = many_files("Lib/teeth", MANY_MEMBERS);
    // The number of members is what counts here. Empty, stored contents keep the archive small and
    // quick to write.
    for (ZipMember &member : members) {
        member.data.clear();
        member.method = ZIP_CM_STORE;
    }
    write_zip(archive, members);
    // Frees the long list before the window starts to read.
    members.clear();
    open_window({writable_library("lab")});
    int turns = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++turns; });
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so its
    // count shows whether the loop turns.
    ticker.start(0);

    load(archive);
    QCOMPARE(changes_line(*window)->text(), READING);
    // Ten times the usual limit, 300 seconds, for the many members.
    QVERIFY(QTest::qWaitFor([&] { return changes_line(*window)->text() != READING; }, 10 * OUTCOME_TIMEOUT_MS));
    // Had the reading been done on this thread, the loop would have stood still and the count
    // stayed at the bottom.
    QVERIFY2(turns > 1, qPrintable(QString::number(turns)));

    QVERIFY(QTest::qWaitFor([&] { return changes_line(*window)->text() != COMPARING; }, 10 * OUTCOME_TIMEOUT_MS));
    QCOMPARE(tab_titles(*window), QStringList{"teeth"});
    // However many members there are, the tab holds 450 names and the line that sums up the rest.
    QCOMPARE(tab_lines(*window, 0).size(), 451);
    // The window groups digits in the American English way whatever the system's locale:
    // 1,000,000, or 100,000 with the sanitizers.
    QCOMPARE(changes_line(*window)->text(), QStringLiteral("Will add %1, replace 0, leave 0 unchanged")
                                                .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(MANY_MEMBERS)));
}

// A habitual double-click on INSTALL: the second click lands where INSTALL
// was, never on Cancel, and the copy runs to its end.
void tst_MainWindow::second_click_on_install_cannot_cancel()
{
    open_window({writable_library("lab")});
    load(fixture("large.zip"));
    show_active();
    QPushButton *install = button(*window, "btn_install");
    QPushButton *cancel = button(*window, "btn_cancel");
    const QRect install_before = install->geometry();
    StagingHold hold(hooks);

    // the right third of INSTALL, where Cancel would once appear
    const QPoint spot(install->width() * 5 / 6, install->height() / 2);
    QTest::mouseClick(install, Qt::LeftButton, {}, spot);
    QVERIFY(hold.reached());
    // INSTALL keeps its place and size although Cancel has appeared.
    QCOMPARE(install->geometry(), install_before);
    QVERIFY(cancel->isVisible());
    QVERIFY(!cancel->geometry().intersects(install->geometry()));
    // Asks the window which widget lies at that point now, because a real second click goes there
    // and not to the button remembered from before.
    QWidget *under = window->childAt(install->mapTo(window.get(), spot));
    QCOMPARE(under, install);
    // INSTALL is disabled during the copy, so this click must neither start a second one nor stop
    // the first.
    QTest::mouseClick(under, Qt::LeftButton, {}, spot);
    hold.release();

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    // Each member was staged once: one copy, and it ran through.
    QCOMPARE(hold.staged(), LARGE_MEMBERS);
}

// The status line is there from the start, so the first install's progress
// moves nothing.
void tst_MainWindow::status_line_keeps_its_place_from_the_start()
{
    open_window({writable_library("lab")});
    load(fixture("large.zip"));
    show_active();
    // The preview is let finish first, so that its own changes to the window do not count as the
    // install's.
    QVERIFY(preview_done(*window));
    QVERIFY(window->statusBar()->isVisible());
    const QRect tabs_before = tabs(*window)->geometry();
    const QRect install_before = button(*window, "btn_install")->geometry();
    StagingHold hold(hooks);

    QTest::mouseClick(button(*window, "btn_install"), Qt::LeftButton);
    QVERIFY(hold.reached());
    // Puts a count in the status line while the copy is held, so the positions are compared with a
    // text showing.
    emit window->findChild<InstallRun *>()->progress(CopyProgress{1, 2, 1, LARGE_MEMBERS});
    QVERIFY(!window->statusBar()->currentMessage().isEmpty());
    // Layout changes are carried out by the event loop; without this turn the old positions would
    // pass unchecked.
    QCoreApplication::processEvents();
    QCOMPARE(tabs(*window)->geometry(), tabs_before);
    QCOMPARE(button(*window, "btn_install")->geometry(), install_before);
    hold.release();
    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
}

// Sets up a QApplication, which the widgets here need, unlike the other two tests, which run
// without a GUI.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
