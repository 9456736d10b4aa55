/*
 * Checks that an install either finishes whole or leaves the library as it stood, whether it
 * fails, is cancelled, is killed or finds a planted journal. Every test starts from a fresh
 * library holding OLD; a typical one writes an archive, installs it in this process or in a child,
 * and compares the whole folder as a Tree. Faults come in through m_hooks, which install() copies
 * into its options, so a test sets them before installing. A killed child leaves its journal
 * behind, and the next install has to undo what that records before it does its own work.
 */
#include "commit_staged.h"
#include "file_links.h"
#include "install_from_zip.h"
#include "library_tree.h"
#include "platform_files.h"
#include "qvn_error.h"
#include "reserved_names.h"
#include "write_probe.h"
#include "zip_fixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <zip.h>

#ifdef Q_OS_UNIX
#include <csignal>

#include <sys/file.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <optional>

using namespace qvn;

Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {


// Upper bound for a single wait on a child process; a child that answers ends the wait early, a
// hung one fails the test.
constexpr int CHILD_TIMEOUT_MS = 60000;

// Stored, so that a flipped byte is a CRC error of that member alone.
QList<ZipMember> stored(const Tree &tree)
{
    QList<ZipMember> members;
    // The map is walked in key order, so a member's index in the archive equals its index in the
    // tree's keys. Tests that damage member N and look up its path by the same N depend on this.
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        ZipMember member = ZipMember::file(it.key().toUtf8(), it.value());
        member.method = ZIP_CM_STORE;
        members.append(member);
    }
    return members;
}

// b.stl is longer here than in NEW, so a replacement written over the old bytes without cutting
// the rest off would leave a tail that the comparison catches.
const Tree OLD{{"implant/a.stl", "old a"},
               {"implant/b.stl", "old b, longer"},
               {"implant/same.stl", "same content"},
               {"teeth/keep.stl", "keep"}};
// replaces two files, leaves one as it is, adds files in old and new folders
const Tree NEW{{"implant/a.stl", "new a"},
               {"implant/b.stl", "new b"},
               {"implant/same.stl", "same content"},
               {"implant/nobel/active/c.stl", "new c"},
               {"teeth/d.stl", "new d"},
               {"zz/e.stl", "new e"}};
// touches nothing the other archives touch
const Tree OTHER{{"attachments/x.stl", "other x"}};

// On a path that both trees hold, the content from `over` wins. `base` is a copy, so the caller's
// tree stays as it was.
Tree merged(Tree base, const Tree &over)
{
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// How the journal names a file, by its identity as the system tells it.
QByteArray identity_text(const QString &path)
{
    std::error_code error;
    // The identity is asked for by name inside the opened parent folder, not by full path. Volume
    // and file number are then written in hexadecimal with a colon between them: volume 31 and
    // file 42 give "1f:2a".
    const HeldFolder folder = open_library_folder(QFileInfo(path).path(), error);
    const std::optional<FileIdentity> identity
        = error ? std::nullopt : identity_inside(folder, QFileInfo(path).fileName());
    // A failed lookup still yields text of the usual shape, so the journal line built from it
    // stays well formed.
    if (!identity)
        return "0:0";
    return QByteArray::number(qulonglong(identity->volume), 16) + ':'
        + QByteArray::number(qulonglong(identity->file), 16);
}

// The parent folder has to exist already, unlike with write_tree(), which makes it. A failed check
// returns from this helper and not from the test that called it.
void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Empty when the install returns normally. An exception other than QvnError is not turned into a
// result and leaves the test function, so an unexpected kind of error cannot pass for an expected
// failure.
std::optional<Failure> failure_of(const std::function<void()> &install)
{
    try {
        install();
    } catch (const QvnError &failure) {
        return failure.failure();
    }
    return std::nullopt;
}

} // namespace

// A function ending in _data() supplies the rows for the test of the same name. Qt Test calls
// init() and cleanup() around each row, so rows share neither a library nor hooks.
class tst_AllOrNothing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failure_leaves_the_library_as_it_was_data();
    void failure_leaves_the_library_as_it_was();
    void many_files_are_put_in_place_whole_or_not_at_all_data();
    void many_files_are_put_in_place_whole_or_not_at_all();
    void cancel_data();
    void cancel();
    void unchanged_files_are_left_alone();
    void killed_install_is_undone_by_the_next_data();
    void killed_install_is_undone_by_the_next();
    void second_install_waits_for_the_first();
    void journal_naming_outside_paths_is_not_followed();
    void journal_that_is_a_second_name_is_refused();
    void journal_not_ours_is_neither_obeyed_nor_deleted_data();
    void journal_not_ours_is_neither_obeyed_nor_deleted();
    void journal_touches_only_files_it_proves_data();
    void journal_touches_only_files_it_proves();
    void two_installs_at_once_both_succeed();
    void library_changed_before_the_commit_is_left_as_it_stood_data();
    void library_changed_before_the_commit_is_left_as_it_stood();
    void probe_files_left_by_a_kill_go_with_the_next_install();
    void a_look_tells_what_the_commit_proves_by();
    void interrupt_cancels_the_command_line_copy();

