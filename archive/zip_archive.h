#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct zip;
struct zip_file;

namespace qvn {

// An archive opened read-only for one operation; closed by the destructor,
// also when the operation fails. Not thread-safe: one per thread.
class ZipArchive {
public:
    enum class Names { Decode, Skip };

    // Throws QvnError with libzip's description when the file cannot be
    // opened as a ZIP archive. With Names::Skip the member names are not
    // decoded (names() is empty), for readers that only stream by index.
    explicit ZipArchive(const QString &path, Names names = Names::Decode);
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

private:
    zip *m_zip = nullptr;
    QStringList m_names;
    QStringList m_normalised_names;
};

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
