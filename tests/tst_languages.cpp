/*
 * Checks that what the user reads is in the chosen language. Some tests install a translator that
 * puts marks around each text it is asked for, so letters outside the marks betray a text that
 * went past the translations. Others load the real translations and compare the window, its boxes
 * and its digit groups with them, while an install is held, refused or finished through the shared
 * hooks. The last test starts this same program again as a child, where main() turns to
 * say_language() before any test is set up. The language belongs to the whole process, so
 * cleanup() sets English again after each test.
 */
#include "app_info.h"
#include "count_text.h"
#include "display_language.h"
#include "drop_events.h"
#include "drop_label.h"
#include "hooked_install_jobs.h"
#include "host_kinds.h"
#include "install_target.h"
#include "laptop_screen.h"
#include "main_window.h"
#include "message_box_answer.h"
#include "outcome_text.h"
#include "recorder_prompter.h"
#include "staging_hold.h"
#include "window_parts.h"
#include "zip_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <cstdio>
#include <memory>

using namespace qvn;

// Lets the kind travel through a QVariant, as the test's data column needs.
Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {

// The pattern in unmarked() spells out the same two characters, so the marks and the pattern have
// to change together.
const QString OPEN_MARK = QStringLiteral("\u27e6");
const QString CLOSE_MARK = QStringLiteral("\u27e7");
// the copy's outcome arrives through its thread; this only bounds a hang
constexpr int OUTCOME_TIMEOUT_MS = 30000;
// the first argument that makes this program say which language it chose
const char *const SAY_LANGUAGE = "--say-language";

// Gives every text that goes through the translations back in marks: a text
// shown without them never went through them.
class MarkingTranslator : public QTranslator {
public:
    // No translation file is loaded, so the inherited answer would be true and Qt would take this
    // translator for an empty one.
    bool isEmpty() const override { return false; }

    QString translate(const char *, const char *source, const char *, int) const override
    {
        // Values filled in later land between the marks: "%1 files" becomes "⟦%1 files⟧" and then
        // "⟦3 files⟧", which unmarked() removes whole.
        return OPEN_MARK + QString::fromUtf8(source) + CLOSE_MARK;
    }
};

// The words left once the marked texts and the user's data are taken out:
// anything but digits, spaces and punctuation there was never translated.
QString unmarked(const QString &shown, const QStringList &data)
{
    // A match ends at the first closing mark. If one marked text is put inside another, the words
    // after the inner one stay behind and are reported.
    static const QRegularExpression marked(QStringLiteral("\u27e6[^\u27e7]*\u27e7"));
    QString left = QString(shown).remove(marked);
    // The data is removed in list order and by exact case, so a longer entry has to come before a
    // shorter one that it contains.
    for (const QString &datum : data)
        left.remove(datum);
    // One letter is enough to report the whole remainder. Digits and punctuation alone give an
    // empty string, which callers read as fully translated.
    for (const QChar c : left) {
        if (c.isLetter())
            return left;
    }
    return {};
}

// Every text the user can read in `top` and its visible children: labels,
// buttons, titles, tabs, list items, tooltips and accessible names.
QStringList visible_texts(QWidget &top)
{
    QStringList texts = {top.windowTitle()};
    QList<QWidget *> widgets = top.findChildren<QWidget *>();
    widgets.prepend(&top);
    for (QWidget *widget : widgets) {
        // isVisibleTo() asks whether a child would show once `top` does, so the pages behind the
        // current tab are left out, though their tab titles are still read below.
        if (widget != &top && !widget->isVisibleTo(&top))
            continue;
        texts << widget->toolTip() << widget->accessibleName();
        // The first matching type decides which text is read. Combo boxes and lists give all their
        // entries, including those that are scrolled away or not dropped down.
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << group->title();
        else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
        } else if (auto *status = qobject_cast<QStatusBar *>(widget))
            texts << status->currentMessage();
    }
    texts.removeAll(QString());
    return texts;
}

// The texts of `top` that carry words outside the marks and the data.
QStringList untranslated(QWidget &top, const QStringList &data)
{
    QStringList found;
    for (const QString &text : visible_texts(top)) {
        // The text is kept whole rather than as its remainder, so that a failed comparison shows
        // which text it was.
        if (!unmarked(text, data).isEmpty())
            found.append(text);
    }
    return found;
}

