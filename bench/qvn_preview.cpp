#include "host_kinds.h"
#include "local_time_zone.h"
#include "preview_content.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

// Prints, as one JSON array, the tabs the window's preview shows for an
// archive and a target kind.
int main(int argc, char **argv)
{
    qvn::pin_local_time_zone();
    const qvn::HostKind *host = argc == 3 ? qvn::find_host_kind(QString::fromLocal8Bit(argv[2])) : nullptr;
    if (!host) {
        const QString usage =
            QStringLiteral("usage: qvn_preview ARCHIVE %1\n").arg(qvn::host_kind_names().join(u'|'));
        std::fputs(usage.toLocal8Bit().constData(), stderr);
        return 2;
    }

    QJsonArray tabs;
    for (const qvn::PreviewTab &tab :
         qvn::preview_content(QString::fromLocal8Bit(argv[1]), host->preview_extra_paths)) {
        tabs.append(QJsonObject{{QStringLiteral("title"), tab.title},
                                {QStringLiteral("lines"), QJsonArray::fromStringList(tab.lines)}});
    }
    const QByteArray json = QJsonDocument(tabs).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
