#pragma once

#include "platform_files.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace qvn {

// A new file of a reserved name in a held folder, beside the file it is to
// replace, made while the journal's lock is held. Deleted by the
// destructor unless kept.
class TempFile {
public:
    // The file `temp_name` in `folder`, for `destination`, which failures
    // name. Throws QvnError naming the destination when it cannot be made.
    TempFile(std::shared_ptr<const HeldFolder> folder, const QString &temp_name, const QString &destination);
    ~TempFile();
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;

    // Writes once to the file, straight to the system: what it took, or -1
    // with the C library's errno telling why.
    qint64 write(const char *data, qint64 size);

    // Starts writing the file out to the disk and closes it, keeping it;
    // its identity, which proves it later whatever its name. Throws
    // QvnError naming the destination when the close reports a failed
    // write.
    FileIdentity keep();

private:
    std::shared_ptr<const HeldFolder> m_folder;
    QString m_destination;
    QString m_temp_name;
    HeldFile m_file;
    // the file's, told when it was made
    FileIdentity m_identity;
    std::uint64_t m_written = 0;
};

} // namespace qvn
