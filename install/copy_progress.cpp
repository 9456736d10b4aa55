#include "copy_progress.h"

#include <utility>

namespace qvn {

ProgressMeter::ProgressMeter(std::uint64_t bytes_total, qsizetype files_total, Report report)
    : m_bytes_total(bytes_total), m_files_total(files_total), m_report(std::move(report))
{
    m_clock.start();
}

void ProgressMeter::add_bytes(std::uint64_t bytes)
{
    m_bytes_done.fetch_add(bytes, std::memory_order_relaxed);
    report_when_due();
}

void ProgressMeter::add_file()
{
    m_files_done.fetch_add(1, std::memory_order_relaxed);
    report_when_due();
}

void ProgressMeter::report_now()
{
    if (m_report)
        m_report(snapshot());
}

void ProgressMeter::report_finishing()
{
    m_finishing = true;
    report_now();
}

// Checked only by the meter's own thread.
void ProgressMeter::report_when_due()
{
    if (!m_report || std::this_thread::get_id() != m_owner)
        return;
    const qint64 now = m_clock.elapsed();
    qint64 due = m_next_report_ms.load(std::memory_order_relaxed);
    if (now < due || !m_next_report_ms.compare_exchange_strong(due, now + REPORT_INTERVAL_MS))
        return;
    m_report(snapshot());
}

CopyProgress ProgressMeter::snapshot() const
{
    return {m_bytes_done.load(std::memory_order_relaxed), m_bytes_total, m_files_done.load(std::memory_order_relaxed),
            m_files_total, m_finishing.load(std::memory_order_relaxed)};
}

} // namespace qvn