// The letter after a single '&', lower case; none without one.
QChar mnemonic(const QString &text)
{
    // Stops one short of the end, so an '&' as the last character has no letter after it and is
    // ignored.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        // Steps over the second half of "&&", which shows a plain '&'. In "Cut && &Paste" the pair
        // is passed by and the result is 'p'.
        ++i;
    }
    return {};
}

QString without_mnemonic(QString text)
{
    // The doubled '&' is parked as a control character while the single ones are removed, then put
    // back as one: "Cut && &Paste" becomes "Cut & Paste". Removing first would lose both.
    return text.replace(QLatin1String("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

QString window_text(const char *source)
{
    // Qt gives the source text back when no translation is found, so comparing with this alone
    // also passes in an untranslated window. The tests therefore check as well that some results
    // differ from the English.
    return QCoreApplication::translate("qvn::MainWindow", source);
}

void drop(QWidget &window, const QString &path)
{
    drop_urls(part<DropLabel>(window, "drop"), {QUrl::fromLocalFile(path)});
    QCoreApplication::processEvents();
}

// The comparison with the library has said what INSTALL would change.
bool compared(const QWidget &window)
{
    // The label is empty at first and then shows two passing lines. They are looked up through the
    // translations, so the test works in any language and under the marking translator.
    const QString line = part<QLabel>(window, "label_changes")->text();
    return !line.isEmpty() && line != window_text("Reading the archive…")
        && line != window_text("Comparing with the library…");
}

} // namespace

class tst_Languages : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void chosen_language_data();
    void chosen_language();
    void counts_in_digit_groups_data();
    void counts_in_digit_groups();
    void every_text_of_the_window_goes_through_the_translations();
    void every_text_of_its_dialogs_goes_through_the_translations();
    void every_failure_is_said_in_the_window_language_data();
    void every_failure_is_said_in_the_window_language();
    void the_window_speaks_each_language_data();
    void the_window_speaks_each_language();
    void the_system_language_chooses_data();
    void the_system_language_chooses();

private:
    InstallTarget library(const QString &root_name) const;
    QString write_archive() const;

    // Shared by all tests and kept until the end, so installed files stay in a library from one
    // test to the next. A test that wants an empty library has to ask library() for a new root
    // name.
    QTemporaryDir work;
    // the hooks of the window's copies
    InstallHooks hooks;
};

void tst_Languages::initTestCase()
{
    // The windows hide while a test still waits in an event loop. Without this, Qt would take the
    // last one closing as the end of the application.
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(work.isValid());
}

void tst_Languages::cleanup()
{
    use_language(QStringLiteral("en"));
    // Runs after a failed test too, so a hook that its test had no chance to clear does not act on
    // the next one.
    hooks = {};
}

InstallTarget tst_Languages::library(const QString &root_name) const
{
    const QString root = work.filePath(root_name);
    const QString library = root + QStringLiteral("/DentalCADApp/library");
    // The path may exist already from an earlier call, which mkpath() counts as success.
    QDir().mkpath(library);
    return InstallTarget(KIND_EXOCAD, root, library);
}

QString tst_Languages::write_archive() const
{
    const QString archive = work.filePath(QStringLiteral("Implants.zip"));
    write_zip(archive, {ZipMember::file("Implants/implant/x.stl", "implant x"),
                        ZipMember::file("Implants/attachments/y.stl", "attachment y")});
    return archive;
}

void tst_Languages::chosen_language_data()
{
    QTest::addColumn<QStringList>("ui_languages");
    QTest::addColumn<QString>("chosen");

    // The first language that is spoken wins, by its part before the region: "de-DE" gives "de",
    // and the "en-US" after it is not reached.
    QTest::newRow("German of Germany") << QStringList{"de-DE", "en-US"} << "de";
    QTest::newRow("Swiss French, as Qt spells it on Linux") << QStringList{"fr_CH"} << "fr";
    QTest::newRow("Italian after a language it does not speak") << QStringList{"ja-JP", "it-IT"} << "it";
    QTest::newRow("Latin American Spanish") << QStringList{"es-419"} << "es";
    QTest::newRow("English first wins over German after it") << QStringList{"en-GB", "de-DE"} << "en";
    QTest::newRow("none it speaks: English") << QStringList{"pt-BR", "nl"} << "en";
    QTest::newRow("no languages at all: English") << QStringList{} << "en";
}

void tst_Languages::chosen_language()
{
    QFETCH(QStringList, ui_languages);
    QFETCH(QString, chosen);

    // The qualifier is needed because the test method of the same name hides the function.
    QCOMPARE(qvn::chosen_language(ui_languages), chosen);
}

void tst_Languages::counts_in_digit_groups_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");

    QTest::newRow("English") << "en" << qint64(1234567) << "1,234,567";
    QTest::newRow("English, four digits") << "en" << qint64(1234) << "1,234";
    QTest::newRow("German") << "de" << qint64(1234) << "1.234";
    QTest::newRow("French, narrow no-break spaces") << "fr" << qint64(1234567) << "1\u202f234\u202f567";
    QTest::newRow("Spanish leaves four digits whole") << "es" << qint64(1234) << "1234";
    QTest::newRow("Spanish groups five") << "es" << qint64(12345) << "12.345";
    QTest::newRow("Spanish groups every three past that") << "es" << qint64(1234567) << "1.234.567";
    QTest::newRow("Spanish, ten digits") << "es" << qint64(1234567890) << "1.234.567.890";
    QTest::newRow("Italian, under a thousand") << "it" << qint64(999) << "999";
}

