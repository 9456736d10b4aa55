#pragma once

#include <QLatin1String>
#include <QWidget>

#include <QtGlobal>

// A widget of the window by the object name the window gives it; a test
// that asks for one the window lacks is wrong, not failing.
template <typename Widget>
Widget *part(const QWidget &window, const char *name)
{
    auto *found = window.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("the window has no widget named %s", name);
    return found;
}
