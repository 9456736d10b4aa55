#include "install_from_zip.h"
#include "qvn_error.h"
#include "reserved_names.h"
#include "write_seams.h"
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
#endif

#include <atomic>
#include <filesystem>
#include <future>
#include <optional>

using namespace qvn;

Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {

using Tree = QMap<QString, QByteArray>;

constexpr int CHILD_TIMEOUT_MS = 60000;

// Everything below `root`, hidden files included, so that a staged file, a
// file moved aside or the journal left behind shows; an empty folder shows
// as "name/".
Tree read_tree(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isDir()) {
            if (QDir(info.filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                tree.insert(relative + u'/', {});
            continue;
        }
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly))
            tree.insert(relative, file.readAll());
    }
    return tree;
}

void write_tree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        QDir().mkpath(QFileInfo(root + u'/' + it.key()).path());
        QFile file(root + u'/' + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
}

// Stored, so that a flipped byte is a CRC error of that member alone.
QList<ZipMember> stored(const Tree &tree)
{
    QList<ZipMember> members;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        ZipMember member = ZipMember::file(it.key().toUtf8(), it.value());
        member.method = ZIP_CM_STORE;
        members.append(member);
    }
    return members;
}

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

Tree merged(Tree base, const Tree &over)
{
    for (auto it = over.cbegin(); it != over.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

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

class tst_AllOrNothing : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failure_leaves_the_library_as_it_was_data();
    void failure_leaves_the_library_as_it_was();
    void cancel_data();
    void cancel();
    void unchanged_files_are_left_alone();
    void killed_install_is_undone_by_the_next_data();
    void killed_install_is_undone_by_the_next();
    void second_install_waits_for_the_first();
    void journal_naming_outside_paths_is_not_followed();
    void journal_that_is_a_second_name_is_refused();
    void interrupt_cancels_the_command_line_copy();

private:
    QString write_archive(const QString &name, const Tree &tree);
    InstallReport install(const QString &zip, const InstallOptions &options = {});
    QProcess *start_child(const QString &zip, const QString &moment, int member);

    std::optional<QTemporaryDir> m_root;
    QString m_library;
};

void tst_AllOrNothing::init()
{
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("library"));
    write_tree(m_library, OLD);
}

void tst_AllOrNothing::cleanup()
{
    write_seams() = {};
    m_root.reset();
}

QString tst_AllOrNothing::write_archive(const QString &name, const Tree &tree)
{
    const QString zip = m_root->filePath(name);
    write_zip(zip, stored(tree));
    return zip;
}

InstallReport tst_AllOrNothing::install(const QString &zip, const InstallOptions &options)
{
    return install_from_zip(zip, m_library, options);
}

QProcess *tst_AllOrNothing::start_child(const QString &zip, const QString &moment, int member)
{
    auto *child = new QProcess(this);
    child->setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/install_child"));
    child->setArguments({zip, m_library, moment, QString::number(member)});
    child->start();
    return child;
}

// The members are stored in the order of NEW's keys; the one whose content
// stands in the library already (implant/same.stl) is neither read nor put
// in place.
void tst_AllOrNothing::failure_leaves_the_library_as_it_was_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("member");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("first member damaged") << "data" << 0 << FailureKind::Damaged;
    QTest::newRow("middle member damaged") << "data" << 2 << FailureKind::Damaged;
    QTest::newRow("last member damaged") << "data" << 5 << FailureKind::Damaged;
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
        flip_byte(zip, member_data_offset(zip, member) + 1);
    } else if (where == QStringLiteral("disk")) {
        write_seams().write_error = [victim](const QString &destination) {
            return destination == victim ? std::make_error_code(std::errc::no_space_on_device) : std::error_code();
        };
    } else {
        // the unchanged member is not put in place: the others are counted
        write_seams().before_rename = [member, reached = std::make_shared<std::atomic<int>>(0)](const QString &d) {
            if (reached->fetch_add(1) == member)
                throw QvnError(FailureKind::InUse, d, d + QStringLiteral(": held by another program"));
        };
    }

    const std::optional<Failure> failure = failure_of([&] { install(zip); });

    QVERIFY(failure);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(read_tree(m_library), OLD);
    // nothing is left for the next install to undo
    write_seams() = {};
    const InstallReport report = install(write_archive(QStringLiteral("again.zip"), NEW));
    QVERIFY(!report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, NEW));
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
    const auto cancel_now = [&cancelled](const QString &) { cancelled = true; };
    if (moment == QStringLiteral("staged"))
        write_seams().member_staged = cancel_now;
    else
        write_seams().before_rename = cancel_now;
    InstallOptions options;
    options.cancel = &cancelled;

    const std::optional<Failure> failure = failure_of([&] { install(zip, options); });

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
    QCOMPARE(first.written, 3);
    QCOMPARE(first.replaced, 2);
    QCOMPARE(first.unchanged, 1);

    const QDateTime long_ago(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    for (const QString &name : NEW.keys()) {
        QFile file(m_library + u'/' + name);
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
        QCOMPARE(modified == long_ago, name != QStringLiteral("implant/a.stl"));
    }
}

