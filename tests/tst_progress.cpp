/*
 * Checks how a copy's progress is shown and how it is gathered. The table test turns a
 * CopyProgress, made of bytes done, bytes total, files done, files total and an optional finishing
 * flag, into a text and a number of bar steps. The other test lets several threads feed one
 * ProgressMeter and looks at the snapshots it hands to its callback, which must be few and end
 * with the full count.
 */
#include "copy_progress.h"
#include "progress_text.h"

#include <QList>
#include <QMutex>
#include <QTest>

#include <thread>
#include <vector>

using namespace qvn;

class tst_Progress : public QObject {
    Q_OBJECT

private slots:
    void words_and_share_data();
    void words_and_share();
    void meter_reports_seldom_and_ends_with_the_whole_count();
};

void tst_Progress::words_and_share_data()
{
    QTest::addColumn<CopyProgress>("progress");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("steps");

    QTest::newRow("at the start") << CopyProgress{0, 5000, 0, 3} << "Installing 0 of 3 files\u2026" << 0;
    QTest::newRow("thousands grouped the English way")
        << CopyProgress{250, 1000, 1234, 5678} << "Installing 1,234 of 5,678 files\u2026" << 250;
    // Bytes decide the bar: 999 of 1000 bytes give 999 steps, where 1 of 2 files would give 500.
    QTest::newRow("by bytes, not by files") << CopyProgress{999, 1000, 1, 2} << "Installing 1 of 2 files\u2026" << 999;
    // A byte total of zero cannot be divided by, so the files decide: 1 of 4 gives 250 of 1000
    // steps.
    QTest::newRow("only empty files: by files") << CopyProgress{0, 0, 1, 4} << "Installing 1 of 4 files\u2026" << 250;
    // 3000 of 1000 bytes would be three times the bar, so the result is capped at PROGRESS_STEPS.
    QTest::newRow("a member longer than it said stays full")
        << CopyProgress{3000, 1000, 1, 1} << "Installing 1 of 1 files\u2026" << PROGRESS_STEPS;
    // Neither count fits into 32 bits; 2^42 of 2^43 is one half, hence 500.
    QTest::newRow("terabytes do not overflow")
        << CopyProgress{std::uint64_t(1) << 42, std::uint64_t(1) << 43, 7, 9} << "Installing 7 of 9 files\u2026" << 500;
    QTest::newRow("every file staged: finishing, the bar full")
        << CopyProgress{1000, 1000, 9, 9, true} << "Finishing\u2026" << PROGRESS_STEPS;
}

void tst_Progress::words_and_share()
{
    QFETCH(CopyProgress, progress);
    QFETCH(QString, text);
    QFETCH(int, steps);

    QCOMPARE(progress_text(progress), text);
    QCOMPARE(progress_steps(progress), steps);
}

// Many threads counting at once: the meter passes on few snapshots, none
// past the totals, and the last one holds everything.
void tst_Progress::meter_reports_seldom_and_ends_with_the_whole_count()
{
    constexpr int THREADS = 4;
    constexpr int FILES_EACH = 20000;
    QMutex mutex;
    QList<CopyProgress> reports;
    // The totals are 80,000 files and 800,000 bytes. The lock allows the callback to run on
    // several counting threads at once, since QList is not made for concurrent appends.
    ProgressMeter meter(THREADS * FILES_EACH * 10ULL, THREADS * FILES_EACH, [&](const CopyProgress &progress) {
        const QMutexLocker lock(&mutex);
        reports.append(progress);
    });
    {
        // The jthreads join when the vector is destroyed at the end of this block, so the last
        // report is asked for after all counting, and the list can then be read without the lock.
        std::vector<std::jthread> threads;
        for (int t = 0; t < THREADS; ++t) {
            threads.emplace_back([&meter] {
                for (int f = 0; f < FILES_EACH; ++f) {
                    meter.add_bytes(10);
                    meter.add_file();
                }
            });
        }
    }
    meter.report_now();

    // The threads make 160,000 calls in all, and fewer than 8,000 snapshots may come of them.
    QVERIFY(reports.size() < THREADS * FILES_EACH / 10);
    QCOMPARE(reports.last(), (CopyProgress{THREADS * FILES_EACH * 10ULL, THREADS * FILES_EACH * 10ULL,
                                           THREADS * FILES_EACH, THREADS * FILES_EACH}));
    for (const CopyProgress &report : reports) {
        QVERIFY(report.bytes_done <= report.bytes_total);
        QVERIFY(report.files_done <= report.files_total);
    }
}

QTEST_GUILESS_MAIN(tst_Progress)
#include "tst_progress.moc"
