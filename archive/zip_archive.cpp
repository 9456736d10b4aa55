#include "zip_archive.h"

#include "archive_file.h"
#include "archive_layout.h"
#include "qvn_error.h"
#include "zip_failure.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <zip.h>

namespace qvn {

namespace {

[[noreturn]] void throw_zip_error(zip_error_t *error)
{
    QvnError failure = zip_failure(*error);
    zip_error_fini(error);
    throw failure;
}

// the failure libzip recorded for the archive, about `subject`
QvnError archive_failure(zip_t *archive, const QString &subject = {})
{
    return zip_failure(*zip_get_error(archive), subject, subject.isEmpty() ? QString() : subject + QStringLiteral(": "));
}

// libzip's own file source reads through stdio in 4 KiB pieces, with a seek
// before each one: two system calls per piece, most of the system time of a
// copy. This one reads through the one ArchiveFile of the operation, at
// explicit offsets: small reads come from a block read ahead, which grows
// while reads follow on from each other and shrinks after a jump; a read
// larger than a block goes straight into the caller's buffer.
class FileSource {
public:
    static constexpr std::size_t MIN_BLOCK_SIZE = 32 * 1024;
    static constexpr std::size_t MAX_BLOCK_SIZE = 256 * 1024;

    explicit FileSource(const QString &path) : m_file(path) { zip_error_init(&m_error); }
    ~FileSource() { zip_error_fini(&m_error); }
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    const ArchiveFile &file() const { return m_file; }

    static zip_int64_t callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto *source = static_cast<FileSource *>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            source->m_position = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return source->read(static_cast<char *>(data), length);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t *stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->m_error);
            if (!stat)
                return -1;
            zip_stat_init(stat);
            stat->size = source->m_file.size();
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&source->m_error, data, length);
        case ZIP_SOURCE_FREE:
            delete source;
            return 0;
        case ZIP_SOURCE_SEEK: {
            const zip_int64_t position = zip_source_seek_compute_offset(source->m_position, source->m_file.size(),
                                                                        data, length, &source->m_error);
            if (position < 0)
                return -1;
            source->m_position = static_cast<std::uint64_t>(position);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(source->m_position);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&source->m_error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    zip_int64_t read(char *data, std::uint64_t length)
    {
        length = std::min(length, m_file.size() - std::min(m_position, m_file.size()));
        std::uint64_t done = 0;
        while (done < length) {
            const bool in_block = m_position >= m_block_start && m_position < m_block_start + m_block_length;
            if (!in_block && length - done >= MAX_BLOCK_SIZE) {
                const std::int64_t n = read_at(m_position, data + done, length - done);
                if (n < 0)
                    return -1;
                done += static_cast<std::uint64_t>(n);
                m_position += static_cast<std::uint64_t>(n);
                break;
            }
            if (!in_block) {
                if (!fill_block())
                    return -1;
                if (m_block_length == 0)
                    break;
            }
            const std::uint64_t offset = m_position - m_block_start;
            const std::uint64_t n = std::min(length - done, m_block_length - offset);
            std::memcpy(data + done, m_block.get() + offset, n);
            done += n;
            m_position += n;
        }
        return static_cast<zip_int64_t>(done);
    }

    bool fill_block()
    {
        if (!m_block)
            m_block = std::make_unique_for_overwrite<char[]>(MAX_BLOCK_SIZE);
        const bool follows_on = m_block_length > 0 && m_position == m_block_start + m_block_length;
        m_block_size = follows_on ? std::min(2 * m_block_size, MAX_BLOCK_SIZE) : MIN_BLOCK_SIZE;
        const std::int64_t n = read_at(m_position, m_block.get(), m_block_size);
        if (n < 0)
            return false;
        m_block_start = m_position;
        m_block_length = static_cast<std::uint64_t>(n);
        return true;
    }

    std::int64_t read_at(std::uint64_t offset, char *buffer, std::uint64_t length)
    {
        int code = 0;
        const std::int64_t n = m_file.read_at(offset, buffer, length, code);
        if (n < 0)
            zip_error_set(&m_error, ZIP_ER_READ, code);
        return n;
    }

    const ArchiveFile m_file;
    std::uint64_t m_position = 0;
    std::unique_ptr<char[]> m_block;
    std::size_t m_block_size = MIN_BLOCK_SIZE;
    std::uint64_t m_block_start = 0;
    std::uint64_t m_block_length = 0;
    zip_error_t m_error;
};

zip_t *open_read_only(const QString &path, const ArchiveFile *&file)
{
    auto *state = new FileSource(path);
    file = &state->file();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(&FileSource::callback, state, &error);
    if (!source) {
        delete state;
        throw_zip_error(&error);
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        zip_source_free(source);
        // the file is open already: libzip's "no such entry" here means a
        // size or offset that calls for a ZIP64 field the entry lacks
        if (zip_error_code_zip(&error) == ZIP_ER_NOENT)
            zip_error_set(&error, ZIP_ER_INCONS, 0);
        throw_zip_error(&error);
    }
    zip_error_fini(&error);
    return archive;
}

} // namespace

