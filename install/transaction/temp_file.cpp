#include "temp_file.h"

#include "write_failure.h"

#include <cerrno>
#include <optional>
#include <system_error>

namespace qvn {

TempFile::TempFile(std::shared_ptr<const HeldFolder> folder, const QString &temp_name, const QString &destination)
    : m_folder(std::move(folder)), m_destination(destination), m_temp_name(temp_name)
{
    std::error_code reason;
    m_descriptor = create_held_file(*m_folder, m_temp_name, reason);
    if (m_descriptor < 0)
        fail_write(destination, reason ? reason : std::make_error_code(std::errc::file_exists));
    if (!m_file.open(m_descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        const std::error_code error(errno, std::generic_category());
        discard_held_file(m_descriptor, *m_folder, m_temp_name);
        m_descriptor = -1;
        fail_write(destination, error, m_file.errorString());
    }
}

TempFile::~TempFile()
{
    if (m_descriptor < 0)
        return;
    m_file.close();
    discard_held_file(m_descriptor, *m_folder, m_temp_name);
}

FileIdentity TempFile::keep()
{
    start_write_out(m_descriptor);
    m_file.close();
    const std::optional<FileIdentity> identity = identity_of_file(m_descriptor);
    const int descriptor = m_descriptor;
    m_descriptor = -1;
    std::error_code error = close_held_file(descriptor);
    if (!error && !identity)
        error = std::make_error_code(std::errc::io_error);
    if (error) {
        // the file is not what it should be: it goes
        delete_inside(*m_folder, m_temp_name);
        fail_write(m_destination, error);
    }
    return *identity;
}

} // namespace qvn
