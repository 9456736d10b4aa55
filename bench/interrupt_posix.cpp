/*
 * Turns SIGINT and SIGTERM into a store to the caller's cancel flag.
 */
#include "interrupt.h"

#include <csignal>

namespace {

std::atomic<bool> *cancel_flag = nullptr;

extern "C" void on_interrupt(int)
{
    cancel_flag->store(true);
}

} // namespace

void cancel_on_interrupt(std::atomic<bool> &cancel, std::atomic<bool> &)
{
    static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
    // Set before the handlers are installed, since a signal may arrive at once.
    cancel_flag = &cancel;
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
