#include "app_info.h"
#include "drop_events.h"
#include "drop_label.h"
#include "file_links.h"
#include "install_target.h"
#include "main_window.h"
#include "recorder_prompter.h"
#include "zip_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace qvn;

namespace {

const QString DROP_TEXT = QStringLiteral("Drop ZIP here\n(or click Browse)");
const QString NO_ARCHIVE_LINE = QStringLiteral("(Load a ZIP to preview contents)");
const QString PLACEHOLDER_ITEM = QStringLiteral("No installations detected — choose library manually");
// an outcome arrives through the worker thread; this only bounds a hang
constexpr int OUTCOME_TIMEOUT_MS = 30000;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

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
    for (int i = 0; i < window.combo_targets->count(); ++i)
        items.append(window.combo_targets->itemText(i));
    return items;
}

QStringList tab_titles(const MainWindow &window)
{
    QStringList titles;
    for (int i = 0; i < window.tabs->count(); ++i)
        titles.append(window.tabs->tabText(i));
    return titles;
}

QStringList tab_lines(const MainWindow &window, int index)
{
    const auto *list = qobject_cast<const QListWidget *>(window.tabs->widget(index));
    QStringList lines;
    for (int i = 0; list && i < list->count(); ++i)
        lines.append(list->item(i)->text());
    return lines;
}

QList<QWidget *> idle_only_controls(const MainWindow &window)
{
    return {window.btn_browse_zip, window.btn_detect, window.btn_choose, window.combo_targets, window.btn_about};
}

QString make_folder(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

// Content unlike its neighbours', so that a cut-off or swapped file shows.
QByteArray payload(int seed, int size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 2654435761u * quint32(seed + 1);
    for (char &c : data) {
        x = x * 1664525u + 1013904223u;
        c = char(x >> 24);
    }
    return data;
}

} // namespace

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
    void installation_fails();
    void drop_during_installation();
    void about_box_is_a_real_message_box();
    void close_during_installation_waits_for_the_copy();
    void destroying_the_window_lets_the_copy_finish();

private:
    void open_window(const QList<InstallTarget> &found);
    InstallTarget writable_library(const QString &root_name);
    QString fixture(const QString &name) const { return fixtures.filePath(name); }
    QString installs(const QString &rel) const { return fixtures.filePath(QStringLiteral("installs/") + rel); }

    QTemporaryDir fixtures;
    std::unique_ptr<QTemporaryDir> work;
    QList<InstallTarget> detected;
    std::shared_ptr<RecorderPrompter> prompter;
    std::unique_ptr<MainWindow> window;
    // why the link to a detected installation could not be made, if it could not
    QString m_no_link;
};

void tst_MainWindow::initTestCase()
{
    // a closed test window must not end the event loops of later tests
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(fixtures.isValid());

    write_zip(fixture("implant.zip"), {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/implant/b.stl"),
                                       ZipMember::file("Lib/modelcreator/plates/p.stl"),
                                       ZipMember::file("Lib/custom/x.stl")});
    write_zip(fixture("teeth.zip"), {ZipMember::file("teeth/t.stl"), ZipMember::file("attachments/u.stl")});
    write_zip(fixture("Library.Zip"), {ZipMember::file("Lib/bar/c.stl")});
    write_zip(fixture("large.zip"), many_files("Lib/teeth", 1000));
    make_folder(fixture("archive.zip"));
    QFile notes(fixture("notes.txt"));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("not an archive");
    notes.close();
    QVERIFY(QFile::copy(fixture("notes.txt"), fixture("damaged.zip")));

    for (const char *rel : {"alpha/DentalCADApp/library", "gamma/DentalCADApp/library", "delta/ImplantPlanning/Library",
                            "zeta/DentalCADApp/library", "zeta/DentalCADApp/LIBRARY"})
        make_folder(installs(rel));
    m_no_link = make_folder_link(installs("zeta"), installs("zeta-link"));
}

void tst_MainWindow::init()
{
    work = std::make_unique<QTemporaryDir>();
    QVERIFY(work->isValid());
    detected.clear();
    prompter = std::make_shared<RecorderPrompter>();
}

