#pragma once

#include "preview_content.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace qvn {

// Reads the preview of an archive for a target on a thread of its own, then
// compares the archive with the target's library, so that neither freezes
// the window. Deletes itself once its thread has ended; destroying it sooner
// waits for the thread, which a cancel shortens. The thread is joined, not
// merely seen to finish: a process ending while one still unwinds can hang
// on Windows' C runtime.
class PreviewRun : public QObject {
    Q_OBJECT
public:
    PreviewRun(QString zip_path, QStringList extra_paths, QString library, QObject *parent = nullptr);
    ~PreviewRun() override;

    void start();
    // Superseded: no more signals, and the comparison stops at its next file.
    void abandon();

signals:
    // the archive's tabs, unmarked; `comparing` when a comparison follows
    void read(const QList<qvn::PreviewTab> &tabs, bool comparing);
    // the tabs marked by what INSTALL would do, and the line above them
    void compared(const QList<qvn::PreviewTab> &tabs, const QString &summary);

private:
    void work();
    void join_and_go();

    const QString m_zip_path;
    const QStringList m_extra_paths;
    const QString m_library;
    std::atomic<bool> m_cancel = false;
    std::thread m_thread;
};

} // namespace qvn

Q_DECLARE_METATYPE(qvn::PreviewTab)
