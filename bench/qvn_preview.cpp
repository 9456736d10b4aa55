#include "host_kinds.h"
#include "library_changes.h"
#include "install_outcome_text.h"
#include "local_time_zone.h"
#include "preview_content.h"
#include "qvn_error.h"
#include "zip_archive.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

namespace {

void print(const QByteArray &json)
{
    std::fwrite(json.constData(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
}

QJsonArray named_reasons(const QList<std::pair<QString, QString>> &members)
{
    QJsonArray array;
    for (const auto &[name, reason] : members)
        array.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("reason"), reason}});
    return array;
}

QByteArray compact(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Keys in the order a reader follows, which a QJsonObject would sort away.
QByteArray changes_json(const qvn::LibraryChanges &changes)
{
    QList<std::pair<QString, QString>> left_out;
    for (const qvn::LeftOutMember &member : changes.left_out)
        left_out.append({member.name, qvn::left_out_reason_text(member.reason)});
    QList<std::pair<QString, QString>> blocked;
    for (const qvn::BlockedMember &member : changes.blocked)
        blocked.append({member.name, member.reason});
    return "{\"new\":" + compact(QJsonArray::fromStringList(changes.added))
        + ",\"replaced\":" + compact(QJsonArray::fromStringList(changes.replaced))
        + ",\"unchanged\":" + compact(QJsonArray::fromStringList(changes.unchanged))
        + ",\"left_out\":" + compact(named_reasons(left_out)) + ",\"blocked\":" + compact(named_reasons(blocked))
        + '}';
}

// What INSTALL would do to the library; the failure on stderr and exit
// status 1 when the archive or the library cannot be read.
int print_changes(const QString &zip_path, const QString &library)
{
    try {
        const qvn::ZipArchive archive(zip_path);
        print(changes_json(qvn::compare_with_library(archive, library)));
        return 0;
    } catch (const qvn::QvnError &failure) {
        std::fputs((failure.description() + u'\n').toLocal8Bit().constData(), stderr);
        return 1;
    }
}

} // namespace

// Prints, as one JSON array, the tabs the window's preview shows for an
// archive and a target kind; with --changes, what INSTALL would do to a
// library, as one JSON object.
int main(int argc, char **argv)
{
    qvn::pin_local_time_zone();
    const bool changes = argc == 5 && QString::fromLocal8Bit(argv[3]) == QLatin1String("--changes");
    const qvn::HostKind *host =
        argc == 3 || changes ? qvn::find_host_kind(QString::fromLocal8Bit(argv[2])) : nullptr;
    if (!host) {
        const QString usage = QStringLiteral("usage: qvn_preview ARCHIVE %1 [--changes LIBRARY_DIR]\n")
                                  .arg(qvn::host_kind_names().join(u'|'));
        std::fputs(usage.toLocal8Bit().constData(), stderr);
        return 2;
    }
    if (changes)
        return print_changes(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[4]));

    QJsonArray tabs;
    for (const qvn::PreviewTab &tab :
         qvn::preview_content(QString::fromLocal8Bit(argv[1]), host->preview_extra_paths)) {
        tabs.append(QJsonObject{{QStringLiteral("title"), tab.title},
                                {QStringLiteral("lines"), QJsonArray::fromStringList(tab.lines)}});
    }
    print(QJsonDocument(tabs).toJson(QJsonDocument::Compact));
    return 0;
}