void tst_MainWindow::cleanup()
{
    window.reset();
    work.reset();
}

void tst_MainWindow::open_window(const QList<InstallTarget> &found)
{
    detected = found;
    window = std::make_unique<MainWindow>(QIcon(), prompter, [this] { return detected; });
}

InstallTarget tst_MainWindow::writable_library(const QString &root_name)
{
    const QString root = work->filePath(root_name);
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
        open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                     InstallTarget(KIND_EXOPLAN, installs("delta"), delta)});
        QCOMPARE(combo_items(*window),
                 QStringList({label_of("Exocad", "alpha", alpha), label_of("Exoplan", "delta", delta)}));
        QCOMPARE(window->combo_targets->currentIndex(), 0);
        QCOMPARE(window->path_edit->text(), native(alpha));
    } else {
        open_window({});
        QCOMPARE(combo_items(*window), QStringList{PLACEHOLDER_ITEM});
        QCOMPARE(window->path_edit->text(), QString());
    }
    QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane Installer"));
    QCOMPARE(window->drop->text(), DROP_TEXT);
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    QCOMPARE(tab_lines(*window, 0), QStringList{NO_ARCHIVE_LINE});
    QVERIFY(!window->btn_install->isEnabled());
    QVERIFY(prompter->calls.isEmpty());
}

void tst_MainWindow::drop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("loaded");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("first_line");

    const auto local = [this](const char *name) { return QUrl::fromLocalFile(fixture(name)); };

    QTest::newRow("several archives at once: only the first is loaded")
        << QList<QUrl>{local("implant.zip"), local("teeth.zip")} << "implant.zip"
        << QStringList{"implant", "modelcreator/plates", "custom"} << "a.stl";
    QTest::newRow("Library.Zip: the suffix matches in any letter case")
        << QList<QUrl>{local("Library.Zip")} << "Library.Zip" << QStringList{"bar"} << "c.stl";
    QTest::newRow("a folder named archive.zip is loaded and fails in the preview")
        << QList<QUrl>{local("archive.zip")} << "archive.zip" << QStringList{"Preview"} << "(ZIP error: ";
    QTest::newRow("a text file is refused")
        << QList<QUrl>{local("notes.txt")} << "" << QStringList{"Preview"} << NO_ARCHIVE_LINE;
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
    drop_urls(window->drop, urls);

    QCOMPARE(tab_titles(*window), titles);
    QVERIFY2(tab_lines(*window, 0).value(0).startsWith(first_line), qPrintable(tab_lines(*window, 0).join('|')));
    if (loaded.isEmpty()) {
        QCOMPARE(prompter->calls.size(), 1);
        QCOMPARE(prompter->calls[0].kind, QStringLiteral("warning"));
        QCOMPARE(prompter->calls[0].parent, window->drop);
        QCOMPARE(prompter->calls[0].title, QStringLiteral("Invalid file"));
        QCOMPARE(prompter->calls[0].text, QStringLiteral("Please drop a .zip file."));
        QCOMPARE(window->drop->text(), DROP_TEXT);
        QVERIFY(!window->btn_install->isEnabled());
    } else {
        QVERIFY(prompter->calls.isEmpty());
        QCOMPARE(window->drop->text(), loaded_text(loaded));
        QVERIFY(window->btn_install->isEnabled());
    }
}

