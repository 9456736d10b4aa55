#include "laptop_screen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Windows paths hold a colon, which the platform argument would split at,
// so the file is named relative to the working folder.
bool use_laptop_screen(const QTemporaryDir &screens)
{
    if (!screens.isValid() || !QDir::setCurrent(screens.path()))
        return false;
    QFile config(QStringLiteral("screens.json"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral(R"({"screens": [{"name": "laptop", "x": %1, "y": %2, "width": %3, "height": %4,)"
                                R"( "logicalDpi": 96, "dpr": 1}]})")
                     .arg(LAPTOP_SCREEN.x())
                     .arg(LAPTOP_SCREEN.y())
                     .arg(LAPTOP_SCREEN.width())
                     .arg(LAPTOP_SCREEN.height())
                     .toUtf8());
    config.close();
    return qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screens.json");
}
