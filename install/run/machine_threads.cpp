#include "machine_threads.h"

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
    work();
}

} // namespace qvn