private:
    QString write_archive(const QString &name, const Tree &tree);
    InstallReport install(const QString &zip, const InstallOptions &options = {});
    // with `resume`, the child goes on once a line is written to it
    QProcess *start_child(const QString &zip, const QString &moment, int member, const QString &go = {});

    // Optional so that init() can build the folder and cleanup() delete it for each row, while the
    // test object itself lives through the whole run.
    std::optional<QTemporaryDir> m_root;
    QString m_library;
    // the hooks every install of the test carries
    InstallHooks m_hooks;
};

void tst_AllOrNothing::init()
{
    // A check that fails in init() keeps Qt Test from running the test function, so the tests can
    // rely on the library being complete.
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("library"));
    QVERIFY(write_tree(m_library, OLD));
}

void tst_AllOrNothing::cleanup()
{
    // Some hooks hold references to locals of the test that just ended, such as the cancel flag,
    // so they must not survive into the next install.
    m_hooks = {};
    m_root.reset();
}

QString tst_AllOrNothing::write_archive(const QString &name, const Tree &tree)
{
    // The archive lies beside the library and not in it, so it does not appear in
    // read_tree(m_library).
    const QString zip = m_root->filePath(name);
    write_zip(zip, stored(tree));
    return zip;
}

InstallReport tst_AllOrNothing::install(const QString &zip, const InstallOptions &options)
{
    InstallOptions hooked = options;
    // Hooks set in `options` are overwritten here, so a test has to set them in m_hooks. The other
    // options, such as cancel and flush_time, pass through unchanged.
    hooked.hooks = m_hooks;
    return install_from_zip(zip, m_library, hooked);
}

QProcess *tst_AllOrNothing::start_child(const QString &zip, const QString &moment, int member, const QString &go)
{
    // The test object owns the process, so callers do not delete it. start() does not wait for the
    // child: a caller first waits for its "ready", which it prints when the hook for `moment` is
    // called for the `member`th time. That count starts at 1, while the failing hooks in these
    // tests count from 0.
    auto *child = new QProcess(this);
    child->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/install_child"));
    QStringList arguments{zip, m_library, moment, QString::number(member)};
    if (!go.isEmpty())
        arguments.append(go);
    child->setArguments(arguments);
    child->start();
    return child;
}

// The members are stored in the order of NEW's keys; the one whose content
// stands in the library already (implant/same.stl) is neither read nor put
// in place.
void tst_AllOrNothing::failure_leaves_the_library_as_it_was_data()
{
    QTest::addColumn<QString>("where");
    // For "data" and "disk" this is an index into NEW's six keys, 0 to 5. For "commit" it counts
    // renames from 0, and as implant/same.stl is not renamed there are five, so 4 is the last.
    QTest::addColumn<int>("member");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("first member damaged") << "data" << 0 << FailureKind::Damaged;
    QTest::newRow("middle member damaged") << "data" << 2 << FailureKind::Damaged;
    QTest::newRow("last member damaged") << "data" << 5 << FailureKind::Damaged;
    // Key 2 is implant/nobel/active/c.stl, whose folders do not exist in OLD. If the failed
    // install left them behind, they would show in the comparison as an empty folder.
    QTest::newRow("disk full while staging") << "disk" << 2 << FailureKind::DiskFull;
    QTest::newRow("failure putting the first file in place") << "commit" << 0 << FailureKind::InUse;
    QTest::newRow("failure putting a middle file in place") << "commit" << 2 << FailureKind::InUse;
    QTest::newRow("failure putting the last file in place") << "commit" << 4 << FailureKind::InUse;
}

void tst_AllOrNothing::failure_leaves_the_library_as_it_was()
{
    QFETCH(QString, where);
    QFETCH(int, member);
    QFETCH(FailureKind, kind);

    const QString zip = write_archive(QStringLiteral("new.zip"), NEW);
    const QString victim = m_library + u'/' + NEW.keys().at(member);
    if (where == QStringLiteral("data")) {
        // Moves one byte into the member's data, which is at least five bytes long in NEW, so the
        // flip hits content and not a header. The recorded CRC no longer fits, and the damage
        // comes out when the member is read.
        flip_byte(zip, member_data_offset(zip, member) + 1);
    } else if (where == QStringLiteral("disk")) {
        // Plays a full disk for one destination alone; the default error_code means success, so
        // the other members are written as usual.
        m_hooks.write_error = [victim](const QString &destination) {
            return destination == victim ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
        };
    } else {
        // the unchanged member is not put in place: the others are counted
        m_hooks.before_rename = [member, reached = std::make_shared<std::atomic<int>>(0)](const QString &d) {
            // fetch_add() returns the count before this call, so exactly one call throws: with
            // member 2 it is the third. The counter sits behind a shared pointer because copying
            // the hook into the install's options must not start a second count, and it is atomic
            // because renames may run on several threads.
            if (reached->fetch_add(1) == member)
                throw QvnError(FailureKind::InUse, d, d + QStringLiteral(": held by another program"));
        };
    }

    const std::optional<Failure> failure = failure_of([&] { install(zip); });

    // Has to come before the next check, which reads through the optional.
    QVERIFY(failure);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(read_tree(m_library), OLD);
    // nothing is left for the next install to undo
    m_hooks = {};
    // The same content is installed again without faults. undone_first staying false shows that
    // the failed run cleaned up after itself and did not leave that to its successor.
    const InstallReport report = install(write_archive(QStringLiteral("again.zip"), NEW));
    QVERIFY(!report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, NEW));
}

