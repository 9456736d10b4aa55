/*
 * Creates a file under a temporary name, counts the bytes it takes, and ends by keeping or
 * deleting it. The open handle is the state: the destructor discards the file while it is open,
 * and keep() closes it.
 */
#include "temp_file.h"

#include "write_failure.h"

#include <system_error>

namespace qvn {

TempFile::TempFile(std::shared_ptr<const HeldFolder> folder, const QString &temp_name, const QString &destination)
    : m_folder(std::move(folder)), m_destination(destination), m_temp_name(temp_name)
{
    std::error_code reason;
    m_file = create_held_file(*m_folder, m_temp_name, NewFileHold::UnderJournal, reason, &m_identity);
    // A throw here skips the destructor, but no file is open then to discard.
    if (!m_file.is_open())
        fail_write(destination, reason ? reason : std::make_error_code(std::errc::file_exists));
}

TempFile::~TempFile()
{
    if (m_file.is_open())
        discard_held_file(std::move(m_file), *m_folder, m_temp_name);
}

qint64 TempFile::write(const char *data, qint64 size)
{
    const qint64 written = write_file(m_file, data, size);
    // A failed write's -1 must not reach the unsigned count.
    if (written > 0)
        m_written += static_cast<std::uint64_t>(written);
    return written;
}

FileIdentity TempFile::keep()
{
    start_write_out(m_file, m_written);
    if (const std::error_code error = m_file.close()) {
        // the file is not what it should be: it goes
        delete_inside(*m_folder, m_temp_name);
        fail_write(m_destination, error);
    }
    return m_identity;
}

} // namespace qvn