void tst_MainWindow::browse_zip_data()
{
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
    prompter->answers = {fixture("implant.zip")};
    QTest::mouseClick(window->btn_browse_zip, Qt::LeftButton);
    prompter->answers = {answer.isEmpty() ? std::nullopt : std::optional<QString>(answer)};
    QTest::mouseClick(window->btn_browse_zip, Qt::LeftButton);

    QCOMPARE(prompter->calls.size(), refused ? 3 : 2);
    const RecorderPrompter::Call &dialog = prompter->calls[1];
    QCOMPARE(dialog.kind, QStringLiteral("open_file"));
    QCOMPARE(dialog.parent, window.get());
    QCOMPARE(dialog.title, QStringLiteral("Select ZIP"));
    QCOMPARE(dialog.text, QStringLiteral("ZIP files (*.zip)"));
    if (refused) {
        QCOMPARE(prompter->calls[2].kind, QStringLiteral("warning"));
        QCOMPARE(prompter->calls[2].parent, window.get());
        QCOMPARE(prompter->calls[2].title, QStringLiteral("Invalid file"));
        QCOMPARE(prompter->calls[2].text, QStringLiteral("Please choose a .zip file."));
    }
    QCOMPARE(window->drop->text(), loaded_text(loaded));
    QCOMPARE(tab_titles(*window), titles);
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::preview_follows_target_kind()
{
    const QString alpha = installs("alpha/DentalCADApp/library");
    const QString delta = installs("delta/ImplantPlanning/Library");
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                 InstallTarget(KIND_EXOPLAN, installs("delta"), delta)});
    window->load_zip(fixture("implant.zip"));

    QCOMPARE(tab_titles(*window), QStringList({"implant", "modelcreator/plates", "custom"}));
    QCOMPARE(tab_lines(*window, 0), QStringList({"a.stl", "b.stl"}));
    QCOMPARE(tab_lines(*window, 1), QStringList{"p.stl"});

    window->combo_targets->setCurrentIndex(1);
    QCOMPARE(window->path_edit->text(), native(delta));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "custom"}));

    window->combo_targets->setCurrentIndex(0);
    QCOMPARE(window->path_edit->text(), native(alpha));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "modelcreator/plates", "custom"}));
}

void tst_MainWindow::preview_summarises_a_large_category()
{
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    window->load_zip(fixture("large.zip"));

    QCOMPARE(tab_titles(*window), QStringList{"teeth"});
    const QStringList lines = tab_lines(*window, 0);
    QCOMPARE(lines.size(), 451);
    QCOMPARE(lines.last(), QStringLiteral("... (550 more files)"));
}

void tst_MainWindow::preview_asks_for_a_target()
{
    open_window({});
    window->load_zip(fixture("implant.zip"));

    QCOMPARE(window->drop->text(), loaded_text("implant.zip"));
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    QCOMPARE(tab_lines(*window, 0), QStringList{"(Select a detected installation first)"});
    QVERIFY(!window->btn_install->isEnabled());
}