// So many files that the commit puts folders in place side by side: a
// failure at any rename, on whichever thread, still leaves the library as
// it was, the folders the install made gone with it.
void tst_AllOrNothing::many_files_are_put_in_place_whole_or_not_at_all_data()
{
    QTest::addColumn<int>("failing_rename");

    // Has to equal the number of files the test itself makes, because the rows pick renames from
    // it. No content in the archive matches what stands in the library, so each file is renamed
    // and count - 1 is the last one.
    const int count = int(SHARED_COMMIT_FROM) + 100;
    QTest::newRow("every file put in place") << -1;
    QTest::newRow("failure at the first rename") << 0;
    QTest::newRow("failure half way") << count / 2;
    QTest::newRow("failure at the last rename") << count - 1;
}

void tst_AllOrNothing::many_files_are_put_in_place_whole_or_not_at_all()
{
    QFETCH(int, failing_rename);

    // a third of the files replace one; four of twelve folders exist
    Tree old = OLD;
    Tree many;
    // i % 12 picks the folder and i % 3 whether an old version exists, so the folders f0, f3, f6
    // and f9 exist and hold an old version of each of their files. For example, 15 gives
    // implant/f3/part15.stl, which is replaced, and 16 gives implant/f4/part16.stl, which is new
    // in a new folder.
    for (int i = 0; i < int(SHARED_COMMIT_FROM) + 100; ++i) {
        const QString name = QStringLiteral("%1/f%2/part%3.stl")
                                 .arg(i % 12 < 6 ? QStringLiteral("implant") : QStringLiteral("teeth"))
                                 .arg(i % 12)
                                 .arg(i);
        many.insert(name, "new " + QByteArray::number(i));
        if (i % 3 == 0)
            old.insert(name, "old " + QByteArray::number(i));
    }
    QVERIFY(write_tree(m_library, old));
    const QString zip = write_archive(QStringLiteral("many.zip"), many);
    if (failing_rename >= 0) {
        m_hooks.before_rename = [failing_rename, reached = std::make_shared<std::atomic<int>>(0)](const QString &d) {
            // With several threads renaming, which file gets this count can differ from run to
            // run. The expected result does not depend on it, as the library must come back whole
            // in either case.
            if (reached->fetch_add(1) == failing_rename)
                throw QvnError(FailureKind::InUse, d, d + QStringLiteral(": held by another program"));
        };
    }

    const std::optional<Failure> failure = failure_of([&] { install(zip); });

    if (failing_rename < 0) {
        // The message may be evaluated even when the check passes, so it reads the failure only if
        // there is one.
        QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
        QCOMPARE(read_tree(m_library), merged(old, many));
        return;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::InUse);
    // Compared with `old` and not OLD, since this test added a third of the files to the library
    // itself. Folders made for new files would show here too, as empty ones.
    QCOMPARE(read_tree(m_library), old);
}

void tst_AllOrNothing::cancel_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<bool>("installed");

    QTest::newRow("while staging: nothing changes") << "staged" << false;
    QTest::newRow("once the commit started: it completes") << "commit" << true;
}

void tst_AllOrNothing::cancel()
{
    QFETCH(QString, moment);
    QFETCH(bool, installed);

    const QString zip = write_archive(QStringLiteral("new.zip"), NEW);
    std::atomic<bool> cancelled = false;
    // Sets the flag from inside the install, at the hook's first call, so the cancel comes at a
    // fixed moment and needs no timing. Later calls set it again without effect.
    const auto cancel_now = [&cancelled](const QString &) { cancelled = true; };
    if (moment == QStringLiteral("staged"))
        m_hooks.member_staged = cancel_now;
    else
        m_hooks.before_rename = cancel_now;
    InstallOptions options;
    // The install gets a pointer to the flag, so it sees the change the hook makes while it runs.
    // The flag has to outlive the call.
    options.cancel = &cancelled;

    const std::optional<Failure> failure = failure_of([&] { install(zip, options); });

    // Shows that the hook was called; without this, a row whose moment did not come would say
    // nothing about cancelling.
    QVERIFY(cancelled);
    if (installed) {
        QVERIFY2(!failure, qPrintable(failure ? failure->technical : QString()));
        QCOMPARE(read_tree(m_library), merged(OLD, NEW));
    } else {
        QVERIFY(failure);
        QCOMPARE(failure->kind, FailureKind::Cancelled);
        QCOMPARE(read_tree(m_library), OLD);
    }
}

