#pragma once

#include <QElapsedTimer>
#include <QMetaType>
#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace qvn {

// How far a copy is, in bytes of the members' uncompressed data and in files.
struct CopyProgress {
    std::uint64_t bytes_done = 0;
    std::uint64_t bytes_total = 0;
    qsizetype files_done = 0;
    qsizetype files_total = 0;
    // every member is staged: the files are being put in place
    bool finishing = false;

    friend bool operator==(const CopyProgress &, const CopyProgress &) = default;
};

// Adds up what the copy's threads have written and passes a snapshot on at
// most every REPORT_INTERVAL_MS, so that a copy of many small files does not
// flood the window with updates. Every call may come from any copy thread;
// snapshots are passed on only from the thread that made the meter, so that
// the copy's own threads never call into Qt.
class ProgressMeter {
public:
    static constexpr qint64 REPORT_INTERVAL_MS = 100;
    using Report = std::function<void(const CopyProgress &)>;

    ProgressMeter(std::uint64_t bytes_total, qsizetype files_total, Report report);

    void add_bytes(std::uint64_t bytes);
    void add_file();
    // The last snapshot, passed on whatever the interval.
    void report_now();
    // Every member is staged: says so now, whatever the interval, and in
    // every snapshot after.
    void report_finishing();

private:
    void report_when_due();
    CopyProgress snapshot() const;

    const std::uint64_t m_bytes_total;
    const qsizetype m_files_total;
    const Report m_report;
    const std::thread::id m_owner = std::this_thread::get_id();
    QElapsedTimer m_clock;
    std::atomic<std::uint64_t> m_bytes_done = 0;
    std::atomic<qsizetype> m_files_done = 0;
    std::atomic<qint64> m_next_report_ms = 0;
    std::atomic<bool> m_finishing = false;
};

} // namespace qvn

Q_DECLARE_METATYPE(qvn::CopyProgress)
