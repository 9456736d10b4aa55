#include "member_extents.h"

#include "qvn_error.h"
#include "zip_failure.h"

#include <QDir>

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

namespace qvn {

namespace {

using Bytes = std::span<const unsigned char>;

constexpr std::uint32_t END_SIGNATURE = 0x06054b50;
constexpr std::uint32_t ZIP64_LOCATOR_SIGNATURE = 0x07064b50;
constexpr std::uint32_t ZIP64_END_SIGNATURE = 0x06064b50;
constexpr std::uint32_t CENTRAL_SIGNATURE = 0x02014b50;
constexpr std::uint32_t LOCAL_SIGNATURE = 0x04034b50;
constexpr std::size_t END_SIZE = 22;
constexpr std::size_t ZIP64_LOCATOR_SIZE = 20;
constexpr std::size_t ZIP64_END_SIZE = 56;
constexpr std::size_t CENTRAL_SIZE = 46;
constexpr std::size_t LOCAL_SIZE = 30;
// where libzip looks for the end record: behind it the longest comment,
// before it the ZIP64 locator
constexpr std::size_t TAIL_SIZE = 0xffff + END_SIZE + ZIP64_LOCATOR_SIZE;
constexpr std::uint64_t ZIP64_EXTRA_ID = 0x0001;
constexpr std::uint64_t ZIP64_MARK = 0xffffffff;
constexpr std::uint64_t DATA_DESCRIPTOR_FLAG = 1u << 3;

// A little-endian field; callers take it only from spans long enough.
std::uint64_t field(Bytes bytes, std::size_t at, std::size_t width)
{
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | bytes[at + i];
    return value;
}

QString archive_subject(const ZipArchive &archive)
{
    return QDir::toNativeSeparators(archive.path());
}

QString member_subject(const ZipArchive &archive, std::uint64_t index)
{
    return archive.names().at(static_cast<qsizetype>(index));
}

// libzip's words for an inconsistent archive, and why
[[noreturn]] void throw_inconsistent(const QString &subject, const QString &why)
{
    zip_error_t error;
    zip_error_init_with_code(&error, ZIP_ER_INCONS);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    const ZipErrorCode code{ZIP_ER_INCONS, 0};
    throw QvnError(Failure{zip_failure_kind(code), subject, {}, code,
                           subject + QStringLiteral(": ") + text + QStringLiteral(": ") + why});
}

// Bytes of the archive at offsets that mostly move forward: the block read
// grows while they lie close together and starts small again after a jump,
// so one pass over many small headers reads the file in large pieces, and
// headers far apart (members of some size between them) cost a small read
// each, not a read of every member's data.
class BlockReader {
public:
    static constexpr std::size_t MIN_BLOCK_SIZE = 4 * 1024;
    static constexpr std::size_t MAX_BLOCK_SIZE = 256 * 1024;
    // bytes past a block worth reading over rather than starting anew:
    // about what one more read costs
    static constexpr std::uint64_t MAX_SKIP = 16 * 1024;

    explicit BlockReader(const ZipArchive &archive) : m_archive(archive) {}

    // `length` bytes at `offset`, valid until the next call; empty when the
    // file ends first.
    Bytes bytes(std::uint64_t offset, std::size_t length)
    {
        if (!holds(offset, length))
            fill(offset, length);
        if (!holds(offset, length))
            return {};
        return Bytes(m_block.get() + (offset - m_start), length);
    }

private:
    bool holds(std::uint64_t offset, std::size_t length) const
    {
        return offset >= m_start && offset - m_start <= m_length && m_length - (offset - m_start) >= length;
    }

    void fill(std::uint64_t offset, std::size_t length)
    {
        const bool onward = m_length > 0 && offset >= m_start && offset - m_start <= m_length + MAX_SKIP;
        m_size = onward ? std::min(2 * m_size, MAX_BLOCK_SIZE) : MIN_BLOCK_SIZE;
        const std::size_t size = std::max(m_size, length);
        // the read overwrites it all, so a larger block copies nothing over
        if (m_capacity < size) {
            m_block.reset();
            m_block = std::make_unique_for_overwrite<unsigned char[]>(size);
            m_capacity = size;
        }
        int code = 0;
        const std::int64_t n = m_archive.read_at(offset, reinterpret_cast<char *>(m_block.get()), size, code);
        if (n < 0) {
            zip_error_t error;
            zip_error_init(&error);
            zip_error_set(&error, ZIP_ER_READ, code);
            const QString subject = archive_subject(m_archive);
            QvnError failure = zip_failure(error, subject, subject + QStringLiteral(": "));
            zip_error_fini(&error);
            throw failure;
        }
        m_start = offset;
        m_length = static_cast<std::uint64_t>(n);
    }

