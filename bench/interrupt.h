#pragma once

#include <atomic>

// Ctrl+C (and on Windows Ctrl+Break or closing the console) sets `cancel`
// rather than ending the process, so that the copy can put the library
// back. `ended` is set once it has: on Windows closing the console ends
// the process as soon as the handler returns, so the handler waits for it.
void cancel_on_interrupt(std::atomic<bool> &cancel, std::atomic<bool> &ended);
