// install_child ARCHIVE LIBRARY MOMENT N [GO_FILE]: installs, and once the
// Nth member reaches MOMENT ("staged": written in full beside its
// destination; "commit": about to be put in place) says "ready" on its
// standard output and waits to be killed; with GO_FILE, until that file
// exists, then goes on.

#include "install_from_zip.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 && args.size() != 6)
        return 2;
    const int wanted = args.at(4).toInt();
    const QString go = args.value(5);
    std::atomic<int> reached = 0;
    const auto stop_at_wanted = [&](const QString &) {
        if (reached.fetch_add(1) + 1 != wanted)
            return;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        if (!go.isEmpty()) {
            while (!QFileInfo::exists(go))
                QThread::msleep(10);
            return;
        }
        for (;;)
            QThread::sleep(60);
    };
    qvn::InstallOptions options;
    if (args.at(3) == QStringLiteral("staged"))
        options.hooks.member_staged = stop_at_wanted;
    else
        options.hooks.before_rename = stop_at_wanted;
    try {
        qvn::install_from_zip(args.at(1), args.at(2), options);
    } catch (...) {
        return 1;
    }
    return 0;
}
