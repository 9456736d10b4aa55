#pragma once

#include <QtGlobal>

#include <cstddef>
#include <functional>
#include <optional>

namespace qvn {

// Runs `work` on up to `wanted` threads, this one among them, and returns
// once every one has ended. Fewer run when the system starts no more, so
// each must take its share from what is left, never from its number.
void run_on_threads(qsizetype wanted, const std::function<void()> &work);

// The members [begin, end) of a list that one thread takes at once.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// How many threads to share [0, count) in runs of `per_run` to: the
// machine's, no more than there are runs, at least one.
qsizetype threads_for(std::size_t count, std::size_t per_run);

// Shares the list [0, count) out in runs of `per_run` to up to `wanted`
// threads (see run_on_threads): each calls `work` once, which sets up what
// the thread needs and asks `next` for run after run until it gives none.
// Once a `work` throws, no run is given out any more; the first failure is
// thrown again once every thread has ended.
void share_runs(std::size_t count, std::size_t per_run, qsizetype wanted,
                const std::function<void(const std::function<std::optional<Run>()> &next)> &work);

} // namespace qvn
