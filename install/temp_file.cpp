/*
 * Creates a file under a new name, lets QFile write through its held descriptor, then either
 * renames it over the destination or discards it. m_descriptor carries the state: while it is not
 * negative, the destructor still has a file to discard.
 */
#include "temp_file.h"

#include "replace_file.h"
#include "write_failure.h"

#include <cerrno>
#include <system_error>

namespace qvn {

namespace {

// a name another copy's cleanup took between creating and holding is
// given up for a new one
constexpr int ATTEMPTS = 8;

} // namespace

TempFile::TempFile(std::shared_ptr<const HeldFolder> folder, const QString &name, const QString &destination)
    : m_folder(std::move(folder)), m_name(name), m_destination(destination)
{
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        m_temp_name = new_temp_name();
        std::error_code reason;
        m_descriptor = create_held_file(*m_folder, m_temp_name, reason);
        if (m_descriptor < 0 && reason)
            fail_write(destination, reason);
        if (m_descriptor < 0)
            continue;
        if (!m_file.open(m_descriptor, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
            const std::error_code error(errno, std::generic_category());
            // The destructor does not run when a constructor throws, so the file is discarded
            // here, after errno has been saved.
            discard_held_file(m_descriptor, *m_folder, m_temp_name);
            fail_write(destination, error, m_file.errorString());
        }
        return;
    }
    fail_write(destination, std::make_error_code(std::errc::file_exists),
               QStringLiteral("no temporary file could be made beside it"));
}

TempFile::~TempFile()
{
    if (m_descriptor < 0)
        return;
    m_file.close();
    discard_held_file(m_descriptor, *m_folder, m_temp_name);
}

QString TempFile::final_path() const
{
    return final_path_of_file(m_descriptor);
}

void TempFile::replace_destination()
{
    // If this throws, m_descriptor is still set and the destructor discards the temporary file.
    replace_file(m_descriptor, *m_folder, m_temp_name, m_name, m_destination);
    m_file.close();
    const int descriptor = m_descriptor;
    // Cleared before closing, so that after a failed close the destructor does not discard a file
    // that already has its final name.
    m_descriptor = -1;
    const std::error_code error = close_held_file(descriptor);
    if (error)
        fail_write(m_destination, error);
}

} // namespace qvn
