/*
 * Reads an archive's preview on a worker thread, then compares it with the library, reporting each
 * result by a signal. start() runs work() on that thread, which afterwards queues join_and_go() to
 * the object's own thread; that thread needs a running event loop for the object to be joined and
 * deleted. m_cancel is written by the owner's side while the comparison holds a pointer to it,
 * hence an atomic.
 */
#include "preview_run.h"

#include "library_changes.h"
#include "preview_changes.h"
#include "qvn_error.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <utility>

namespace qvn {

PreviewRun::PreviewRun(QString zip_path, QStringList extra_paths, QString library, QObject *parent)
    : QObject(parent), m_zip_path(std::move(zip_path)), m_extra_paths(std::move(extra_paths)),
      m_library(std::move(library))
{
}

PreviewRun::~PreviewRun()
{
    m_cancel = true;
    // Not joinable if start() was never called or join_and_go() has already joined; destroying a
    // joinable std::thread would terminate the process.
    if (m_thread.joinable())
        m_thread.join();
}

void PreviewRun::start()
{
    m_thread = std::thread([this] {
        work();
        // its last signals are queued before this
        QMetaObject::invokeMethod(this, &PreviewRun::join_and_go, Qt::QueuedConnection);
    });
}

void PreviewRun::join_and_go()
{
    m_thread.join();
    deleteLater();
}

void PreviewRun::abandon()
{
    // The thread is left to finish by itself, so join_and_go() still deletes the object.
    m_cancel = true;
    disconnect(this, &PreviewRun::read, nullptr, nullptr);
    disconnect(this, &PreviewRun::compared, nullptr, nullptr);
}

namespace {

QString cannot_compare(const QString &description)
{
    return QCoreApplication::translate("Preview", "Cannot compare with the library: %1").arg(description);
}

} // namespace

void PreviewRun::work()
{
    const ArchivePreview preview = read_preview(m_zip_path, m_extra_paths);
    const bool comparing = preview.archive != nullptr;
    emit read(preview.tabs, comparing);
    if (!comparing)
        return;
    try {
        const LibraryChanges changes = compare_with_library(*preview.archive, m_library, &m_cancel);
        emit compared(marked_tabs(preview, changes), changes_summary(changes));
    } catch (const QvnError &failure) {
        if (failure.failure().kind != FailureKind::Cancelled)
            emit compared(preview.tabs, cannot_compare(failure.description()));
    } catch (const std::exception &failure) {
        emit compared(preview.tabs, cannot_compare(QString::fromLocal8Bit(failure.what())));
    }
}

} // namespace qvn