void tst_AllOrNothing::unchanged_files_are_left_alone()
{
    const QString zip = write_archive(QStringLiteral("new.zip"), NEW);
    const InstallReport first = install(zip);
    // NEW's six members split into three groups: c, d and e are written where nothing stood, a and
    // b replace a file, and same.stl matches what is there.
    QCOMPARE(first.written, 3);
    QCOMPARE(first.replaced, 2);
    QCOMPARE(first.unchanged, 1);

    // An old date marks the files: one that is left alone keeps it, and one put in place anew
    // carries another time.
    const QDateTime long_ago(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    for (const QString &name : NEW.keys()) {
        QFile file(m_library + u'/' + name);
        // ReadWrite keeps the content, while WriteOnly alone would empty the file. setFileTime()
        // needs the file open.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(long_ago, QFileDevice::FileModificationTime));
    }
    // same size as before, another content: replaced all the same
    Tree changed = NEW;
    changed.insert(QStringLiteral("implant/a.stl"), "NEW A");
    const InstallReport again = install(write_archive(QStringLiteral("changed.zip"), changed));

    QCOMPARE(again.written, 0);
    QCOMPARE(again.replaced, 1);
    QCOMPARE(again.unchanged, NEW.size() - 1);
    QCOMPARE(read_tree(m_library), merged(OLD, changed));
    for (const QString &name : NEW.keys()) {
        const QDateTime modified = QFileInfo(m_library + u'/' + name).fileTime(QFileDevice::FileModificationTime);
        // Checks both directions at once: an untouched file must still have the old date, and
        // implant/a.stl must not.
        QCOMPARE(modified == long_ago, name != QStringLiteral("implant/a.stl"));
    }

    // every file unchanged: nothing is committed, nor flushed
    bool committed = false;
    m_hooks.committed = [&committed] { committed = true; };
    // A negative start value cannot be a measured time, so the zero expected below proves that the
    // install filled it in.
    std::chrono::nanoseconds flushed(-1);
    InstallOptions options;
    options.flush_time = &flushed;
    const InstallReport third = install(write_archive(QStringLiteral("again.zip"), changed), options);
    QCOMPARE(third.written + third.replaced, 0);
    QCOMPARE(third.unchanged, NEW.size());
    QVERIFY(!committed);
    QCOMPARE(flushed.count(), 0);
    QCOMPARE(read_tree(m_library), merged(OLD, changed));
}

void tst_AllOrNothing::killed_install_is_undone_by_the_next_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("member");
    // the undo itself cut short before it emptied the journal: the next
    // install undoes it all again
    QTest::addColumn<bool>("undo_again");

    // The child counts from 1, and five of NEW's six members reach either moment because same.stl
    // is skipped. So 5 is the last one, and 3 leaves two files in place with three still to come.
    QTest::newRow("killed while staging the first member") << "staged" << 1 << false;
    QTest::newRow("killed while staging the last member") << "staged" << 5 << false;
    QTest::newRow("killed before the first file is put in place") << "commit" << 1 << false;
    QTest::newRow("killed halfway through the commit") << "commit" << 3 << false;
    QTest::newRow("killed before the last file is put in place") << "commit" << 5 << false;
    QTest::newRow("killed halfway through the commit, undone twice") << "commit" << 3 << true;
    QTest::newRow("killed before the last file is put in place, undone twice") << "commit" << 5 << true;
}

void tst_AllOrNothing::killed_install_is_undone_by_the_next()
{
    QFETCH(QString, moment);
    QFETCH(int, member);
    QFETCH(bool, undo_again);

    QProcess *child = start_child(write_archive(QStringLiteral("new.zip"), NEW), moment, member);
    // Once "ready" arrives, the child stands still inside its hook, so the kill falls at a known
    // point of the install.
    QVERIFY2(child->waitForReadyRead(CHILD_TIMEOUT_MS), qPrintable(child->errorString()));
    QCOMPARE(child->readAllStandardOutput().trimmed(), QByteArray("ready"));
    // kill() gives the child no chance to clean up, which leaves the journal and its staged files
    // as a crash would. The wait after it matters: what the process holds open or locked is
    // released when it ends.
    child->kill();
    QVERIFY(child->waitForFinished(CHILD_TIMEOUT_MS));
    QFile journal(m_library + u'/' + JOURNAL_NAME.toString());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    // Kept because the next install uses the journal up; the rows that undo twice write these
    // bytes back later.
    const QByteArray record = journal.readAll();
    journal.close();

    // Installs OTHER and not NEW again, since NEW would write the same paths and could hide what
    // the killed install left behind.
    const InstallReport report = install(write_archive(QStringLiteral("other.zip"), OTHER));

    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
    if (!undo_again)
        return;
    QVERIFY(journal.open(QIODevice::WriteOnly));
    // The record now describes work that has already been undone: the files it names as put in
    // place are gone and the old ones are back. Following it a second time must change nothing,
    // yet still count as an undo.
    journal.write(record);
    journal.close();
    QVERIFY(install(write_archive(QStringLiteral("other.zip"), OTHER)).undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
}

void tst_AllOrNothing::second_install_waits_for_the_first()
{
    QProcess *child = start_child(write_archive(QStringLiteral("new.zip"), NEW), QStringLiteral("commit"), 3);
    QVERIFY2(child->waitForReadyRead(CHILD_TIMEOUT_MS), qPrintable(child->errorString()));

    const QString other = write_archive(QStringLiteral("other.zip"), OTHER);
    // launch::async forces a thread of its own. A deferred call would not start here, and
    // wait_for() would then report deferred instead of timeout.
    std::future<InstallReport> second = std::async(std::launch::async, [&] { return install(other); });
    QCOMPARE(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    // value() gives empty bytes for a path that is absent, and x.stl has content in OTHER, so an
    // empty result means the second install has not put it in place.
    QCOMPARE(read_tree(m_library).value(QStringLiteral("attachments/x.stl")), QByteArray());

    // The child would otherwise wait in its hook without end. Its death lets the second install go
    // on, which then finds the journal of a half-done commit and undoes it first.
    child->kill();
    QVERIFY(child->waitForFinished(CHILD_TIMEOUT_MS));
    const InstallReport report = second.get();
    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
}

void tst_AllOrNothing::journal_naming_outside_paths_is_not_followed()
{
    const QString outside = m_root->filePath(QStringLiteral("outside.stl"));
    write_file(outside, "outside");
    // Both identities belong to real files, so a mismatched proof is not what keeps those files
    // from harm: the lines have to be turned down for where they lead or how they are written.
    const QByteArray proof = identity_text(outside);
    const QByteArray keep = identity_text(m_library + QStringLiteral("/teeth/keep.stl"));
    write_file(m_library + u'/' + JOURNAL_NAME.toString(),
               "qvn-journal 2\nid 0123456789abcdef\nmade ..\nused ..\nput 0 " + proof + " - ../outside.stl\n"
               "put 1 " + proof + " - %2E%2E/outside.stl\nput 2 " + proof + " - implant/../../outside.stl\n"
               "put x " + keep + " - teeth/keep.stl\nput 3 teeth/keep.stl\nput 4 " + keep + " 2 teeth/keep.stl\n"
               "put 5 " + keep + " - teeth/keep.stl trailing\n");

    const InstallReport report = install(write_archive(QStringLiteral("other.zip"), OTHER));

    // The header is in order, so the journal still counts as one to undo, even though none of its
    // lines may touch a file.
    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
    QVERIFY(QFileInfo::exists(outside));
}

// A hard link planted as the journal would have the file it names emptied.
void tst_AllOrNothing::journal_that_is_a_second_name_is_refused()
{
    const QString outside = m_root->filePath(QStringLiteral("precious.txt"));
    QFile precious(outside);
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    std::error_code error;
    // This form reports through `error` instead of throwing, so the test can be skipped where hard
    // links are not to be had.
    std::filesystem::create_hard_link(outside.toStdWString(),
                                      (m_library + u'/' + JOURNAL_NAME.toString()).toStdWString(), error);
    if (error)
        QSKIP(qPrintable(QStringLiteral("no hard link here: %1").arg(QString::fromStdString(error.message()))));

    const std::optional<Failure> failure
        = failure_of([&] { install(write_archive(QStringLiteral("other.zip"), OTHER)); });

    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::ForeignJournal);
    // Both names share one content, so reading the file from outside the library shows whether the
    // install wrote to the journal or emptied it.
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("precious"));
    Tree expected = OLD;
    expected.insert(JOURNAL_NAME.toString(), "precious");
    QCOMPARE(read_tree(m_library), expected);
}

