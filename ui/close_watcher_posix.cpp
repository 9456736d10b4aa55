#include "close_watcher.h"

namespace qvn {

// Other window systems let the close request reach the window.
bool CloseWatcher::nativeEventFilter(const QByteArray &, void *, qintptr *)
{
    return false;
}

} // namespace qvn
