/*
 * Turns a copy's progress into a bar position and a line of text.
 */
#include "progress_text.h"

#include "count_text.h"
#include "plural_count.h"

#include <QCoreApplication>

#include <algorithm>

namespace qvn {

namespace {

int share(std::uint64_t done, std::uint64_t total)
{
    // Nothing to do counts as done, and the division below never sees zero.
    if (total == 0)
        return PROGRESS_STEPS;
    // Multiplying before dividing keeps the fraction: 1 of 3 gives 1000 / 3 = 333, not 0. The
    // minimum holds the bar at PROGRESS_STEPS if done exceeds total.
    const std::uint64_t steps = (std::min(done, total) * PROGRESS_STEPS) / total;
    return static_cast<int>(steps);
}

} // namespace

int progress_steps(const CopyProgress &progress)
{
    if (progress.bytes_total > 0)
        return share(progress.bytes_done, progress.bytes_total);
    return share(static_cast<std::uint64_t>(progress.files_done), static_cast<std::uint64_t>(progress.files_total));
}

QString progress_text(const CopyProgress &progress)
{
    if (progress.finishing)
        return QCoreApplication::translate("Progress", "Finishing…");
    return QCoreApplication::translate("Progress", "Installing %1 of %2 files…", nullptr,
                                       plural_count(progress.files_total))
        .arg(count_text(progress.files_done), count_text(progress.files_total));
}

} // namespace qvn