    const ZipArchive &m_archive;
    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_capacity = 0;
    std::size_t m_size = MIN_BLOCK_SIZE;
    std::uint64_t m_start = 0;
    std::uint64_t m_length = 0;
};

struct CentralDirectory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
};

// The central directory that the end record at `at` in the tail points
// at, read as libzip reads it: through the ZIP64 end record when a locator
// stands before it; none when it would not end before the record.
std::optional<CentralDirectory> central_directory(BlockReader &reader, Bytes tail, std::uint64_t tail_start,
                                                  std::size_t at)
{
    CentralDirectory directory{field(tail, at + 16, 4), field(tail, at + 12, 4)};
    if (at >= ZIP64_LOCATOR_SIZE && field(tail, at - ZIP64_LOCATOR_SIZE, 4) == ZIP64_LOCATOR_SIGNATURE) {
        const Bytes record = reader.bytes(field(tail, at - ZIP64_LOCATOR_SIZE + 8, 8), ZIP64_END_SIZE);
        if (record.empty() || field(record, 0, 4) != ZIP64_END_SIGNATURE)
            return std::nullopt;
        directory = {field(record, 48, 8), field(record, 40, 8)};
    }
    const std::uint64_t end = tail_start + at;
    if (directory.offset > end || directory.size > end - directory.offset)
        return std::nullopt;
    return directory;
}

// Every central directory an end record in the archive's tail points at,
// the last record first.
std::vector<CentralDirectory> central_directories(const ZipArchive &archive, BlockReader &reader)
{
    const std::uint64_t file_size = archive.file_size();
    const auto tail_size = static_cast<std::size_t>(std::min<std::uint64_t>(file_size, TAIL_SIZE));
    const std::uint64_t tail_start = file_size - tail_size;
    if (tail_size < END_SIZE)
        return {};
    const Bytes read = reader.bytes(tail_start, tail_size);
    if (read.empty())
        return {};
    // the reader's block is reused for the ZIP64 end records
    const std::vector<unsigned char> tail(read.begin(), read.end());
    std::vector<CentralDirectory> found;
    for (std::size_t at = tail_size - END_SIZE + 1; at-- > 0;) {
        if (field(tail, at, 4) != END_SIGNATURE)
            continue;
        if (const std::optional<CentralDirectory> directory = central_directory(reader, tail, tail_start, at))
            found.push_back(*directory);
    }
    return found;
}

struct CentralEntry {
    std::vector<unsigned char> name;
    std::uint64_t method = 0;
    std::uint64_t crc = 0;
    std::uint64_t compressed_size = 0;
    std::uint64_t size = 0;
    std::uint64_t local_offset = 0;
};

// Sizes and offset marked 0xFFFFFFFF come, in this order, from the first
// ZIP64 extra field; false when it is missing or short.
bool read_zip64(Bytes extra, CentralEntry &entry)
{
    std::uint64_t *const marked[] = {&entry.size, &entry.compressed_size, &entry.local_offset};
    const auto is_marked = [](const std::uint64_t *value) { return *value == ZIP64_MARK; };
    if (std::ranges::none_of(marked, is_marked))
        return true;
    for (std::size_t at = 0; extra.size() - at >= 4;) {
        const std::size_t length = field(extra, at + 2, 2);
        if (extra.size() - at - 4 < length)
            return false;
        if (field(extra, at, 2) == ZIP64_EXTRA_ID) {
            const Bytes values = extra.subspan(at + 4, length);
            std::size_t taken = 0;
            for (std::uint64_t *value : marked) {
                if (*value != ZIP64_MARK)
                    continue;
                if (values.size() - taken < 8)
                    return false;
                *value = field(values, taken, 8);
                taken += 8;
            }
            return true;
        }
        at += 4 + length;
    }
    return false;
}

// Calls `visit(index, entry)` for the first `count` entries of the
// directory until it returns false; false when they do not all fit in the
// directory or `visit` said no.
template <typename Visit>
bool walk(BlockReader &reader, const CentralDirectory &directory, std::uint64_t count, Visit visit)
{
    const std::uint64_t end = directory.offset + directory.size;
    std::uint64_t at = directory.offset;
    CentralEntry entry;
    for (std::uint64_t index = 0; index < count; ++index) {
        if (end - at < CENTRAL_SIZE)
            return false;
        const Bytes fixed = reader.bytes(at, CENTRAL_SIZE);
        if (fixed.empty() || field(fixed, 0, 4) != CENTRAL_SIGNATURE)
            return false;
        const std::size_t name_length = field(fixed, 28, 2);
        const std::size_t extra_length = field(fixed, 30, 2);
        const std::size_t length = CENTRAL_SIZE + name_length + extra_length + field(fixed, 32, 2);
        if (end - at < length)
            return false;
        const Bytes bytes = reader.bytes(at, length);
        if (bytes.empty())
            return false;
        const Bytes name = bytes.subspan(CENTRAL_SIZE, name_length);
        entry.name.assign(name.begin(), name.end());
        entry.method = field(bytes, 10, 2);
        entry.crc = field(bytes, 16, 4);
        entry.compressed_size = field(bytes, 20, 4);
        entry.size = field(bytes, 24, 4);
        entry.local_offset = field(bytes, 42, 4);
        if (!read_zip64(bytes.subspan(CENTRAL_SIZE + name_length, extra_length), entry) || !visit(index, entry))
            return false;
        at += length;
    }
    return true;
}

bool agrees_with_libzip(const ZipArchive &archive, std::uint64_t index, const CentralEntry &entry)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    return zip_stat_index(archive.handle(), index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_COMP_SIZE)
        && (stat.valid & ZIP_STAT_CRC) && stat.comp_size == entry.compressed_size && stat.crc == entry.crc;
}

