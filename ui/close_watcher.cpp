#include "close_watcher.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace qvn {

CloseWatcher::CloseWatcher(const QWidget &window, std::function<void()> on_close)
    : m_window(window), m_on_close(std::move(on_close))
{
}

bool CloseWatcher::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
#ifdef Q_OS_WIN
    if (type != "windows_generic_MSG" || !m_window.testAttribute(Qt::WA_WState_Created))
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // the title bar's button and Alt+F4 send WM_CLOSE; the task bar's
    // "Close window" sends SC_CLOSE first
    const bool close = msg->message == WM_CLOSE
        || (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE);
    if (close && msg->hwnd == reinterpret_cast<HWND>(m_window.winId()))
        m_on_close();
#else
    Q_UNUSED(type);
    Q_UNUSED(message);
#endif
    // Qt goes on to handle the message as it would have
    return false;
}

} // namespace qvn
