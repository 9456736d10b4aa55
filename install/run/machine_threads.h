#pragma once

#include <QtGlobal>

#include <functional>

namespace qvn {

// Runs `work` on up to `wanted` threads, this one among them, and returns
// once every one has ended. Fewer run when the system starts no more, so
// each must take its share from what is left, never from its number.
void run_on_threads(qsizetype wanted, const std::function<void()> &work);

} // namespace qvn
