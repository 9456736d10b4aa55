/*
 * Keeps a reference to the window, which must outlive the watcher.
 */
#include "close_watcher.h"

namespace qvn {

CloseWatcher::CloseWatcher(const QWidget &window, std::function<void()> on_close)
    : m_window(window), m_on_close(std::move(on_close))
{
}

} // namespace qvn
