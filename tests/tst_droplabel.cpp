/*
 * Drives a DropLabel with hand-made drag and drop events and checks which path it hands on, when
 * it warns and which drop action it answers. init() puts a fresh label in a fresh window, with a
 * callback that collects paths in dropped and a prompter that records calls. The label acts after
 * the drop event has returned, so a case sends its events and then runs the event loop before it
 * looks at either record. The last case uses the real prompter instead, to see that the label's
 * look does not reach a message box.
 */
#include "drop_events.h"
#include "drop_label.h"
#include "message_box_answer.h"
#include "path_suffix.h"
#include "recorder_prompter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace qvn;

class tst_DropLabel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void path_suffix_rule_data();
    void path_suffix_rule();
    void drag_enter_data();
    void drag_enter();
    void drop_data();
    void drop();
    void drop_is_answered_as_copy_data();
    void drop_is_answered_as_copy();
    void empty_url_list_is_ignored();
    void warning_box_keeps_its_own_look();

private:
    // Declared before window, so it is destroyed after it: the label was given this prompter and
    // must not outlive it.
    RecorderPrompter prompter;
    QStringList dropped;
    // the window around the zone, over which its boxes appear
    std::unique_ptr<QWidget> window;
    // Belongs to window as its child and is deleted with it, so the pointer is stale between
    // cleanup() and the next init().
    DropLabel *label = nullptr;
};

void tst_DropLabel::init()
{
    // Qt Test calls init() before every data row too, so both records are emptied here; otherwise
    // the calls of one row would be counted in the next.
    prompter = RecorderPrompter();
    dropped.clear();
    window = std::make_unique<QWidget>();
    label = new DropLabel([this](const QString &path) { dropped.append(path); }, prompter, window.get());
}

void tst_DropLabel::cleanup()
{
    window.reset();
}

void tst_DropLabel::path_suffix_rule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("suffix");

    // Since the case is kept, whoever compares the suffix has to ignore case; drop() covers that
    // with "Library.Zip".
    QTest::newRow("upper-case suffix keeps its case") << "/data/Lib.ZIP" << ".ZIP";
    QTest::newRow("only the last dot counts") << "/data/lib.tar.zip" << ".zip";
    QTest::newRow("a name that is only a suffix has none") << "/data/.zip" << "";
    QTest::newRow("a trailing dot gives none") << "/data/lib.zip." << "";
    QTest::newRow("no dot at all") << "/data/lib" << "";
    QTest::newRow("a dot in a parent folder does not count") << "/data/lib.zip/readme" << "";
    // The name is the last part that is not empty: the closing slash is passed over here, while in
    // the row above "readme" is the name and has no dot.
    QTest::newRow("a folder given with a trailing slash") << "/data/archive.zip/" << ".zip";
    QTest::newRow("empty path") << "" << "";
}

void tst_DropLabel::path_suffix_rule()
{
    QFETCH(QString, path);
    QFETCH(QString, suffix);
    QCOMPARE(path_suffix(path), suffix);
}

void tst_DropLabel::drag_enter_data()
{
    QTest::addColumn<bool>("with_urls");
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<bool>("accepted");

    // Entering is judged by the presence of URLs alone. Suffix, number and local path are looked
    // at on the drop, so that a wrong file gets a warning instead of a silent refusal.
    QTest::newRow("a local text file is accepted, suffix unchecked")
        << true << QList<QUrl>{QUrl::fromLocalFile("/data/notes.txt")} << true;
    QTest::newRow("a web link is accepted")
        << true << QList<QUrl>{QUrl("https://www.example.com/lib.zip")} << true;
    QTest::newRow("several files are accepted")
        << true << QList<QUrl>{QUrl::fromLocalFile("/data/a.zip"), QUrl::fromLocalFile("/data/b.zip")} << true;
    QTest::newRow("plain text without URLs is refused") << false << QList<QUrl>{} << false;
}

