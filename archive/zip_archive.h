#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

struct zip;
struct zip_file;

namespace qvn {

class ArchiveFile;

// An archive opened read-only for one operation; closed by the destructor,
// also when the operation fails. Its file is opened once and read at
// explicit offsets, so a path replaced or renamed meanwhile changes nothing
// (see ArchiveFile). Not thread-safe: threads sharing one take turns.
class ZipArchive {
public:
    // Throws QvnError with libzip's description when the file cannot be
    // opened as a ZIP archive.
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Member names in stored (central-directory) order, decoded by the ZIP
    // rule: UTF-8 when flag bit 11 is set, CP437 otherwise. Index i is member i.
    const QStringList &names() const { return m_names; }
    // The same names with backslashes turned into slashes, made once for all
    // the layout queries on this archive.
    const QStringList &normalised_names() const { return m_normalised_names; }

    std::uint64_t member_count() const;
    zip *handle() const { return m_zip; }
    // the path it was opened from, for descriptions
    const QString &path() const { return m_path; }
    // the size of the file as it was opened
    std::uint64_t file_size() const;
    // Bytes of the opened file, as ArchiveFile::read_at; for the few header
    // fields libzip does not give.
    std::int64_t read_at(std::uint64_t offset, char *buffer, std::uint64_t length, int &error) const;

private:
    QString m_path;
    // owned by libzip's source, which the archive frees
    const ArchiveFile *m_file = nullptr;
    zip *m_zip = nullptr;
    QStringList m_names;
    QStringList m_normalised_names;
};

// How a member's data is stored, as its central directory entry says.
struct StoredMember {
    // deflated and not encrypted: its stored bytes are a raw deflate stream
    bool plain_deflate = false;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// None when libzip cannot tell; ZipMemberReader then says why.
std::optional<StoredMember> stored_member(const ZipArchive &archive, std::uint64_t index);

// One member opened for streaming. read() returns the number of bytes read,
// 0 at the end; it throws QvnError naming the member on a read error, on a
// CRC mismatch (checked when the end is reached) and when the data runs past
// the member's declared size.
class ZipMemberReader {
public:
    ZipMemberReader(const ZipArchive &archive, std::uint64_t index, const QString &name);
    ~ZipMemberReader();
    ZipMemberReader(const ZipMemberReader &) = delete;
    ZipMemberReader &operator=(const ZipMemberReader &) = delete;

    std::int64_t read(char *buffer, std::int64_t capacity);
    std::uint64_t declared_size() const { return m_size; }

private:
    zip_file *m_file = nullptr;
    QString m_name;
    std::uint64_t m_size = 0;
    std::uint64_t m_read = 0;
};

} // namespace qvn
