#include "drop_label.h"

#include "path_suffix.h"
#include "prompter.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace qvn {

namespace {

// A drop only reads the file, so it answers as a copy: accepting a move
// (Shift held while dragging from Explorer) would tell the file manager to
// delete the user's archive once the drop is done.
bool accept_as_copy(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls() || !event->possibleActions().testFlag(Qt::CopyAction)) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

DropLabel::DropLabel(std::function<void(const QString &)> on_drop, Prompter &prompter, QWidget *parent)
    : QLabel(parent), m_on_drop(std::move(on_drop)), m_prompter(prompter)
{
    setAcceptDrops(true);
    setText(tr("Drop ZIP here\n(or click Browse)"));
    setAlignment(Qt::AlignCenter);
    setAccessibleName(tr("Drop zone for a library ZIP"));
    // the selector names this class alone, so that no box or label inside
    // it takes the dashed frame
    setStyleSheet(QStringLiteral(
        "qvn--DropLabel { border: 2px dashed #777; border-radius: 12px; padding: 26px; font-size: 16px; }"));
}

// The suffix is tested on drop, so that a wrong file earns a warning
// rather than a silently refused drag.
void DropLabel::dragEnterEvent(QDragEnterEvent *event)
{
    accept_as_copy(event);
}

void DropLabel::dragMoveEvent(QDragMoveEvent *event)
{
    accept_as_copy(event);
}

void DropLabel::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !accept_as_copy(event))
        return;
    const QString path = urls.first().toLocalFile();
    // the dragging program (Explorer) waits until the drop returns: the
    // archive's loading and a warning box wait for the event loop instead
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (path_suffix(path).toLower() == QLatin1String(".zip"))
                m_on_drop(path);
            else
                m_prompter.warning(window(), tr("Invalid file"), tr("Please drop a .zip file."));
        },
        Qt::QueuedConnection);
}

} // namespace qvn