void tst_AllOrNothing::killed_install_is_undone_by_the_next_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<int>("member");
    // the undo itself cut short before it emptied the journal: the next
    // install undoes it all again
    QTest::addColumn<bool>("undo_again");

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
    QVERIFY2(child->waitForReadyRead(CHILD_TIMEOUT_MS), qPrintable(child->errorString()));
    QCOMPARE(child->readAllStandardOutput().trimmed(), QByteArray("ready"));
    child->kill();
    QVERIFY(child->waitForFinished(CHILD_TIMEOUT_MS));
    QFile journal(m_library + u'/' + JOURNAL_NAME.toString());
    QVERIFY(journal.open(QIODevice::ReadOnly));
    const QByteArray record = journal.readAll();
    journal.close();

    const InstallReport report = install(write_archive(QStringLiteral("other.zip"), OTHER));

    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
    if (!undo_again)
        return;
    QVERIFY(journal.open(QIODevice::WriteOnly));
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
    std::future<InstallReport> second = std::async(std::launch::async, [&] { return install(other); });
    QCOMPARE(second.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    QCOMPARE(read_tree(m_library).value(QStringLiteral("attachments/x.stl")), QByteArray());

    child->kill();
    QVERIFY(child->waitForFinished(CHILD_TIMEOUT_MS));
    const InstallReport report = second.get();
    QVERIFY(report.undone_first);
    QCOMPARE(read_tree(m_library), merged(OLD, OTHER));
}

void tst_AllOrNothing::journal_naming_outside_paths_is_not_followed()
{
    const QString outside = m_root->filePath(QStringLiteral("outside.stl"));
    QFile planted_outside(outside);
    QVERIFY(planted_outside.open(QIODevice::WriteOnly));
    planted_outside.write("outside");
    planted_outside.close();
    QFile journal(m_library + u'/' + JOURNAL_NAME.toString());
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write("qvn-journal 1\nid 0123456789abcdef\nmade ..\nused ..\nput 0 0 ../outside.stl\n"
                  "put 1 0 %2E%2E/outside.stl\nput 2 0 implant/../../outside.stl\nput x 0 teeth/keep.stl\n"
                  "put 3 teeth/keep.stl\nput 4 2 teeth/keep.stl\n");
    journal.close();

    const InstallReport report = install(write_archive(QStringLiteral("other.zip"), OTHER));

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
    std::filesystem::create_hard_link(outside.toStdWString(),
                                      (m_library + u'/' + JOURNAL_NAME.toString()).toStdWString(), error);
    if (error)
        QSKIP(qPrintable(QStringLiteral("no hard link here: %1").arg(QString::fromStdString(error.message()))));

    const std::optional<Failure> failure
        = failure_of([&] { install(write_archive(QStringLiteral("other.zip"), OTHER)); });

    QVERIFY(failure);
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("precious"));
    Tree expected = OLD;
    expected.insert(JOURNAL_NAME.toString(), "precious");
    QCOMPARE(read_tree(m_library), expected);
}

void tst_AllOrNothing::interrupt_cancels_the_command_line_copy()
{
#ifdef Q_OS_UNIX
    // big enough that the copy is still staging when the signal comes
    Tree big;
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
        QDirIterator it(m_library, {QStringLiteral("*.part")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        staging = it.hasNext();
        if (!staging)
            QThread::msleep(2);
    }
    QVERIFY2(staging, "the copy ended before it could be interrupted");
    ::kill(pid_t(extract.processId()), SIGINT);
    QVERIFY(extract.waitForFinished(CHILD_TIMEOUT_MS));

    QCOMPARE(extract.exitStatus(), QProcess::NormalExit);
    QCOMPARE(extract.exitCode(), 1);
    QVERIFY(extract.readAllStandardError().contains("Install cancelled: the library was not changed."));
    QCOMPARE(read_tree(m_library), OLD);
#else
    QSKIP("a Ctrl+C reaches only a process sharing the console, and the tests run without one");
#endif
}

QTEST_GUILESS_MAIN(tst_AllOrNothing)
#include "tst_all_or_nothing.moc"
