/*
 * Runs installs of small zip archives into a temporary library folder and checks how a run ends:
 * with one outcome that holds either a report or a failure. init() makes a fresh folder for each
 * test, which then puts a file at m_zip. Two tests let run_to_its_end() collect the outcome; the
 * other two drive InstallRun themselves, one destroying it during the copy and one cancelling it.
 * What is left below m_library or in the outcome is then compared.
 */
#include "install_run.h"
#include "install_target.h"
#include "qvn_error.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <optional>
#include <variant>

using namespace qvn;

Q_DECLARE_METATYPE(qvn::FailureKind)

namespace {

// an outcome arrives through the run's thread; this only bounds a hang
constexpr int OUTCOME_TIMEOUT_MS = 30000;

// Content unlike its neighbours', so that a cut-off or swapped file shows.
QByteArray payload(int seed, int size)
{
    QByteArray data(size, Qt::Uninitialized);
    // Unsigned arithmetic wraps, so the same seed and size give the same bytes again: a test can
    // rebuild the expected content instead of keeping it.
    quint32 x = 2654435761u * quint32(seed + 1);
    for (char &c : data) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat soon, the lowest
        // byte after at most 256 steps.
        c = char(x >> 24);
    }
    return data;
}

QStringList files_below(const QString &folder)
{
    QStringList found;
    // Hidden and system files are listed too, so that a leftover temporary file fails a
    // comparison. Folders are not, so an empty one goes unnoticed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(folder).relativeFilePath(it.next()));
    found.sort();
    return found;
}

} // namespace

class tst_InstallRun : public QObject {
    Q_OBJECT

private slots:
    void init();

    void ends_once_with_the_report();
    void ends_once_with_the_failure_data();
    void ends_once_with_the_failure();
    void destroyed_during_the_copy_waits_for_it();
    void cancelled_while_staging_ends_cancelled();

private:
    struct Ended {
        int count = 0;
        InstallOutcome outcome;
        bool thread_gone = false;
    };
    Ended run_to_its_end();

    std::optional<QTemporaryDir> m_root;
    QString m_library;
    QString m_zip;
};

void tst_InstallRun::init()
{
    // Replaces the folder of the test before, whose destructor removes its files, so no test sees
    // another's library.
    m_root.emplace();
    QVERIFY(m_root->isValid());
    m_library = m_root->filePath(QStringLiteral("lab/DentalCADApp/library"));
    QVERIFY(QDir().mkpath(m_library));
    m_zip = m_root->filePath(QStringLiteral("in.zip"));
}

// Starts a run on m_zip and waits for its outcome, then for anything queued
// behind it.
tst_InstallRun::Ended tst_InstallRun::run_to_its_end()
{
    Ended ended;
    InstallRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library));
    // The QPointer turns null when the thread object is deleted. qFatal stands in for QVERIFY
    // here, whose bare return does not compile in a function that returns a value.
    const QPointer<QThread> thread = run.findChild<QThread *>();
    if (!thread)
        qFatal("the run holds no thread");
    QSignalSpy spy(&run, &InstallRun::ended);
    connect(&run, &InstallRun::ended, this, [&](const InstallOutcome &outcome) {
        ended.outcome = outcome;
        // Read while the signal is handled: a thread deleted only afterwards counts as still
        // there.
        ended.thread_gone = thread.isNull();
    });

    run.start();
    if (!spy.wait(OUTCOME_TIMEOUT_MS))
        qFatal("the run did not end");
    // A second outcome still queued for this thread is delivered here and would raise the count to
    // 2.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ended.count = int(spy.count());
    return ended;
}

void tst_InstallRun::ends_once_with_the_report()
{
    // One member for each fate: a.stl is new (written 1), b.stl meets the old file made below
    // (replaced 1), and the path with ".." is left out.
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/../x.stl"),
                      ZipMember::file("Lib/teeth/b.stl")});
    QFile old(m_library + QStringLiteral("/teeth/b.stl"));
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/teeth")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const Ended ended = run_to_its_end();

    QCOMPARE(ended.count, 1);
    QVERIFY(ended.thread_gone);
    const auto *report = std::get_if<InstallReport>(&ended.outcome);
    QVERIFY(report);
    QCOMPARE(report->written, 1);
    QCOMPARE(report->replaced, 1);
    QCOMPARE(report->left_out, (QList<LeftOutMember>{{"Lib/../x.stl", LeftOutReason::LeadsOutside}}));
    QCOMPARE(files_below(m_library), QStringList({"implant/a.stl", "teeth/b.stl"}));
}

