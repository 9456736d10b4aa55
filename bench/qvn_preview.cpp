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
    const QString kind = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (kind != QStringLiteral("exocad") && kind != QStringLiteral("exoplan")) {
        std::fputs("usage: qvn_preview ARCHIVE exocad|exoplan\n", stderr);
        return 2;
    }

    QJsonArray tabs;
    for (const qvn::PreviewTab &tab : qvn::preview_content(QString::fromLocal8Bit(argv[1]), kind)) {
        tabs.append(QJsonObject{{QStringLiteral("title"), tab.title},
                                {QStringLiteral("lines"), QJsonArray::fromStringList(tab.lines)}});
    }
    const QByteArray json = QJsonDocument(tabs).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
