#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace qvn {

// A new temporary file beside a destination, held while it is written so
// that no other copy takes it for a leftover: locked with flock on POSIX
// systems, open without letting others delete it on Windows. Removed by the
// destructor unless it replaced its destination.
class TempFile {
public:
    // Throws QvnError naming the destination when it cannot be made.
    explicit TempFile(const QString &destination);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    QFile &file() { return m_file; }

    // Renames the file over the destination while still holding it, then
    // closes it. Throws QvnError naming the destination.
    void replace_destination();

private:
    QString m_destination;
    QString m_path;
    QFile m_file;
    bool m_replaced = false;
};

// Removes the temporary files that copies which ended without tidying up
// (a power cut, a killed process) left in these folders; never one that a
// running copy still holds.
void remove_stale_temp_files(const QStringList &folders);

} // namespace qvn
