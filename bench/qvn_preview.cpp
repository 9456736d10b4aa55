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

// A JSON string: quotes, backslashes and control characters escaped, the
// rest as UTF-8. Written by hand, since a QJsonArray of 20,000 names costs
// as much as a tenth of the comparison it reports.
void append_string(QByteArray &json, const QString &text)
{
    json += '"';
    for (const char c : text.toUtf8()) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            json += "\\u00";
            json += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
        } else {
            json += c;
        }
    }
    json += '"';
}

void append_names(QByteArray &json, const QStringList &names)
{
    json += '[';
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i > 0)
            json += ',';
        append_string(json, names.at(i));
    }
    json += ']';
}

void append_reasons(QByteArray &json, const QList<std::pair<QString, QString>> &members)
{
    json += '[';
    for (qsizetype i = 0; i < members.size(); ++i) {
        json += i > 0 ? ",{\"name\":" : "{\"name\":";
        append_string(json, members.at(i).first);
        json += ",\"reason\":";
        append_string(json, members.at(i).second);
        json += '}';
    }
    json += ']';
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
    QByteArray json = "{\"new\":";
    append_names(json, changes.added);
    json += ",\"replaced\":";
    append_names(json, changes.replaced);
    json += ",\"unchanged\":";
    append_names(json, changes.unchanged);
    json += ",\"left_out\":";
    append_reasons(json, left_out);
    json += ",\"blocked\":";
    append_reasons(json, blocked);
    json += '}';
    return json;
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