// The bytes a member takes: its local header and its stored data.
struct Extent {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// What the local header says, next to the central entry; `disagreement`
// says how they differ, if they do.
Extent local_extent(const ZipArchive &archive, BlockReader &reader, std::uint64_t index, const CentralEntry &entry,
                    QString &disagreement)
{
    Bytes header = reader.bytes(entry.local_offset, LOCAL_SIZE);
    if (header.empty() || field(header, 0, 4) != LOCAL_SIGNATURE)
        throw_inconsistent(member_subject(archive, index), QStringLiteral("its local header is missing"));
    const std::size_t name_length = field(header, 26, 2);
    const std::uint64_t extra_length = field(header, 28, 2);
    header = reader.bytes(entry.local_offset, LOCAL_SIZE + name_length);
    if (header.empty())
        throw_inconsistent(member_subject(archive, index), QStringLiteral("its local header is cut short"));

    const auto differs = [](std::uint64_t local, std::uint64_t central) {
        return local != ZIP64_MARK && local != central;
    };
    if (!std::ranges::equal(header.subspan(LOCAL_SIZE), entry.name))
        disagreement = QStringLiteral("its local header gives another name");
    else if (field(header, 8, 2) != entry.method)
        disagreement = QStringLiteral("its local header gives another compression method");
    // sizes written after the data leave the local header's as zeros
    else if (!(field(header, 6, 2) & DATA_DESCRIPTOR_FLAG)
             && (differs(field(header, 18, 4), entry.compressed_size) || differs(field(header, 22, 4), entry.size)))
        disagreement = QStringLiteral("its local header gives other sizes");

    // the header was read, so neither sum can wrap
    const std::uint64_t data = entry.local_offset + LOCAL_SIZE + name_length + extra_length;
    if (data > archive.file_size() || entry.compressed_size > archive.file_size() - data)
        throw_inconsistent(member_subject(archive, index), QStringLiteral("its data runs past the end of the archive"));
    return {entry.local_offset, data + entry.compressed_size};
}

// `at` is a member's index, or the member count for the central directory
QString extent_name(const ZipArchive &archive, std::uint64_t at)
{
    return at == archive.member_count() ? QStringLiteral("the central directory")
                                        : QStringLiteral("\"%1\"").arg(member_subject(archive, at));
}

// `extents` holds each member's by index, then the central directory's.
void refuse_overlaps(const ZipArchive &archive, const std::vector<Extent> &extents)
{
    // archives store members in order, so the extents are mostly in order
    // already; only when not is an order of their indices kept beside them
    std::vector<std::uint64_t> order;
    if (!std::ranges::is_sorted(extents, {}, &Extent::start)) {
        order.resize(extents.size());
        std::iota(order.begin(), order.end(), std::uint64_t{0});
        std::ranges::stable_sort(order, {}, [&](std::uint64_t at) { return extents[at].start; });
    }
    const auto nth = [&](std::size_t i) { return order.empty() ? std::uint64_t{i} : order[i]; };
    std::uint64_t reach = nth(0);
    for (std::size_t i = 1; i < extents.size(); ++i) {
        const std::uint64_t at = nth(i);
        if (extents[at].start < extents[reach].end) {
            const QString subject = archive_subject(archive);
            throw QvnError(FailureKind::OverlappingMembers, subject,
                           QStringLiteral("%1: %2 and %3 share their bytes: the archive is damaged or built to "
                                          "exhaust the disk")
                               .arg(subject, extent_name(archive, reach), extent_name(archive, at)));
        }
        if (extents[at].end > extents[reach].end)
            reach = at;
    }
}

} // namespace

