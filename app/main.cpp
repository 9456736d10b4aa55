#include "local_time_zone.h"
#include "main_window.h"
#include "resource_path.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>

int main(int argc, char *argv[])
{
    qvn::pin_local_time_zone();
    QApplication app(argc, argv);

    const QString icon_path = qvn::resource_path(qvn::ICON_REL_PATH);
    const QIcon icon = QFileInfo::exists(icon_path) ? QIcon(icon_path) : QIcon();
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    qvn::MainWindow window(icon);
    window.show();
    return app.exec();
}
