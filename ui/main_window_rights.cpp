#include "main_window.h"

#include "elevated_library.h"
#include "shield_icon.h"

#include <QEvent>
#include <QPushButton>

namespace qvn {

// Known before INSTALL is pressed: the shield says that Windows will ask.
void MainWindow::refresh_rights()
{
    m_needs_rights = selected_target && m_jobs.needs_rights(selected_target->library_path());
    // where the copy with the rights would refuse the library, INSTALL says
    // why instead of having Windows ask
    const bool asks = m_needs_rights && !elevated_library_refusal(selected_target->library_path());
    btn_install->setIcon(asks ? shield_icon() : QIcon());
    btn_install->setToolTip(
        asks ? tr("Windows will ask for administrator rights: this library may only be written with them.")
             : QString());
}

// Back in the window, the user may have changed the folder's rights or the
// program's meanwhile; not during a copy, which the probe must not meet.
void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_install_state == InstallState::Idle)
        refresh_rights();
    QMainWindow::changeEvent(event);
}

} // namespace qvn
