#include "preview_run.h"

#include "library_changes.h"
#include "preview_changes.h"
#include "qvn_error.h"

#include <QThread>

namespace qvn {

PreviewRun::PreviewRun(QString zip_path, QStringList extra_paths, QString library, QObject *parent)
    : QObject(parent), m_zip_path(std::move(zip_path)), m_extra_paths(std::move(extra_paths)),
      m_library(std::move(library)), m_thread(QThread::create([this] { work(); }))
{
    m_thread->setParent(this);
    connect(m_thread, &QThread::finished, this, &QObject::deleteLater);
}

PreviewRun::~PreviewRun()
{
    m_cancel = true;
    m_thread->wait();
}

void PreviewRun::start()
{
    m_thread->start();
}

void PreviewRun::abandon()
{
    m_cancel = true;
    disconnect(this, &PreviewRun::read, nullptr, nullptr);
    disconnect(this, &PreviewRun::compared, nullptr, nullptr);
}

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
            emit compared(preview.tabs,
                          QStringLiteral("Cannot compare with the library: %1").arg(failure.description()));
    } catch (const std::exception &failure) {
        emit compared(preview.tabs, QStringLiteral("Cannot compare with the library: %1")
                                        .arg(QString::fromLocal8Bit(failure.what())));
    }
}

} // namespace qvn
