/*
 * Takes the shield from the application's current style.
 */
#include "shield_icon.h"

#include <QApplication>
#include <QStyle>

namespace qvn {

QIcon shield_icon()
{
    return QApplication::style()->standardIcon(QStyle::SP_VistaShield);
}

} // namespace qvn
