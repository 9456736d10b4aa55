#pragma once

#include "install_hooks.h"

#include <QSemaphore>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// a copy is waited for this long at most: it only bounds a hang
inline constexpr int HOLD_TIMEOUT_MS = 30000;

// For as long as it lasts, holds each copy made with `hooks` once a member
// is staged, or, with `in_commit`, right before each staged file is put in
// place, until released, so that the window is seen in the middle of a
// copy; counts the members staged.
class StagingHold {
public:
    explicit StagingHold(qvn::InstallHooks &hooks, bool in_commit = false)
        : m_hook(in_commit ? hooks.before_rename : hooks.member_staged)
    {
        m_hook = [state = m_state](const QString &) {
            ++state->staged;
            state->reached.release();
            state->go_on.acquire();
        };
    }
    // a test that fails half way must not leave the copy held
    ~StagingHold()
    {
        release();
        m_hook = nullptr;
    }

    bool reached() { return m_state->reached.tryAcquire(1, HOLD_TIMEOUT_MS); }
    void release() { m_state->go_on.release(1 << 24); }
    int staged() const { return m_state->staged; }

private:
    struct State {
        QSemaphore reached;
        QSemaphore go_on;
        std::atomic<int> staged = 0;
    };
    std::function<void(const QString &)> &m_hook;
    // the copy's threads may still call in once the hold has gone
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
