#pragma once

#include "write_seams.h"

#include <QSemaphore>
#include <QString>

#include <atomic>
#include <memory>

// a copy is waited for this long at most: it only bounds a hang
inline constexpr int HOLD_TIMEOUT_MS = 30000;

// Holds each copy thread once its member is staged, until released, so that
// the window is seen in the middle of a copy; counts the members staged.
// Holds the copy each time a member is staged, or, with `in_commit`, right
// before each staged file is put in place.

class StagingHold {
public:
    explicit StagingHold(bool in_commit = false)
    {
        auto hold = [state = m_state](const QString &) {
            ++state->staged;
            state->reached.release();
            state->go_on.acquire();
        };
        if (in_commit)
            qvn::write_seams().before_rename = hold;
        else
            qvn::write_seams().member_staged = hold;
    }
    // a test that fails half way must not leave the copy held
    ~StagingHold() { release(); }

    bool reached() { return m_state->reached.tryAcquire(1, HOLD_TIMEOUT_MS); }
    void release() { m_state->go_on.release(1 << 24); }
    int staged() const { return m_state->staged; }

private:
    struct State {
        QSemaphore reached;
        QSemaphore go_on;
        std::atomic<int> staged = 0;
    };
    // the copy's threads may still call in once the hold has gone
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

