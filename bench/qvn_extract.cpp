// qvn_extract ARCHIVE LIBRARY_DIR [--flush-time]: the copy that INSTALL
// runs, for benchmarks and acceptance checks. Silent on success; with
// --flush-time it prints how long making the copy durable took. Ctrl+C
// cancels the copy as the window's Cancel does: the library is left as it
// was, and the exit status is 1.

#include "install.h"
#include "interrupt.h"
#include "local_time_zone.h"

#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <variant>

int main(int argc, char *argv[])
{
    qvn::pin_local_time_zone();
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const bool flush_time = args.size() == 4 && args.at(3) == QStringLiteral("--flush-time");
    if (args.size() != 3 && !flush_time) {
        std::fputs("usage: qvn_extract ARCHIVE LIBRARY_DIR [--flush-time]\n", stderr);
        return 2;
    }
    static std::atomic<bool> cancel = false;
    static std::atomic<bool> ended = false;
    cancel_on_interrupt(cancel, ended);
    std::chrono::nanoseconds flushed{};
    qvn::InstallOptions options;
    options.cancel = &cancel;
    options.flush_time = &flushed;
    const qvn::InstallOutcome outcome = qvn::run_install({args.at(1), args.at(2), {}, {}}, options);
    int status = 0;
    if (const auto *failure = std::get_if<qvn::Failure>(&outcome)) {
        std::fprintf(stderr, "%s\n",
                     failure->kind == qvn::FailureKind::Cancelled
                         ? "Install cancelled: the library was not changed."
                         : qPrintable(failure->technical));
        status = 1;
    } else if (flush_time) {
        std::fprintf(stderr, "flush: %.1f ms\n", std::chrono::duration<double, std::milli>(flushed).count());
    }
    ended = true;
    return status;
}