// What stands at the journal's name and was not written by this program
// for this user is not obeyed: had it been, keep.stl would be gone. It stays
// for its owner, and nothing is installed.
void tst_AllOrNothing::journal_not_ours_is_neither_obeyed_nor_deleted_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("journal of another user") << "other owner" << FailureKind::ForeignJournal;
    QTest::newRow("journal of an earlier version") << "earlier version" << FailureKind::OldJournal;
    QTest::newRow("sparse 8 GiB journal") << "huge" << FailureKind::ForeignJournal;
    QTest::newRow("journal that reads as no journal") << "garbage" << FailureKind::ForeignJournal;
    QTest::newRow("folder named as the journal") << "folder" << FailureKind::ForeignJournal;
    QTest::newRow("link named as the journal") << "link" << FailureKind::ForeignJournal;
}

void tst_AllOrNothing::journal_not_ours_is_neither_obeyed_nor_deleted()
{
    QFETCH(QString, planted);
    QFETCH(FailureKind, kind);

    const QString journal = m_library + u'/' + JOURNAL_NAME.toString();
    const QByteArray keep = identity_text(m_library + QStringLiteral("/teeth/keep.stl"));
    // Complete and true, so it would work if it were accepted: the line proves keep.stl by its
    // real identity, and "-" says that no older file was moved aside. An undo would take keep.stl
    // for a file the install had added, and delete it.
    const QByteArray obeyed = "qvn-journal 2\nid 0123456789abcdef\nused teeth\nput 0 " + keep + " - teeth/keep.stl\n";
    if (planted == QStringLiteral("other owner")) {
#ifdef Q_OS_UNIX
        write_file(journal, obeyed);
        if (::chown(QFile::encodeName(journal).constData(), 12345, 12345) != 0)
            QSKIP("only root can give a file another owner");
#else
        QSKIP("Wine cannot give a file another owner (on Windows it needs the restore privilege)");
#endif
    } else if (planted == QStringLiteral("earlier version")) {
        // Lines of this form carry no file identities, so they prove nothing about the file they
        // name. The refusal has a kind of its own, apart from that of a foreign journal.
        write_file(journal, "qvn-journal 1\nid 0123456789abcdef\nused teeth\nput 0 0 teeth/keep.stl\n");
    } else if (planted == QStringLiteral("huge")) {
        write_file(journal, obeyed);
        QFile file(journal);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The valid text stays at the start and the rest reads as zeros, without 8 GiB being
        // written where the file system supports holes. The cast comes before the shift because 8
        // << 30 does not fit in an int.
        if (!file.resize(qint64(8) << 30))
            QSKIP(qPrintable(QStringLiteral("no sparse 8 GiB file here: %1").arg(file.errorString())));
    } else if (planted == QStringLiteral("garbage")) {
        // The literal is split because E is a hexadecimal digit, and "\x7fE" would be read as one
        // escape. The put line after it is one that would delete keep.stl if a reader skipped the
        // bad first line.
        write_file(journal, "\x7f" "ELF\nput 0 " + keep + " - teeth/keep.stl\n");
    } else if (planted == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(journal));
    } else {
        const QString outside = m_root->filePath(QStringLiteral("outside.txt"));
        write_file(outside, obeyed);
        // An empty answer means the link was made; otherwise it says why not. The link leads to a
        // valid journal, so an install that followed it would find lines to obey.
        const QString why = make_file_link(outside, journal);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
    }
    // Taken after planting, so the planted entry is part of what has to stay. read_tree() gives
    // the huge file by its size and the link by its target.
    const Tree before = read_tree(m_library);
    const QFileInfo planted_before(journal);

    const std::optional<Failure> failure
        = failure_of([&] { install(write_archive(QStringLiteral("other.zip"), OTHER)); });

    QVERIFY(failure);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(failure->subject, QDir::toNativeSeparators(journal));
    QCOMPARE(read_tree(m_library), before);
    const QFileInfo planted_after(journal);
    // exists() follows a link while isSymLink() looks at the entry itself, so a link counts as
    // still standing whatever has become of its target.
    QVERIFY(planted_after.exists() || planted_after.isSymLink());
    QCOMPARE(planted_after.size(), planted_before.size());
}

