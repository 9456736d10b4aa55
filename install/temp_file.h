#pragma once

#include "platform_files.h"

#include <QFile>
#include <QString>

#include <memory>

namespace qvn {

// A new temporary file in a held folder, beside the file it is to replace,
// held while it is written so that no other copy takes it for a leftover.
// Removed by the destructor unless it replaced its destination.
class TempFile {
public:
    // For the file `name` in `folder`, which `destination` names in
    // failures. Throws QvnError naming the destination when it cannot be
    // made.
    TempFile(std::shared_ptr<const HeldFolder> folder, const QString &name, const QString &destination);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    QFile &file() { return m_file; }

    // Where the file really is now, as the system tells it; empty when it
    // cannot tell.
    QString final_path() const;

    // Renames the file over its destination while still holding it, then
    // closes it. Throws QvnError naming the destination.
    void replace_destination();

private:
    std::shared_ptr<const HeldFolder> m_folder;
    QString m_name;
    QString m_destination;
    QString m_temp_name;
    int m_descriptor = -1;
    QFile m_file;
};

} // namespace qvn
