// qvn_extract ARCHIVE LIBRARY_DIR: the copy that INSTALL runs, for
// benchmarks and acceptance checks. Silent on success.

#include "install_from_zip.h"
#include "local_time_zone.h"
#include "qvn_error.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char *argv[])
{
    qvn::pin_local_time_zone();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: qvn_extract ARCHIVE LIBRARY_DIR\n", stderr);
        return 2;
    }
    try {
        qvn::install_from_zip(args.at(1), args.at(2));
    } catch (const qvn::QvnError &failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.description()));
        return 1;
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
