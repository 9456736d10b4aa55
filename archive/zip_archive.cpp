#include "zip_archive.h"

#include "archive_layout.h"
#include "qvn_error.h"

#include <QFile>

#include <algorithm>

#include <zip.h>

namespace qvn {

namespace {

QString archive_error_text(zip_t *archive)
{
    return QString::fromUtf8(zip_strerror(archive));
}

} // namespace

ZipArchive::ZipArchive(const QString &path, Names names)
{
    int code = 0;
    const QByteArray native = QFile::encodeName(path);
    m_zip = zip_open(native.constData(), ZIP_RDONLY, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw QvnError(text);
    }
    if (names == Names::Skip)
        return;

    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_names.reserve(count);
    m_normalised_names.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
        if (!name) {
            const QString text = archive_error_text(m_zip);
            zip_discard(m_zip);
            throw QvnError(text);
        }
        m_names.append(QString::fromUtf8(name));
        m_normalised_names.append(_norm_zip(m_names.back()));
    }
}

ZipArchive::~ZipArchive()
{
    // read-only: nothing to write back
    zip_discard(m_zip);
}

std::uint64_t ZipArchive::member_count() const
{
    return static_cast<std::uint64_t>(zip_get_num_entries(m_zip, 0));
}

ZipMemberReader::ZipMemberReader(const ZipArchive &archive, std::uint64_t index, const QString &name)
    : m_name(name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.handle(), index, 0, &stat) != 0)
        throw QvnError(name + QStringLiteral(": ") + archive_error_text(archive.handle()));
    if (stat.valid & ZIP_STAT_SIZE)
        m_size = stat.size;

    m_file = zip_fopen_index(archive.handle(), index, 0);
    if (!m_file)
        throw QvnError(name + QStringLiteral(": ") + archive_error_text(archive.handle()));
}

ZipMemberReader::~ZipMemberReader()
{
    if (m_file)
        zip_fclose(m_file);
}

std::int64_t ZipMemberReader::read(char *buffer, std::int64_t capacity)
{
    if (!m_file)
        return 0;
    // asking for one byte more than is left is enough to see a lying header,
    // and keeps it from inflating much past the declared size
    const std::uint64_t wanted = std::min<std::uint64_t>(static_cast<std::uint64_t>(capacity), m_size - m_read + 1);
    const zip_int64_t n = zip_fread(m_file, buffer, wanted);
    if (n < 0)
        throw QvnError(m_name + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(m_file)));
    m_read += static_cast<std::uint64_t>(n);
    // a lying header must not be able to fill the disk
    if (m_read > m_size)
        throw QvnError(m_name + QStringLiteral(": data runs past the member's declared size"));
    if (n == 0) {
        if (m_read < m_size)
            throw QvnError(m_name + QStringLiteral(": data ends before the member's declared size"));
        // libzip reports a CRC mismatch only when the end has been read and
        // the file is closed
        const int status = zip_fclose(m_file);
        m_file = nullptr;
        if (status != 0) {
            zip_error_t error;
            zip_error_init_with_code(&error, status);
            const QString text = QString::fromUtf8(zip_error_strerror(&error));
            zip_error_fini(&error);
            throw QvnError(m_name + QStringLiteral(": ") + text);
        }
    }
    return n;
}

} // namespace qvn