DataOffsets::DataOffsets(std::uint64_t archive_size, std::uint64_t count)
    : m_narrow(archive_size <= std::numeric_limits<std::uint32_t>::max())
{
    if (m_narrow)
        m_narrow_offsets.reserve(count);
    else
        m_wide_offsets.reserve(count);
}

void DataOffsets::push_back(std::uint64_t offset)
{
    if (m_narrow)
        m_narrow_offsets.push_back(static_cast<std::uint32_t>(offset));
    else
        m_wide_offsets.push_back(offset);
}

std::optional<std::uint64_t> DataOffsets::at(std::uint64_t index) const
{
    if (m_narrow)
        return index < m_narrow_offsets.size() ? std::optional<std::uint64_t>(m_narrow_offsets[index]) : std::nullopt;
    return index < m_wide_offsets.size() ? std::optional<std::uint64_t>(m_wide_offsets[index]) : std::nullopt;
}

DataOffsets check_member_extents(const ZipArchive &archive)
{
    const std::uint64_t count = archive.member_count();
    if (count == 0)
        return {};
    BlockReader central(archive);
    const std::vector<CentralDirectory> found = central_directories(archive, central);
    const CentralDirectory *directory = nullptr;
    // with one end record there is only the directory libzip read; with
    // more, the one whose entries are those libzip read
    if (found.size() == 1)
        directory = &found.front();
    for (std::size_t i = 0; !directory && i < found.size(); ++i) {
        const auto agrees = [&](std::uint64_t index, const CentralEntry &entry) {
            return agrees_with_libzip(archive, index, entry);
        };
        if (walk(central, found[i], count, agrees))
            directory = &found[i];
    }
    if (!directory)
        throw_inconsistent(archive_subject(archive), QStringLiteral("its central directory cannot be found"));

    BlockReader local(archive);
    std::vector<Extent> extents;
    extents.reserve(count + 1);
    DataOffsets data_offsets(archive.file_size(), count);
    QString disagreement;
    std::uint64_t disagreeing = 0;
    const bool read = walk(central, *directory, count, [&](std::uint64_t index, const CentralEntry &entry) {
        QString differs;
        extents.push_back(local_extent(archive, local, index, entry, differs));
        data_offsets.push_back(extents.back().end - entry.compressed_size);
        if (disagreement.isEmpty() && !differs.isEmpty()) {
            disagreement = differs;
            disagreeing = index;
        }
        return true;
    });
    if (!read)
        throw_inconsistent(archive_subject(archive), QStringLiteral("its central directory cannot be read"));
    extents.push_back({directory->offset, directory->offset + directory->size});
    // members sharing their bytes usually disagree with their local
    // headers too: the overlap is the graver finding
    refuse_overlaps(archive, extents);
    if (!disagreement.isEmpty())
        throw_inconsistent(member_subject(archive, disagreeing), disagreement);
    return data_offsets;
}

} // namespace qvn