ZipArchive::ZipArchive(const QString &path) : m_path(path)
{
    m_zip = open_read_only(path, m_file);
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_names.reserve(count);
    m_normalised_names.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_STRICT);
        if (!name) {
            QvnError failure = archive_failure(m_zip);
            zip_discard(m_zip);
            throw failure;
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

std::uint64_t ZipArchive::file_size() const
{
    return m_file->size();
}

std::int64_t ZipArchive::read_at(std::uint64_t offset, char *buffer, std::uint64_t length, int &error) const
{
    return m_file->read_at(offset, buffer, length, error);
}

std::uint64_t ZipArchive::member_count() const
{
    return static_cast<std::uint64_t>(zip_get_num_entries(m_zip, 0));
}

std::optional<StoredMember> stored_member(const ZipArchive &archive, std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t needed
        = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(archive.handle(), index, 0, &stat) != 0 || (stat.valid & needed) != needed)
        return std::nullopt;
    StoredMember member;
    member.plain_deflate = stat.comp_method == ZIP_CM_DEFLATE && stat.encryption_method == ZIP_EM_NONE;
    member.compressed_size = stat.comp_size;
    member.size = stat.size;
    member.crc = stat.crc;
    return member;
}

ZipMemberReader::ZipMemberReader(const ZipArchive &archive, std::uint64_t index, const QString &name)
    : m_name(name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.handle(), index, 0, &stat) != 0)
        throw archive_failure(archive.handle(), name);
    if (stat.valid & ZIP_STAT_SIZE)
        m_size = stat.size;
    // libzip checks no CRC for a member without stored data: the CRC of
    // nothing is 0, and any other is a damaged or forged entry
    if ((stat.valid & ZIP_STAT_COMP_SIZE) && (stat.valid & ZIP_STAT_CRC) && stat.comp_size == 0 && stat.crc != 0) {
        zip_error_t error;
        zip_error_init_with_code(&error, ZIP_ER_CRC);
        QvnError failure = zip_failure(error, name, name + QStringLiteral(": "));
        zip_error_fini(&error);
        throw failure;
    }

    m_file = zip_fopen_index(archive.handle(), index, 0);
    if (!m_file)
        throw archive_failure(archive.handle(), name);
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
        throw zip_failure(*zip_file_get_error(m_file), m_name, m_name + QStringLiteral(": "));
    m_read += static_cast<std::uint64_t>(n);
    // a lying header must not be able to fill the disk
    if (m_read > m_size)
        throw QvnError(FailureKind::Damaged, m_name, m_name + QStringLiteral(": data runs past the member's declared size"));
    if (n == 0) {
        if (m_read < m_size)
            throw QvnError(FailureKind::Damaged, m_name,
                           m_name + QStringLiteral(": data ends before the member's declared size"));
        // libzip reports a CRC mismatch only when the end has been read and
        // the file is closed
        const int status = zip_fclose(m_file);
        m_file = nullptr;
        if (status != 0) {
            zip_error_t error;
            zip_error_init_with_code(&error, status);
            QvnError failure = zip_failure(error, m_name, m_name + QStringLiteral(": "));
            zip_error_fini(&error);
            throw failure;
        }
    }
    return n;
}

} // namespace qvn