void tst_DropLabel::drag_enter()
{
    QFETCH(bool, with_urls);
    QFETCH(QList<QUrl>, urls);
    QFETCH(bool, accepted);

    QMimeData data;
    // The text in the other branch looks like the path of an archive on purpose: a path without
    // the URL format must not be enough.
    if (with_urls)
        data.setUrls(urls);
    else
        data.setText(QStringLiteral("/data/a.zip"));
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Starts out refused, so that an accepted event can only be the label's answer.
    event.setAccepted(false);
    QApplication::sendEvent(label, &event);
    QCOMPARE(event.isAccepted(), accepted);

    // an accepted drag makes the label Qt's drop target until the drag leaves
    QDragLeaveEvent leave;
    QApplication::sendEvent(label, &leave);
}

void tst_DropLabel::drop_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    // The path expected in the callback; empty stands for a refused drop, which must end in one
    // warning and no path.
    QTest::addColumn<QString>("handed_on");

    QTest::newRow("the first of several files is handed on")
        << QList<QUrl>{QUrl::fromLocalFile("/data/a.zip"), QUrl::fromLocalFile("/data/b.zip")} << "/data/a.zip";
    QTest::newRow("a suffix in mixed case is accepted")
        << QList<QUrl>{QUrl::fromLocalFile("/data/Library.Zip")} << "/data/Library.Zip";
    QTest::newRow("only the first counts, even when a later one is a zip")
        << QList<QUrl>{QUrl::fromLocalFile("/data/notes.txt"), QUrl::fromLocalFile("/data/b.zip")} << "";
    QTest::newRow("a text file is refused") << QList<QUrl>{QUrl::fromLocalFile("/data/notes.txt")} << "";
    QTest::newRow("a web link has no local path") << QList<QUrl>{QUrl("https://www.example.com/lib.zip")} << "";
    // Follows from the suffix rule above: ".zip" as a whole name has no suffix, so it does not
    // count as an archive.
    QTest::newRow("a file named just .zip is refused") << QList<QUrl>{QUrl::fromLocalFile("/data/.zip")} << "";
}

void tst_DropLabel::drop()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, handed_on);

    drop_urls(label, urls);
    // the drop has returned to the dragging program before anything happens
    QVERIFY(dropped.isEmpty());
    QVERIFY(prompter.calls.isEmpty());
    // Runs the work that the label put off until after the drop. Both records were still empty
    // before this call and one of them is filled after it.
    QCoreApplication::processEvents();

    if (handed_on.isEmpty()) {
        QVERIFY(dropped.isEmpty());
        QCOMPARE(prompter.calls.size(), 1);
        const RecorderPrompter::Call &warning = prompter.calls.first();
        QCOMPARE(warning.kind, QStringLiteral("warning"));
        // The box belongs to the window, not to the label. A child of the label could take over
        // its font and padding, which the last case checks with a real box.
        QCOMPARE(warning.parent, window.get());
        QCOMPARE(warning.title, QStringLiteral("Invalid file"));
        QCOMPARE(warning.text, QStringLiteral("Please drop a .zip file."));
    } else {
        QCOMPARE(dropped, QStringList{handed_on});
        QVERIFY(prompter.calls.isEmpty());
    }
}

void tst_DropLabel::drop_is_answered_as_copy_data()
{
    QTest::addColumn<Qt::DropActions>("possible");
    QTest::addColumn<Qt::DropAction>("proposed");
    QTest::addColumn<bool>("accepted");

    // The set of actions offered for the drag; the rows then vary the one proposed, as the
    // modifier keys would.
    const Qt::DropActions explorer = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QTest::newRow("a copy stays a copy") << explorer << Qt::CopyAction << true;
    QTest::newRow("Shift held: the proposed move becomes a copy") << explorer << Qt::MoveAction << true;
    QTest::newRow("Ctrl+Shift held: the proposed link becomes a copy") << explorer << Qt::LinkAction << true;
    // Copy is not in the offered set, and taking the move instead could cost the user the file, so
    // the drag is turned away on entry.
    QTest::newRow("a drag that can only move is refused") << Qt::DropActions(Qt::MoveAction) << Qt::MoveAction
                                                          << false;
}