// A journal of ours, whose lines name what is not the file they prove: a
// link standing where the install put a file, another file there now.
void tst_AllOrNothing::journal_touches_only_files_it_proves_data()
{
    QTest::addColumn<QString>("standing");

    QTest::newRow("line naming a link to the file it proves") << "link";
    QTest::newRow("line naming another file than it proves") << "other file";
    QTest::newRow("file moved aside that is not the one recorded") << "other aside";
}

void tst_AllOrNothing::journal_touches_only_files_it_proves()
{
    QFETCH(QString, standing);

    const QString keep = m_library + QStringLiteral("/teeth/keep.stl");
    QByteArray line;
    Tree expected = merged(OLD, OTHER);
    if (standing == QStringLiteral("link")) {
        const QString link = m_library + QStringLiteral("/teeth/link.stl");
        const QString why = make_file_link(keep, link);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The identity is that of the link's target. An undo that followed the link would find a
        // match and go on to remove something, so the entry itself has to be looked at.
        line = "put 0 " + identity_text(keep) + " - teeth/link.stl\n";
        // the link stays, leading where it led
        expected.insert(QStringLiteral("teeth/link.stl"), "symbolic link to " + QFile::encodeName(keep));
    } else if (standing == QStringLiteral("other file")) {
        write_file(m_root->filePath(QStringLiteral("elsewhere.stl")), "elsewhere");
        // The identity is real but belongs to a file elsewhere, while the path names keep.stl. The
        // two do not match, so keep.stl has to stay.
        line = "put 0 " + identity_text(m_root->filePath(QStringLiteral("elsewhere.stl"))) + " - teeth/keep.stl\n";
    } else {
        // a planted file at the name a file moved aside would have
        const QString aside = m_library + QStringLiteral("/teeth/.qvn-0123456789abcdef-0.old");
        write_file(aside, "planted");
        // The first identity is for the file put in place, the second for the one moved aside,
        // whose name is built from the journal's id and the line's number, here 0. Neither fits:
        // keep.stl is not 0:1, and the planted file is not the one recorded. Moving it back would
        // put "planted" in place of keep.stl.
        line = "put 0 0:1 " + identity_text(keep) + " teeth/keep.stl\n";
        expected.insert(QStringLiteral("teeth/.qvn-0123456789abcdef-0.old"), "planted");
    }
    write_file(m_library + u'/' + JOURNAL_NAME.toString(),
               "qvn-journal 2\nid 0123456789abcdef\nused teeth\n" + line);

    const InstallReport report = install(write_archive(QStringLiteral("other.zip"), OTHER));

    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), expected);
}

// The second plans once the first is done: where the first put a file, the
// second replaces it, as one run after the other would.
void tst_AllOrNothing::two_installs_at_once_both_succeed()
{
    // One path is in both archives, to show who wins, and one is in each alone, to show that
    // neither install loses the other's file.
    const Tree first{{"zz/both.stl", "first"}, {"attachments/first.stl", "first"}};
    const Tree second{{"zz/both.stl", "second"}, {"attachments/second.stl", "second"}};
    const QString go = m_root->filePath(QStringLiteral("go"));
    // The child stops before its first rename, so it holds the library while none of its files is
    // in place yet.
    QProcess *child = start_child(write_archive(QStringLiteral("first.zip"), first), QStringLiteral("commit"), 1, go);
    QVERIFY2(child->waitForReadyRead(CHILD_TIMEOUT_MS), qPrintable(child->errorString()));

    QProcess later;
    later.start(QStringLiteral(QVN_EXTRACT), {write_archive(QStringLiteral("second.zip"), second), m_library});
    // long enough for the second to look at the library before it waits
    QVERIFY(!later.waitForFinished(500));
    // The child looks for the file's existence about every 10 ms and does not read it, so the
    // content is of no account.
    write_file(go, "go");
    QVERIFY(child->waitForFinished(CHILD_TIMEOUT_MS));
    QCOMPARE(child->exitCode(), 0);
    QVERIFY(later.waitForFinished(CHILD_TIMEOUT_MS));
    QVERIFY2(later.exitCode() == 0, later.readAllStandardError().constData());
    // The second tree is merged last, so zz/both.stl has to read "second".
    QCOMPARE(read_tree(m_library), merged(merged(OLD, first), second));
}

