/*
 * Turns console control events into a cancel request, holding back those that end the process.
 */
#include "interrupt.h"

#include <windows.h>

namespace {

std::atomic<bool> *cancel_flag = nullptr;
std::atomic<bool> *ended_flag = nullptr;

// Windows ends the process about five seconds after a console closes.
constexpr int CLOSE_WAIT_STEPS = 45;

BOOL WINAPI on_control(DWORD event)
{
    cancel_flag->store(true);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        // Waits at most 45 × 100 ms = 4.5 seconds.
        for (int step = 0; step < CLOSE_WAIT_STEPS && !ended_flag->load(); ++step)
            Sleep(100);
    }
    // TRUE keeps the default handler from ending the process.
    return TRUE;
}

} // namespace

void cancel_on_interrupt(std::atomic<bool> &cancel, std::atomic<bool> &ended)
{
    cancel_flag = &cancel;
    ended_flag = &ended;
    SetConsoleCtrlHandler(on_control, TRUE);
}
