#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>

#include <functional>

class QWidget;

namespace qvn {

// Sees the window system ask a window to close even while a modal box
// blocks it: Qt drops such a request before the window's closeEvent, and
// the user who asked for it would find the window still open after the box.
// Windows only; elsewhere it sees nothing.
class CloseWatcher : public QAbstractNativeEventFilter {
public:
    CloseWatcher(const QWidget &window, std::function<void()> on_close);

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override;

private:
    const QWidget &m_window;
    std::function<void()> m_on_close;
};

} // namespace qvn
