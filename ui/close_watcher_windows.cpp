#include "close_watcher.h"

#include <QWidget>

#include <windows.h>

namespace qvn {

bool CloseWatcher::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "windows_generic_MSG" || !m_window.testAttribute(Qt::WA_WState_Created))
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    // the title bar's button and Alt+F4 send WM_CLOSE; the task bar's
    // "Close window" sends SC_CLOSE first
    const bool close = msg->message == WM_CLOSE
        || (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == SC_CLOSE);
    if (close && msg->hwnd == reinterpret_cast<HWND>(m_window.winId()))
        m_on_close();
    // Qt goes on to handle the message as it would have
    return false;
}

} // namespace qvn