// Another program changes a destination after the install planned, then the
// install fails: the library is as it stood, that program's change kept.
void tst_AllOrNothing::library_changed_before_the_commit_is_left_as_it_stood_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("change");

    QTest::newRow("file deleted while staging, then a failure") << "staged" << "delete";
    QTest::newRow("file deleted right before its commit, then a failure") << "commit" << "delete";
    QTest::newRow("file replaced right before its commit") << "commit" << "replace";
    QTest::newRow("file created while staging where none stood") << "staged" << "create";
    QTest::newRow("file created right before its commit where none stood") << "commit" << "create";
}

void tst_AllOrNothing::library_changed_before_the_commit_is_left_as_it_stood()
{
    QFETCH(QString, moment);
    QFETCH(QString, change);

    const QString zip = write_archive(QStringLiteral("new.zip"), NEW);
    // implant/a.stl is replaced by the install, teeth/d.stl is new
    const QString relative = change == QStringLiteral("create") ? QStringLiteral("teeth/d.stl")
                                                                : QStringLiteral("implant/a.stl");
    const QString target = m_library + u'/' + relative;
    // The other program's change belongs to the state to come back to: OLD without implant/a.stl
    // after a deletion, otherwise OLD with "theirs" at the target.
    Tree expected = OLD;
    if (change == QStringLiteral("delete"))
        expected.remove(relative);
    else
        expected.insert(relative, "theirs");
    const auto change_once = [=, done = std::make_shared<std::atomic<bool>>(false)](const QString &destination) {
        // The path is compared first, so a call for another file does not use up the one change.
        // exchange() returns the earlier value, which lets the first call for the target through
        // and stops later ones.
        if (destination != target || done->exchange(true))
            return;
        if (change == QStringLiteral("delete")) {
            QFile::remove(target);
            return;
        }
        // a new file, as a program saving safely makes one
        const QString beside = target + QStringLiteral(".new");
        QFile file(beside);
        if (file.open(QIODevice::WriteOnly))
            file.write("theirs");
        file.close();
        // QFile::rename() does not overwrite, so the target has to go first; in the "create" rows
        // there is nothing to remove and the result is ignored. The file that arrives is a
        // different one from the file the install planned for, even though it has the same name.
        QFile::remove(target);
        QFile::rename(beside, target);
    };
    // zz/e.stl is put in place last: a failure there undoes all the others
    const QString last = m_library + QStringLiteral("/zz/e.stl");
    if (moment == QStringLiteral("staged")) {
        m_hooks.member_staged = change_once;
        // The change alone need not make the install fail, so this throws at the last rename, when
        // the earlier files are in place and have to be undone around the change.
        m_hooks.before_rename = [last](const QString &destination) {
            if (destination == last)
                throw QvnError(FailureKind::InUse, destination, destination + QStringLiteral(": held"));
        };
    } else {
        m_hooks.before_rename = [change_once, last](const QString &destination) {
            change_once(destination);
            if (destination == last)
                throw QvnError(FailureKind::InUse, destination, destination + QStringLiteral(": held"));
        };
    }

    const std::optional<Failure> failure = failure_of([&] { install(zip); });

    QVERIFY(failure);
    // the one the install met first: a file held, or one another program
    // replaced; a file that came is refused as the system refuses the name
    if (change != QStringLiteral("create"))
        QCOMPARE(failure->kind, FailureKind::InUse);
    QCOMPARE(read_tree(m_library), expected);
}

// What the plan's one look at an entry, or a folder's listing, tells is
// what the commit goes by: which file it is, what it is, its size; and a
// staged file's identity, told when it is made, is the one it keeps.
void tst_AllOrNothing::a_look_tells_what_the_commit_proves_by()
{
    // The top level otherwise holds just the folders implant and teeth; with this file the loop
    // meets both kinds of entry.
    write_file(m_library + QStringLiteral("/top.stl"), "four");
    std::error_code error;
    const HeldFolder library = open_library_folder(m_library, error);
    QVERIFY(!error);
    // An empty result means the listing cannot supply facts here. That is accepted except on
    // Windows, and the loop then compares only the single looks.
    const std::optional<std::vector<std::pair<QString, EntryFacts>>> listed = listed_facts(library);
#ifdef Q_OS_WIN
    QVERIFY(listed);
#endif
    const QStringList names = names_inside(library, {});
    QVERIFY(names.contains(QStringLiteral("top.stl")));
    for (const QString &name : names) {
        const EntryFacts facts = facts_inside(library, name);
        // The combined look has to agree with the separate questions for standing and identity,
        // and with the listing where there is one. Size is compared for files alone.
        QCOMPARE(facts.standing, standing_inside(library, name));
        const std::optional<FileIdentity> identity = identity_inside(library, name);
        QVERIFY(identity && facts.identity == *identity);
        if (facts.standing == Standing::File)
            QCOMPARE(facts.size, static_cast<std::uint64_t>(QFileInfo(m_library + u'/' + name).size()));
        if (!listed)
            continue;
        // Looked up by name, so the order of the listing does not matter.
        const auto entry = std::find_if(listed->cbegin(), listed->cend(),
                                        [&name](const auto &listed_entry) { return listed_entry.first == name; });
        QVERIFY2(entry != listed->cend(), qPrintable(name));
        QCOMPARE(entry->second.standing, facts.standing);
        QVERIFY(entry->second.identity == facts.identity);
        if (facts.standing == Standing::File)
            QCOMPARE(entry->second.size, facts.size);
    }
    // An absent name is an answer of its own and not an error.
    QCOMPARE(facts_inside(library, QStringLiteral("missing.stl")).standing, Standing::Missing);

    FileIdentity made;
    const QString staged = QStringLiteral("staged.stl");
    HeldFile held = create_held_file(library, staged, NewFileHold::UnderJournal, error, &made);
    QVERIFY2(held.is_open(), error.message().c_str());
    // Asked while the file is still open, to compare with what create_held_file() put into `made`.
    // The file is discarded before the check, because a failed check returns at once and would
    // leave it behind.
    const std::optional<FileIdentity> open_identity = identity_of_file(held);
    discard_held_file(std::move(held), library, staged);
    QVERIFY(open_identity && made == *open_identity);
}