// The file manager deletes the dragged file when the drop answers "moved".
void tst_DropLabel::drop_is_answered_as_copy()
{
    QFETCH(Qt::DropActions, possible);
    QFETCH(Qt::DropAction, proposed);
    QFETCH(bool, accepted);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/data/a.zip")});
    const QPoint at = label->rect().center();
    QDragEnterEvent enter(at, possible, &data, Qt::LeftButton, Qt::ShiftModifier);
    // The constructor works out an action from the offered set and the modifiers. This replaces it
    // with the row's own, so that the label has to change it to a copy where it is not one
    // already.
    enter.setDropAction(proposed);
    enter.setAccepted(false);
    QApplication::sendEvent(label, &enter);
    QCOMPARE(enter.isAccepted(), accepted);
    // A refused entry ends the row, as Qt sends no moves or drop to a widget that did not accept
    // the drag.
    if (!accepted)
        return;
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    // Every drag event carries its own action, so the answer given on entry does not cover this
    // one or the drop.
    QDragMoveEvent move(at, possible, &data, Qt::LeftButton, Qt::ShiftModifier);
    move.setDropAction(proposed);
    QApplication::sendEvent(label, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);

    QDropEvent drop(QPointF(at), possible, &data, Qt::LeftButton, Qt::ShiftModifier);
    drop.setDropAction(proposed);
    drop.setAccepted(false);
    QApplication::sendEvent(label, &drop);
    // The answer has to be in the event by the time sendEvent() returns, as that is when the
    // dragging program reads it. The path itself follows later, from the event loop.
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCoreApplication::processEvents();
    QCOMPARE(dropped, QStringList{QStringLiteral("/data/a.zip")});
}

void tst_DropLabel::empty_url_list_is_ignored()
{
    // Unlike a wrong file, a drop with no URLs at all gives no warning either.
    drop_urls(label, {});
    QCoreApplication::processEvents();
    QVERIFY(dropped.isEmpty());
    QVERIFY(prompter.calls.isEmpty());
}

void tst_DropLabel::warning_box_keeps_its_own_look()
{
    QtPrompter real;
    QWidget host;
    auto *zone = new DropLabel([](const QString &) {}, real, &host);
    host.show();

    QWidget *parent = nullptr;
    QList<int> font_sizes;
    QList<QMargins> margins;
    // Takes copies of the values while the box exists, because the checks below run when it may be
    // gone.
    const MessageBoxAnswer answer([&](QMessageBox *box) {
        parent = box->parentWidget();
        for (const QLabel *part : box->findChildren<QLabel *>()) {
            font_sizes.append(part->font().pixelSize());
            margins.append(part->contentsMargins());
        }
    });
    drop_urls(zone, {QUrl::fromLocalFile("/data/notes.txt")});
    // The warning comes from the event loop, so this waits until the lambda has seen the box and
    // set its parent.
    QTRY_VERIFY(parent);

    // Without this, a box with no labels would pass the loops below with nothing checked.
    QVERIFY(!font_sizes.isEmpty());
    // the zone's 16 px text, 2 px frame and 26 px padding stay in the zone
    for (int size : font_sizes)
        QVERIFY(size != 16);
    for (const QMargins &around : margins)
        QCOMPARE(around, QMargins());
    // 2 px of frame and 26 px of padding make 28 on each side. This shows that the zone's style
    // was in force while the box was measured.
    QCOMPARE(zone->contentsMargins(), QMargins(28, 28, 28, 28));
    QCOMPARE(parent, &host);
}

QTEST_MAIN(tst_DropLabel)
#include "tst_droplabel.moc"