void tst_MainWindow::damaged_archive_shows_in_preview()
{
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library"))});
    window->load_zip(fixture("damaged.zip"));

    QVERIFY(prompter->calls.isEmpty());
    QCOMPARE(tab_titles(*window), QStringList{"Preview"});
    const QString line = tab_lines(*window, 0).value(0);
    QVERIFY2(line.startsWith("(ZIP error: ") && line.endsWith(')') && line.size() > 13, qPrintable(line));
    // the copy, not the preview, is where such an archive is refused
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::deleted_archive_falls_back()
{
    const QString alpha = installs("alpha/DentalCADApp/library");
    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), alpha),
                 InstallTarget(KIND_EXOCAD, installs("zeta"), installs("zeta/DentalCADApp/library"))});
    const QString archive = work->filePath("moving.zip");
    QVERIFY(QFile::copy(fixture("implant.zip"), archive));
    window->load_zip(archive);
    QVERIFY(window->btn_install->isEnabled());

    QVERIFY(QFile::remove(archive));
    window->combo_targets->setCurrentIndex(1);

    QCOMPARE(tab_lines(*window, 0), QStringList{NO_ARCHIVE_LINE});
    QVERIFY(!window->btn_install->isEnabled());
    QCOMPARE(window->drop->text(), loaded_text("moving.zip"));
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

    QTest::newRow("an exocad library folder is added in order and selected")
        << gamma << QStringList{alpha_item, label_of("Exocad", "gamma", gamma), zeta_item} << 1 << native(gamma)
        << false;
    QTest::newRow("a folder Library inside ImplantPlanning is an exoplan target")
        << delta << QStringList{alpha_item, label_of("Exoplan", "delta", delta), zeta_item} << 1 << native(delta)
        << false;
    QTest::newRow("the DentalCADApp folder itself is refused")
        << installs("gamma/DentalCADApp") << QStringList{alpha_item, zeta_item} << 0 << native(alpha) << true;
    QTest::newRow("a detected folder spelt in another letter case selects the detected item")
        << installs("zeta/DentalCADApp/LIBRARY") << QStringList{alpha_item, zeta_item} << 1 << native(zeta) << false;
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
    if (chosen.contains(QStringLiteral("-link/")) && !m_no_link.isEmpty())
        QSKIP(qPrintable(m_no_link));

    open_window({InstallTarget(KIND_EXOCAD, installs("alpha"), installs("alpha/DentalCADApp/library")),
                 InstallTarget(KIND_EXOCAD, installs("zeta"), installs("zeta/DentalCADApp/library"))});
    window->load_zip(fixture("implant.zip"));
    prompter->answers = {chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen)};
    QTest::mouseClick(window->btn_choose, Qt::LeftButton);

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
    QCOMPARE(window->combo_targets->currentIndex(), current);
    QCOMPARE(window->path_edit->text(), path);
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::manual_choice_replaces_placeholder()
{
    const QString delta = installs("delta/ImplantPlanning/Library");
    open_window({});
    window->load_zip(fixture("implant.zip"));
    QVERIFY(!window->btn_install->isEnabled());

    prompter->answers = {delta};
    QTest::mouseClick(window->btn_choose, Qt::LeftButton);

    QCOMPARE(combo_items(*window), QStringList{label_of("Exoplan", "delta", delta)});
    QCOMPARE(window->combo_targets->currentIndex(), 0);
    QCOMPARE(window->path_edit->text(), native(delta));
    QCOMPARE(tab_titles(*window), QStringList({"implant", "custom"}));
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::auto_detect_drops_manual_choice()
{
    const QString zeta = installs("zeta/DentalCADApp/library");
    open_window({InstallTarget(KIND_EXOCAD, installs("zeta"), zeta)});
    prompter->answers = {installs("gamma/DentalCADApp/library")};
    QTest::mouseClick(window->btn_choose, Qt::LeftButton);
    QCOMPARE(window->combo_targets->count(), 2);
    QCOMPARE(window->combo_targets->currentIndex(), 0);

    QTest::mouseClick(window->btn_detect, Qt::LeftButton);

    QCOMPARE(combo_items(*window), QStringList{label_of("Exocad", "zeta", zeta)});
    QCOMPARE(window->combo_targets->currentIndex(), 0);
    QCOMPARE(window->path_edit->text(), native(zeta));
}

void tst_MainWindow::busy_state()
{
    open_window({writable_library("lab")});
    window->load_zip(fixture("implant.zip"));
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    // the outcome is queued to this thread, so the window stays busy until events run
    for (QWidget *control : idle_only_controls(*window))
        QVERIFY2(!control->isEnabled(), control->metaObject()->className());
    QVERIFY(!window->btn_install->isEnabled());
    QVERIFY(window->drop->isEnabled() && window->drop->acceptDrops());
    QCOMPARE(window->progress->minimum(), 0);
    QCOMPARE(window->progress->maximum(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    for (QWidget *control : idle_only_controls(*window))
        QVERIFY2(control->isEnabled(), control->metaObject()->className());
    QCOMPARE(window->progress->minimum(), 0);
    QCOMPARE(window->progress->maximum(), 1);
    QCOMPARE(window->progress->value(), 0);
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::installation_succeeds()
{
    const InstallTarget lab = writable_library("lab");
    const QString archive = work->filePath("Implants.zip");
    write_zip(archive, {ZipMember::file("Implants/implant/x.stl", "implant x"),
                        ZipMember::file("Implants/attachments/y.stl", "attachment y")});
    open_window({lab});
    window->load_zip(archive);
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.title, QStringLiteral("Success"));
    QCOMPARE(box.text, QStringLiteral("Installation complete."));

    QFile x(lab.library_path() + "/implant/x.stl");
    QVERIFY(x.open(QIODevice::ReadOnly));
    QCOMPARE(x.readAll(), QByteArray("implant x"));
    QFile y(lab.library_path() + "/attachments/y.stl");
    QVERIFY(y.open(QIODevice::ReadOnly));
    QCOMPARE(y.readAll(), QByteArray("attachment y"));
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::installation_fails()
{
    const InstallTarget lab = writable_library("lab");
    // a regular file where the copy needs a folder fails even for root
    QFile blocker(lab.library_path() + "/implant");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open_window({lab});
    window->load_zip(fixture("implant.zip"));
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    const RecorderPrompter::Call box = prompter->boxes().first();
    QCOMPARE(box.kind, QStringLiteral("critical"));
    QCOMPARE(box.parent, window.get());
    QCOMPARE(box.title, QStringLiteral("Install error"));
    const QStringList lines = box.text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0], QStringLiteral("Installation failed:"));
    QVERIFY(!lines[1].isEmpty());

    QCOMPARE(window->drop->text(), loaded_text("implant.zip"));
    QCOMPARE(window->path_edit->text(), native(lab.library_path()));
    QVERIFY(window->btn_install->isEnabled());
}

void tst_MainWindow::drop_during_installation()
{
    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    window->load_zip(fixture("implant.zip"));
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    drop_urls(window->drop, {QUrl::fromLocalFile(fixture("teeth.zip"))});
    QCOMPARE(window->drop->text(), loaded_text("teeth.zip"));
    QCOMPARE(tab_titles(*window), QStringList({"attachments", "teeth"}));
    QVERIFY(!window->btn_install->isEnabled());

    QTRY_COMPARE_WITH_TIMEOUT(prompter->boxes().size(), 1, OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    QVERIFY(window->btn_install->isEnabled());
    // the running copy kept the archive it started with
    QVERIFY(QFile::exists(lab.library_path() + "/implant/a.stl"));
    QVERIFY(!QFile::exists(lab.library_path() + "/teeth"));
}

void tst_MainWindow::about_box_is_a_real_message_box()
{
    MainWindow real(QIcon(), std::make_shared<QtPrompter>(), [] { return QList<InstallTarget>(); });
    real.show();

    QString title;
    QString text;
    QWidget *parent = nullptr;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        closer.stop();
        title = box->windowTitle();
        text = box->text();
        parent = box->parentWidget();
        box->button(QMessageBox::Ok)->click();
    });
    closer.start();
    QTest::mouseClick(real.btn_about, Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("About"));
    QCOMPARE(text, QStringLiteral("Quorvane Installer\nVersion: 1.0.0\n") + COPYRIGHT + QStringLiteral("\n\nWebsite:\n")
                       + SITE_URL);
    QCOMPARE(parent, &real);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainWindow::close_during_installation_waits_for_the_copy()
{
    const InstallTarget lab = writable_library("lab");
    open_window({lab});
    window->show();
    window->load_zip(fixture("implant.zip"));
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    QVERIFY(!window->close());
    QVERIFY(window->isVisible());
    QVERIFY(!window->btn_about->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), OUTCOME_TIMEOUT_MS);
    QCOMPARE(prompter->boxes().size(), 1);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    QVERIFY(QFile::exists(lab.library_path() + "/custom/x.stl"));
}

void tst_MainWindow::destroying_the_window_lets_the_copy_finish()
{
    const InstallTarget lab = writable_library("lab");
    QList<ZipMember> members;
    for (int i = 0; i < 12; ++i)
        members.append(ZipMember::file("Lib/implant/" + QByteArray::number(i) + ".stl", payload(i, 1 << 19)));
    const QString archive = work->filePath("big.zip");
    write_zip(archive, members);
    open_window({lab});
    window->load_zip(archive);
    QTest::mouseClick(window->btn_install, Qt::LeftButton);

    window.reset();

    for (int i = 0; i < 12; ++i) {
        QFile file(lab.library_path() + "/implant/" + QString::number(i) + ".stl");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QVERIFY2(file.readAll() == payload(i, 1 << 19), qPrintable(file.fileName()));
    }
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
