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

    // a file beside the program wins, where the packaging puts one
    const QString icon_path = qvn::resource_path(qvn::ICON_REL_PATH);
    const QIcon icon(QFileInfo::exists(icon_path) ? icon_path : qvn::EMBEDDED_ICON_PATH);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    qvn::MainWindow window(icon);
    window.show();
    return app.exec();
}
