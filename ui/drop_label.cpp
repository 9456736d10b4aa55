#include "drop_label.h"

#include "path_suffix.h"
#include "prompter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace qvn {

DropLabel::DropLabel(std::function<void(const QString &)> on_drop, Prompter &prompter, QWidget *parent)
    : QLabel(parent), on_drop(std::move(on_drop)), prompter(prompter)
{
    setAcceptDrops(true);
    setText(QStringLiteral("Drop ZIP here\n(or click Browse)"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel { border: 2px dashed #777; border-radius: 12px; padding: 26px; font-size: 16px; }"));
}

// The suffix is tested on drop, so that a wrong file earns a warning
// rather than a silently refused drag.
void DropLabel::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DropLabel::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    if (path_suffix(path).toLower() == QLatin1String(".zip"))
        on_drop(path);
    else
        prompter.warning(this, QStringLiteral("Invalid file"), QStringLiteral("Please drop a .zip file."));
}

} // namespace qvn