void tst_InstallRun::ends_once_with_the_failure_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<FailureKind>("kind");

    QTest::newRow("a file that is no archive: damaged") << QList<ZipMember>() << FailureKind::Damaged;
    QTest::newRow("an archive of folders only: nothing to install")
        << entries({"Lib/", "Lib/implant/"}) << FailureKind::NothingToInstall;
}

void tst_InstallRun::ends_once_with_the_failure()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(FailureKind, kind);

    // An empty member list stands for the row without an archive: plain text is written to m_zip
    // instead.
    if (members.isEmpty()) {
        QFile text(m_zip);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not an archive");
    } else {
        write_zip(m_zip, members);
    }

    const Ended ended = run_to_its_end();

    QCOMPARE(ended.count, 1);
    QVERIFY(ended.thread_gone);
    const auto *failure = std::get_if<Failure>(&ended.outcome);
    QVERIFY(failure);
    QCOMPARE(failure->kind, kind);
    QCOMPARE(failure->subject, QDir::toNativeSeparators(m_zip));
    QCOMPARE(files_below(m_library), QStringList());
}

void tst_InstallRun::destroyed_during_the_copy_waits_for_it()
{
    QList<ZipMember> members;
    for (int i = 0; i < 12; ++i)
        members.append(ZipMember::file("Lib/implant/" + QByteArray::number(i) + ".stl", payload(i, 1 << 19)));
    write_zip(m_zip, members);
    int ended = 0;
    {
        // The block destroys the run right after its start. Had the destructor not waited, some of
        // the 12 files of 524288 bytes each would be missing or cut short below.
        InstallRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library));
        connect(&run, &InstallRun::ended, this, [&] { ++ended; });
        run.start();
    }
    QCoreApplication::processEvents();

    QCOMPARE(ended, 0);
    for (int i = 0; i < 12; ++i) {
        QFile file(m_library + "/implant/" + QString::number(i) + ".stl");
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QVERIFY2(file.readAll() == payload(i, 1 << 19), qPrintable(file.fileName()));
    }
    QCOMPARE(files_below(m_library).size(), 12);
}

// The copy is held with a member staged; the cancel comes before it goes
// on, and no member is staged after it.
void tst_InstallRun::cancelled_while_staging_ends_cancelled()
{
    constexpr int MEMBERS = 300;
    write_zip(m_zip, many_files("Lib/implant", MEMBERS));
    QSemaphore staged;
    QSemaphore go_on;
    std::atomic<int> staged_count = 0;
    InstallHooks hooks;
    // Each staged member reports through one semaphore and then blocks on the other, so the test
    // decides when the copy goes on.
    hooks.member_staged = [&](const QString &) {
        ++staged_count;
        staged.release();
        go_on.acquire();
    };
    InstallRun run(m_zip, InstallTarget(KIND_EXOCAD, m_root->filePath(QStringLiteral("lab")), m_library), nullptr,
                   hooks);
    QSignalSpy spy(&run, &InstallRun::ended);
    run.start();
    QVERIFY(staged.tryAcquire(1, OUTCOME_TIMEOUT_MS));

    run.cancel();
    // Released only after the cancel. One permit for each member means that no later hook call can
    // block, however many still come.
    go_on.release(MEMBERS);

    QVERIFY(spy.wait(OUTCOME_TIMEOUT_MS));
    QCOMPARE(spy.count(), 1);
    const auto outcome = spy.at(0).at(0).value<InstallOutcome>();
    const auto *failure = std::get_if<Failure>(&outcome);
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::Cancelled);
    QVERIFY2(staged_count < MEMBERS, qPrintable(QString::number(staged_count)));
}

QTEST_GUILESS_MAIN(tst_InstallRun)
#include "tst_install_run.moc"
