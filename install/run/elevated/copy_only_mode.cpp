/*
 * Carries a copy request to an elevated process through its command line, and runs the copy there.
 * The parameters are written and read in one order: switch, archive, library, channel. The
 * channel's name is drawn at random and can be checked for its form before use. The copy itself
 * goes through run_install, with the library opened by the elevated rules.
 */
#include "copy_only_mode.h"

#include "elevated_library.h"
#include "held_library.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <memory>
#include <utility>

namespace qvn {

namespace {

constexpr char COPY_ONLY_SWITCH[] = "--qvn-copy-only";
const QString CHANNEL_PREFIX = QStringLiteral("\\\\.\\pipe\\qvn-copy-");
constexpr int CHANNEL_RANDOM_WORDS = 4;

// As CommandLineToArgvW reads it back: backslashes are literal except
// before a quote, where they are doubled, and the quote escaped.
QString windows_quoted(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == u'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and one more escapes the quote: a single
        // backslash followed by a quote becomes three backslashes and the quote.
        if (c == u'"')
            quoted += QString(backslashes * 2 + 1, u'\\');
        else
            quoted += QString(backslashes, u'\\');
        backslashes = 0;
        quoted += c;
    }
    return quoted + QString(backslashes * 2, u'\\') + u'"';
}

} // namespace

bool is_copy_only_switch(const char *argument)
{
    return qstrcmp(argument, COPY_ONLY_SWITCH) == 0;
}

std::optional<CopyOnlyRequest> copy_only_request(const QStringList &arguments)
{
    // Five counts the program's own name at index 0, which copy_only_parameters does not write.
    if (arguments.size() != 5 || arguments.at(1) != QLatin1String(COPY_ONLY_SWITCH))
        return std::nullopt;
    return CopyOnlyRequest{arguments.at(2), arguments.at(3), arguments.at(4)};
}

QString copy_only_parameters(const CopyOnlyRequest &request)
{
    const QStringList parts = {QLatin1String(COPY_ONLY_SWITCH), windows_quoted(QDir::toNativeSeparators(request.archive)),
                               windows_quoted(QDir::toNativeSeparators(request.library)),
                               windows_quoted(request.channel)};
    return parts.join(u' ');
}

QString new_channel_name()
{
    QString name = CHANNEL_PREFIX;
    // Four words of 32 bits, each padded to eight digits, give 32 hex digits from the system's
    // random source, the length is_channel_name asks for.
    for (int i = 0; i < CHANNEL_RANDOM_WORDS; ++i)
        name += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return name;
}

bool is_channel_name(const QString &name)
{
    // Escaped because the prefix is full of backslashes and has a dot, which a pattern would read
    // as its own signs.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(CHANNEL_PREFIX) + QStringLiteral("[0-9a-f]{%1}").arg(CHANNEL_RANDOM_WORDS * 8)));
    return form.match(name).hasMatch();
}

InstallOutcome copy_for_window(const ArchiveOpener &open_archive, const QString &library,
                               const ProgressMeter::Report &report, const std::atomic<bool> &cancel)
{
    InstallRequest request;
    request.open_archive = open_archive;
    // the library is judged before anything is read
    request.open_library = [&library] {
        // Turns back the separators that copy_only_parameters made native for the command line.
        ElevatedLibrary opened = open_elevated_library(QDir::fromNativeSeparators(library));
        return std::make_unique<HeldLibrary>(std::move(opened.folder), opened.final_path);
    };
    InstallOptions options;
    options.report = report;
    // A pointer to the caller's flag, not a copy of its value, so a cancel set while the copy runs
    // can be seen.
    options.cancel = &cancel;
    return run_install(request, options);
}

} // namespace qvn