// A probe killed while its file had a name leaves it; the next install
// removes it, but not one a probe running now holds.
void tst_AllOrNothing::probe_files_left_by_a_kill_go_with_the_next_install()
{
    // Both names have the probe's prefix and the same form, so the name cannot tell them apart:
    // what differs is that the second file is held locked while the install runs.
    const QString left = PROBE_NAME_PREFIX.toString() + QStringLiteral("0123456789abcdef");
    const QString running = PROBE_NAME_PREFIX.toString() + QStringLiteral("fedcba9876543210");
    write_file(m_library + u'/' + left, {});
    std::error_code error;
    const HeldFolder library = open_library_folder(m_library, error);
    QVERIFY(!error);
    HeldFile held = create_held_file(library, running, NewFileHold::Locked, error);
    QVERIFY2(held.is_open(), error.message().c_str());

    install(write_archive(QStringLiteral("other.zip"), OTHER));

    Tree after = read_tree(m_library);
    // Looked up before the file is discarded, which would remove it and spoil the answer.
    const bool running_stayed = QFileInfo::exists(m_library + u'/' + running);
    discard_held_file(std::move(held), library, running);
    // what the system does to a file in use that is asked to go differs:
    // POSIX systems delete it at once, Windows once it is let go; the
    // install never asks on POSIX systems, and on Windows a probe's own
    // file goes when it is let go anyway
#ifdef Q_OS_UNIX
    QVERIFY(running_stayed);
#else
    Q_UNUSED(running_stayed);
#endif
    // The tree was read while the held file could still be there. Taking it out makes the
    // comparison the same on each system, and removing an absent key does nothing.
    after.remove(running);
    QCOMPARE(after, merged(OLD, OTHER));
    // a probe of its own leaves no file behind
    QVERIFY(!probe_write(m_library));
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
}

void tst_AllOrNothing::interrupt_cancels_the_command_line_copy()
{
#ifdef Q_OS_UNIX
    // big enough that the copy is still staging when the signal comes
    Tree big;
    // 200 files of 512 KiB make 100 MiB. The fill letter repeats after 26 files, so the number at
    // the front keeps the contents distinct: file 27 starts with "00000027" and goes on with b.
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes(512 * 1024, char('a' + i % 26));
        bytes.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
        big.insert(QStringLiteral("implant/big/%1.stl").arg(i, 3, 10, QChar(u'0')), bytes);
    }
    QProcess extract;
    extract.start(QStringLiteral(QVN_EXTRACT), {write_archive(QStringLiteral("big.zip"), big), m_library});
    QVERIFY(extract.waitForStarted());
    bool staging = false;
    while (!staging && extract.state() == QProcess::Running) {
        // A file ending in .part shows that staging is under way. The search repeats about every 2
        // ms and also stops when the program ends, so a copy that is too fast fails the next check
        // instead of looping.
        QDirIterator it(m_library, {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        staging = it.hasNext();
        if (!staging)
            QThread::msleep(2);
    }
    QVERIFY2(staging, "the copy ended before it could be interrupted");
    ::kill(pid_t(extract.processId()), SIGINT);
    QVERIFY(extract.waitForFinished(CHILD_TIMEOUT_MS));

    // SIGINT would by default end the process, which Qt reports as a crash. A normal exit with
    // code 1 shows that the program caught the signal and wound the copy up itself.
    QCOMPARE(extract.exitStatus(), QProcess::NormalExit);
    QCOMPARE(extract.exitCode(), 1);
    QVERIFY(extract.readAllStandardError().contains("Install cancelled: the library was not changed."));
    QCOMPARE(read_tree(m_library), OLD);
#else
    QSKIP("a Ctrl+C reaches only a process sharing the console, and the tests run without one");
#endif
}

// Makes a QCoreApplication, which applicationDirPath() needs to find the child program, without
// asking for a display.
QTEST_GUILESS_MAIN(tst_AllOrNothing)
#include "tst_all_or_nothing.moc"
