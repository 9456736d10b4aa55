#include "install_case.h"
#include "install_target.h"
#include "install_worker.h"
#include "zip_fixture.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <variant>

using namespace qvn;

namespace {

// a worker's signal comes at once; under a busy Wine, starting its thread
// alone may take seconds, so this only bounds a hang
constexpr int WORKER_TIMEOUT_MS = 30000;

} // namespace

class tst_InstallWorker : public InstallCase {
    Q_OBJECT

    // Runs a worker for `kind` on a thread of its own until it ends; its
    // one outcome.
    void run_worker(const QString &kind, InstallOutcome &outcome)
    {
        QThread thread;
        auto *worker = new InstallWorker(m_zip, InstallTarget(kind, m_parent, m_library));
        worker->moveToThread(&thread);
        connect(&thread, &QThread::started, worker, &InstallWorker::run);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        QSignalSpy ended(worker, &InstallWorker::ended);

        // The worker emits from its own thread, often before a spy's wait
        // could begin; waiting for the thread to end sees every emission.
        connect(worker, &InstallWorker::ended, &thread, &QThread::quit, Qt::DirectConnection);
        thread.start();
        if (!thread.wait(WORKER_TIMEOUT_MS))
            qFatal("the worker did not end");

        QCOMPARE(ended.count(), 1);
        outcome = ended.at(0).at(0).value<InstallOutcome>();
    }

private slots:
    void init();

    void worker_on_thread_ends_once_with_the_report();
    void worker_on_thread_ends_once_with_the_failure();
};

void tst_InstallWorker::init()
{
    make_folders();
}

void tst_InstallWorker::worker_on_thread_ends_once_with_the_report()
{
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/../x.stl"),
                      ZipMember::file("Lib/teeth/b.stl")});
    QVERIFY(write_tree(m_library, {{"teeth/b.stl", "old"}, {"teeth/c.stl", "old"}}));
    InstallOutcome outcome;
    run_worker(KIND_EXOCAD, outcome);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(read_tree(m_library), (Tree{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}, {"teeth/c.stl", "old"}}));
    const auto *report = std::get_if<InstallReport>(&outcome);
    QVERIFY(report);
    QCOMPARE(report->written, 1);
    QCOMPARE(report->replaced, 1);
    QCOMPARE(report->left_out, (QList<LeftOutMember>{{"Lib/../x.stl", LeftOutReason::LeadsOutside}}));
}

void tst_InstallWorker::worker_on_thread_ends_once_with_the_failure()
{
    write_file(m_zip, "not an archive");
    InstallOutcome outcome;
    run_worker(KIND_EXOPLAN, outcome);
    if (QTest::currentTestFailed())
        return;

    const auto *failure = std::get_if<Failure>(&outcome);
    QVERIFY(failure);
    QCOMPARE(failure->kind, FailureKind::Damaged);
    QVERIFY2(failure->technical.contains(QStringLiteral("Not a zip archive")) && failure->subject.endsWith("in.zip"),
             qPrintable(failure->technical));
    QCOMPARE(read_tree(m_library), Tree{});
}

QTEST_GUILESS_MAIN(tst_InstallWorker)
#include "tst_install_worker.moc"