void tst_Languages::counts_in_digit_groups()
{
    QFETCH(QString, language);
    QFETCH(qint64, count);
    QFETCH(QString, text);

    use_language(language);
    QCOMPARE(count_text(count), text);
}

// The main window, the preview, the status line, the real message boxes
// with Qt's own buttons, and the close question: every text is marked but
// the user's data (paths, names, counts).
void tst_Languages::every_text_of_the_window_goes_through_the_translations()
{
    // Installed before the window is built, so that texts set in its constructor are marked too.
    // If a check fails and returns early, the translator's destructor removes it from the
    // application.
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const InstallTarget lab = library(QStringLiteral("lab"));
    const QString archive = write_archive();
    MainWindow window(QIcon(), std::make_shared<QtPrompter>(), [lab] { return QList<InstallTarget>{lab}; },
                      hooked_install_jobs(hooks));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Paths stand before the names within them: with "Implants.zip" removed first, the archive's
    // full path would no longer match and its folders would count as untranslated words.
    const QStringList data = {lab.label(), QDir::toNativeSeparators(lab.library_path()),
                              QDir::toNativeSeparators(archive), QStringLiteral("Implants.zip"),
                              QStringLiteral("implant"), QStringLiteral("attachments"), QStringLiteral("x.stl"),
                              QStringLiteral("y.stl"), APP_NAME};
    QCOMPARE(untranslated(window, data), QStringList());

    drop(window, archive);
    QTRY_VERIFY_WITH_TIMEOUT(compared(window), OUTCOME_TIMEOUT_MS);
    QCOMPARE(untranslated(window, data), QStringList());

    QStringList box_texts;
    // Collects into a list rather than checking on the spot, because it runs while a box is open.
    // The list is compared once at the end, where it must be empty.
    const auto read_box = [&box_texts, &data](QMessageBox *box) {
        box_texts << untranslated(*box, data) << unmarked(box->text(), data);
    };
    {
        // In place before the drop, so that it is there when the warning opens. The dropped
        // notes.txt is never created: its name is enough for the warning.
        const MessageBoxAnswer warning(read_box);
        drop(window, work.filePath(QStringLiteral("notes.txt")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    {
        // in English the description, in any other language the kind
        hooks.free_space = [] { return std::optional<std::uint64_t>(0); };
        const MessageBoxAnswer failure(read_box);
        part<QPushButton>(window, "btn_install")->click();
        // The button is enabled again once the refused install is over, which makes it the sign
        // that the failure box has been dealt with.
        QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(window, "btn_install")->isEnabled(), OUTCOME_TIMEOUT_MS);
        // Cleared, or the next install would find no free space either and never reach its
        // staging.
        hooks.free_space = nullptr;
    }
    {
        // Keeps the copy in the middle of staging, so that the window shows its texts for a
        // running install and close() has something to ask about.
        StagingHold hold(hooks);
        part<QPushButton>(window, "btn_install")->click();
        QVERIFY(hold.reached());
        QCOMPARE(untranslated(window, data), QStringList());
        const MessageBoxAnswer question([&](QMessageBox *box) {
            read_box(box);
            // Escape declines to cancel: close() returns false and the copy goes on to its success
            // box once it is released.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!window.close());
        QCOMPARE(untranslated(window, data), QStringList());
        // Set up before the release, since the copy may finish at any moment after it. The window
        // then hides without a second call of close().
        const MessageBoxAnswer success(read_box);
        hold.release();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), OUTCOME_TIMEOUT_MS);
    }
    box_texts.removeAll(QString());
    QCOMPARE(box_texts, QStringList());
    QCoreApplication::removeTranslator(&marking);
}

// The file dialogs' captions and filters, the folder warning, the
// placeholder of no installation, and the About box.
void tst_Languages::every_text_of_its_dialogs_goes_through_the_translations()
{
    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    auto prompter = std::make_shared<RecorderPrompter>();
    // The first answer is a file dialog left without a choice, the second a folder that is no
    // library, which brings up the warning.
    prompter->answers = {std::nullopt, work.path()};
    MainWindow window(QIcon(), prompter, [] { return QList<InstallTarget>(); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(untranslated(window, {APP_NAME}), QStringList());

    part<QPushButton>(window, "btn_browse_zip")->click();
    part<QPushButton>(window, "btn_choose")->click();
    part<QPushButton>(window, "btn_about")->click();
    // Three clicks make four calls: the archive dialog, the folder dialog, the warning that
    // follows it, and the About box.
    QCOMPARE(prompter->calls.size(), 4);
    // the folders a library may be, the hosts' names, and the About box's facts
    QStringList data = {APP_NAME, APP_VERSION, COPYRIGHT, SITE_URL};
    for (const HostKind &host : HOST_KINDS)
        data << host.label << QString(host.library_rel).replace(u'/', u'\\');
    for (const RecorderPrompter::Call &call : prompter->calls) {
        QVERIFY2(unmarked(call.title, data).isEmpty(), qPrintable(call.title));
        QVERIFY2(unmarked(call.text, data).isEmpty(), qPrintable(call.text));
    }
    QCoreApplication::removeTranslator(&marking);
}

// Every kind of failure has a text of the window's language: what the copy
// or the system described in English moves to the details.
void tst_Languages::every_failure_is_said_in_the_window_language_data()
{
    QTest::addColumn<FailureKind>("kind");

    // Walks the enumeration by number and relies on Unexpected being its last value: a kind added
    // after it would get no row.
    for (int kind = 0; kind <= int(FailureKind::Unexpected); ++kind) {
        if (FailureKind(kind) != FailureKind::Cancelled)
            QTest::newRow(QByteArray::number(kind)) << FailureKind(kind);
    }
}

void tst_Languages::every_failure_is_said_in_the_window_language()
{
    QFETCH(FailureKind, kind);

    const QString subject = QDir::toNativeSeparators(QStringLiteral("/lab/library/implant/a.stl"));
    const Failure failure{kind, subject, {}, {}, QStringLiteral("Cannot write the file: some English words")};
    // Taken before the translator is installed, to see that the kind has a text without any
    // translation too.
    const FailureText english = failure_text(failure);
    QVERIFY(!english.text.isEmpty());

    MarkingTranslator marking;
    QCoreApplication::installTranslator(&marking);
    const FailureText box = failure_text(failure);
    QCoreApplication::removeTranslator(&marking);
    // The technical sentence is English and unmarked, so this fails if any of it gets into the
    // main text. Only the subject may stand there as it is.
    QVERIFY2(unmarked(box.text, {subject}).isEmpty(), qPrintable(box.text));
    if (kind != FailureKind::RightsNotGiven)
        QCOMPARE(box.details, failure.technical);
}

void tst_Languages::the_window_speaks_each_language_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("grouped");

    QTest::newRow("German") << "de" << "1.234.567";
    QTest::newRow("French") << "fr" << "1\u202f234\u202f567";
    QTest::newRow("Italian") << "it" << "1.234.567";
    QTest::newRow("Spanish") << "es" << "1.234.567";
}

// On the small laptop screen: the window's texts, a warning, the close
// question and the outcome box are translated, Qt's own buttons too; each
// mnemonic is unique, and no label or button is narrower than its text.
void tst_Languages::the_window_speaks_each_language()
{
    QFETCH(QString, language);
    QFETCH(QString, grouped);

    use_language(language);
    QCOMPARE(count_text(1234567), grouped);
    // Proves that a translation is loaded. Without it, both sides of the later comparisons could
    // fall back to the same English text and pass.
    QVERIFY(window_text("&INSTALL") != QLatin1String("&INSTALL"));
    // A root of its own for each language, so that every row installs into an empty library.
    const InstallTarget lab = library(QStringLiteral("lab-") + language);
    const QString archive = write_archive();
    MainWindow window(QIcon(), std::make_shared<QtPrompter>(), [lab] { return QList<InstallTarget>{lab}; },
                      hooked_install_jobs(hooks));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(LAPTOP_SCREEN.contains(window.frameGeometry()), qPrintable(QDebug::toString(window.frameGeometry())));
    drop(window, archive);
    QTRY_VERIFY_WITH_TIMEOUT(compared(window), OUTCOME_TIMEOUT_MS);

    QCOMPARE(part<QPushButton>(window, "btn_install")->text(), window_text("&INSTALL"));
    QVERIFY(part<QLabel>(window, "label_changes")->text().startsWith(
        QCoreApplication::translate("Preview", "Will add %1, replace %2, leave %3 unchanged").section(u'%', 0, 0)));
    // Keyed by letter and holding the text, so that a clash can name both texts that claim the
    // letter.
    QHash<QChar, QString> mnemonics;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        QString text;
        // Rich and wrapped labels are left out, as their text may run over several lines and its
        // plain width says nothing about the room it needs.
        if (auto *button = qobject_cast<QPushButton *>(widget))
            text = button->text();
        else if (auto *label = qobject_cast<QLabel *>(widget);
                 label && label->textFormat() != Qt::RichText && !label->wordWrap())
            text = label->text();
        if (text.isEmpty())
            continue;
        if (const QChar letter = mnemonic(text); !letter.isNull()) {
            QVERIFY2(!mnemonics.contains(letter), qPrintable(mnemonics.value(letter) + " / " + text));
            mnemonics.insert(letter, text);
        }
        // Measured line by line and without the '&' signs, which take up no width on the screen.
        for (const QString &line : without_mnemonic(text).split(u'\n'))
            QVERIFY2(widget->width() >= widget->fontMetrics().horizontalAdvance(line),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(line)
                                    .arg(widget->width())
                                    .arg(widget->fontMetrics().horizontalAdvance(line))));
    }
    // The exact count also catches a translation that lost its '&', which the check for duplicates
    // would let through.
    QCOMPARE(mnemonics.size(), 7);

    QString warning_title;
    {
        const MessageBoxAnswer warning([&](QMessageBox *box) { warning_title = box->windowTitle(); });
        drop(window, work.filePath(QStringLiteral("notes.txt")));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    QCOMPARE(warning_title, QCoreApplication::translate("qvn::DropLabel", "Invalid file"));
    QVERIFY(warning_title != QLatin1String("Invalid file"));

    QString details_button;
    {
        // No free space makes the install fail with a technical description, which gives the box
        // its details button.
        hooks.free_space = [] { return std::optional<std::uint64_t>(0); };
        const MessageBoxAnswer failure([&](QMessageBox *box) {
            for (QAbstractButton *button : box->buttons()) {
                // Qt adds its details button with the action role, which tells it from the button
                // that closes the box.
                if (box->buttonRole(button) == QMessageBox::ActionRole)
                    details_button = button->text();
            }
        });
        part<QPushButton>(window, "btn_install")->click();
        QTRY_VERIFY_WITH_TIMEOUT(part<QPushButton>(window, "btn_install")->isEnabled(), OUTCOME_TIMEOUT_MS);
        hooks.free_space = nullptr;
    }
    // Qt's own words for its button, from the translations of Qt
    QCOMPARE(details_button, QCoreApplication::translate("QMessageBox", "Show Details..."));
    QVERIFY(details_button != QLatin1String("Show Details..."));

    StagingHold hold(hooks);
    part<QPushButton>(window, "btn_install")->click();
    QVERIFY(hold.reached());
    QString question_title;
    QStringList answers;
    const MessageBoxAnswer question([&](QMessageBox *box) {
        // Title and answers are copied out while the box exists and compared after close() has
        // returned.
        question_title = box->windowTitle();
        for (const QAbstractButton *answer : box->buttons())
            answers.append(answer->text());
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QVERIFY(!window.close());
    QCOMPARE(question_title, window_text("Install running"));
    // Both lists are sorted because the order of buttons in a message box depends on the
    // platform's style.
    answers.sort();
    QStringList translated_answers = {window_text("Cancel Install"), window_text("Keep Installing")};
    translated_answers.sort();
    QCOMPARE(answers, translated_answers);
    QVERIFY(!answers.contains(QStringLiteral("Cancel Install")));

    QString outcome;
    const MessageBoxAnswer success([&](QMessageBox *box) { outcome = box->text(); });
    hold.release();
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), OUTCOME_TIMEOUT_MS);
    const QString complete = QCoreApplication::translate("Outcome", "Installation complete.");
    QVERIFY(complete != QLatin1String("Installation complete."));
    // The line break after the sentence shows that more lines follow it in the box.
    QVERIFY2(outcome.startsWith(complete + u'\n'), qPrintable(outcome));
}

void tst_Languages::the_system_language_chooses_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("language");

    QTest::newRow("German") << "LANG" << "de_DE.UTF-8" << "de";
    QTest::newRow("French") << "LANG" << "fr_FR.UTF-8" << "fr";
    QTest::newRow("Italian") << "LANG" << "it_IT.UTF-8" << "it";
    QTest::newRow("Spanish") << "LANG" << "es_ES.UTF-8" << "es";
    QTest::newRow("English") << "LANG" << "en_US.UTF-8" << "en";
    QTest::newRow("a language it does not speak") << "LANG" << "pt_BR.UTF-8" << "en";
#ifndef Q_OS_WIN
    // This variable holds a list in order of preference, parted by colons: "nl" is not spoken, so
    // "es" is taken and "de" is not reached.
    QTest::newRow("the first of several it speaks") << "LANGUAGE" << "nl:es:de" << "es";
#endif
}

// Started in that language, the program speaks it: its texts, its digit
// groups and Qt's own buttons.
void tst_Languages::the_system_language_chooses()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    QFETCH(QString, language);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Any of these inherited from the tester's session could outrank the one set below: LC_ALL,
    // for one, goes before LANG.
    for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QLatin1String(name));
    environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(SAY_LANGUAGE)});
    QVERIFY(child.waitForFinished(OUTCOME_TIMEOUT_MS));
    QCOMPARE(child.exitCode(), 0);

    // The parent switches to the expected language and builds the same four lines, in the same
    // order, that say_language() prints. A change to one list needs the same change to the other.
    use_language(language);
    const QStringList expected = {language, window_text("&INSTALL"), count_text(1234567),
                                  QCoreApplication::translate("QPlatformTheme", "Cancel")};
    // On Windows the child's text output turns each line feed into a carriage return and a line
    // feed, so the former is dropped before splitting.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).remove(u'\r').trimmed().split(u'\n'), expected);
}

// Chooses the language as the program does at its start, and says which,
// with texts of its own and of Qt in it.
int say_language(int argc, char *argv[])
{
    // Translations need an application object but no window, so the child gets by without a
    // screen.
    const QCoreApplication app(argc, argv);
    const QString language = chosen_language(QLocale::system().uiLanguages());
    use_language(language);
    const QStringList said = {language, window_text("&INSTALL"), count_text(1234567),
                              QCoreApplication::translate("QPlatformTheme", "Cancel")};
    // Written as UTF-8, which the parent reads back, because the French digit groups hold a
    // character outside ASCII.
    std::fputs(said.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}

int main(int argc, char *argv[])
{
    // Decided before the screen and the test application are set up, neither of which the child
    // needs.
    if (argc > 1 && qstrcmp(argv[1], SAY_LANGUAGE) == 0)
        return say_language(argc, argv);
    // Declared before the application, so the folder is removed only after the application is
    // gone.
    QTemporaryDir screens;
    if (!use_laptop_screen(screens))
        return 1;
    QApplication app(argc, argv);
    tst_Languages test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_languages.moc"
