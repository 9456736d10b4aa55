// install_child ARCHIVE LIBRARY MOMENT N [resume]: installs, and once the
// Nth member reaches MOMENT ("staged": written in full beside its
// destination; "commit": about to be put in place) says "ready" on its
// standard output and waits to be killed; with "resume", until a line comes
// on its standard input or the input ends, then goes on.

#include "install_from_zip.h"
#include "write_seams.h"

#include <QCoreApplication>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5 && !(args.size() == 6 && args.at(5) == QStringLiteral("resume")))
        return 2;
    const int wanted = args.at(4).toInt();
    const bool resume = args.size() == 6;
    std::atomic<int> reached = 0;
    const auto stop_at_wanted = [&](const QString &) {
        if (reached.fetch_add(1) + 1 != wanted)
            return;
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        if (resume) {
            // a line, or the end of the input, lets the install go on
            char line[16];
            static_cast<void>(std::fgets(line, sizeof line, stdin) != nullptr);
            return;
        }
        for (;;)
            QThread::sleep(60);
    };
    if (args.at(3) == QStringLiteral("staged"))
        qvn::write_seams().member_staged = stop_at_wanted;
    else
        qvn::write_seams().before_rename = stop_at_wanted;
    try {
        qvn::install_from_zip(args.at(1), args.at(2));
    } catch (...) {
        return 1;
    }
    return 0;
}
