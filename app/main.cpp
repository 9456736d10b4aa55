#include "copy_only_mode.h"
#include "dll_search.h"
#include "local_time_zone.h"
#include "main_window.h"
#include "resource_path.h"
#include "display_language.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>

#include <optional>

int main(int argc, char *argv[])
{
    qvn::restrict_dll_search();
    qvn::pin_local_time_zone();
    // started by the window to copy with administrator rights: no window
    if (argc > 1 && qvn::is_copy_only_switch(argv[1])) {
        const QCoreApplication app(argc, argv);
        const std::optional<qvn::CopyOnlyRequest> request = qvn::copy_only_request(QCoreApplication::arguments());
        return request ? qvn::run_copy_only(*request) : 2;
    }
    QApplication app(argc, argv);
    qvn::use_language(qvn::chosen_language(QLocale::system().uiLanguages()));

    // a file beside the program wins, where the packaging puts one
    const QString icon_path = qvn::resource_path(qvn::ICON_REL_PATH);
    const QIcon icon(QFileInfo::exists(icon_path) ? icon_path : qvn::EMBEDDED_ICON_PATH);
    if (!icon.isNull())
        QApplication::setWindowIcon(icon);

    qvn::MainWindow window(icon);
    window.show();
    return app.exec();
}
