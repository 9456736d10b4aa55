/*
 * Spreads a list over several threads, the caller's included. A shared counter hands out
 * consecutive runs, so a thread that finishes early takes more, and the first exception is carried
 * back to the caller.
 */
#include "machine_threads.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qvn {

void run_on_threads(qsizetype wanted, const std::function<void()> &work)
{
    std::vector<std::jthread> helpers;
    for (qsizetype thread = 1; thread < wanted; ++thread) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break;
        }
    }
    // `helpers` joins its threads when it goes out of scope, even if this call throws.
    work();
}

qsizetype threads_for(std::size_t count, std::size_t per_run)
{
    // Rounds up: 33 members in runs of 16 make 3 runs. The max keeps the clamp's upper bound at 1
    // for an empty list.
    const std::size_t runs = std::max<std::size_t>(1, (count + per_run - 1) / per_run);
    return std::clamp<qsizetype>(QThread::idealThreadCount(), 1, static_cast<qsizetype>(runs));
}

void share_runs(std::size_t count, std::size_t per_run, qsizetype wanted,
                const std::function<void(const std::function<std::optional<Run>()> &next)> &work)
{
    std::atomic<std::size_t> taken = 0;
    std::atomic<bool> failed = false;
    std::mutex failure_mutex;
    std::exception_ptr failure;
    const std::function<std::optional<Run>()> next = [&]() -> std::optional<Run> {
        if (failed)
            return std::nullopt;
        const std::size_t begin = taken.fetch_add(per_run);
        if (begin >= count)
            return std::nullopt;
        return Run{begin, std::min(count, begin + per_run)};
    };
    run_on_threads(wanted, [&] {
        try {
            work(next);
        } catch (...) {
            // An exception leaving a helper thread would terminate the process, so it is kept
            // here.
            std::lock_guard lock(failure_mutex);
            if (!failure)
                failure = std::current_exception();
            failed = true;
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace qvn
