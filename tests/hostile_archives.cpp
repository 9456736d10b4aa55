/*
 * Builds a table of awkward or damaged zip archives, each with the library's files beforehand, the
 * files expected to be written and the texts expected in a failure. write_hostile turns a row into
 * a file: it writes a sound archive from the members, then applies the row's damage to the
 * finished bytes. Some damages go through the zip helpers called there, and the others go to
 * damage_bytes, which edits header fields through RawArchive. Members are addressed by index, so
 * the order of a row's members decides which one is damaged.
 */
#include "hostile_archives.h"

#include <QDir>
#include <QFile>

#include <zip.h>

#include <stdexcept>

namespace {

using Damage = HostileArchive::Damage;

// 60 bytes repeated 40 times, 2,400 in all: far more than the 10 bytes that SizeTooSmall declares.
const QByteArray MESH = QByteArray("facet normal 0 0 1 outer loop vertex 0 0 0 endloop endfacet ").repeated(40);

// Expected texts quote paths with the platform's separators, so "library/a" becomes library\a on
// Windows.
QString native(const char *path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

// A zip archive keeps a symbolic link as a member whose data is the target's path and whose Unix
// mode says link.
ZipMember symbolic_link(const QByteArray &name, const QByteArray &target)
{
    ZipMember member = ZipMember::file(name, target);
    // S_IFLNK | 0777, spelled out: Windows has no S_IFLNK
    member.unix_mode = 0120777;
    return member;
}

HostileArchive ten_thousand_tiny_members()
{
    HostileArchive archive{.name = "10,000 tiny members", .members = many_files("Lib/teeth", 10000)};
    // as zippers keep members too small to shrink, and a deflate stream per
    // member would make writing the archive the slow part of the test
    for (ZipMember &member : archive.members)
        member.method = ZIP_CM_STORE;
    // The expected paths have no leading Lib/, and run from teeth/0.stl to teeth/9999.stl.
    for (int i = 0; i < 10000; ++i)
        archive.written.insert(QStringLiteral("teeth/%1.stl").arg(i), "x");
    // teeth/17.stl is among the names written, so "old" has to give way to "x"; teeth/keep.stl is
    // in no member.
    archive.before = {{"teeth/17.stl", "old"}, {"teeth/keep.stl", "keep"}};
    return archive;
}

// Fields of a member's headers, by their offsets in the central entry and
// in the local header (-1: not there).
struct HeaderField {
    int central;
    int local;
    // In bytes; the values are little-endian.
    int width;
};

// A central entry has one 2-byte field more near its start, so the fields both headers share lie 2
// bytes later there: 10 against 8 for the method, 24 against 22 for the size.
constexpr HeaderField METHOD{10, 8, 2};
constexpr HeaderField CRC{16, 14, 4};
constexpr HeaderField COMPRESSED_SIZE{20, 18, 4};
constexpr HeaderField SIZE{24, 22, 4};
constexpr HeaderField LOCAL_OFFSET{42, -1, 4};
constexpr HeaderField LOCAL_EXTRA_LENGTH{-1, 28, 2};

// An archive's bytes, edited in place and written back at the end.
class RawArchive {
public:
    explicit RawArchive(const QString &path) : m_path(path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read test archive");
        m_bytes = file.readAll();
    }

    // Opening for writing empties the file first, so a short write must fail loudly rather than
    // leave a cut archive for the test.
    void save() const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size())
            throw std::runtime_error("cannot rewrite test archive");
    }

    quint32 get(int index, const HeaderField &field, bool local = false) const
    {
        return read(position(index, field, local), field.width);
    }

    void set(int index, const HeaderField &field, quint32 value, bool local = false)
    {
        const qint64 at = position(index, field, local);
        // Lowest byte first: 0x1234 with width 2 is stored as 34 12.
        for (int i = 0; i < field.width; ++i, value >>= 8)
            m_bytes[at + i] = static_cast<char>(value & 0xff);
    }

    // in the local header and the central entry both
    void set_both(int index, const HeaderField &field, quint32 value)
    {
        set(index, field, value, true);
        set(index, field, value, false);
    }

    // Both values come from the end record, which holds the total entry count at offset 10 and the
    // central directory's offset at 16.
    int member_count() const { return static_cast<int>(read(end_record() + 10, 2)); }
    qint64 central_offset() const { return read(end_record() + 16, 4); }

    qint64 data_offset(int index) const
    {
        const qint64 local = get(index, LOCAL_OFFSET);
        // 30 fixed bytes, then the name and the extra field, with lengths taken from the local
        // header because the central entry's extra field may differ. For Lib/implant/a.stl, 17
        // bytes, without an extra field, data starts 47 bytes after the header.
        return local + 30 + read(local + 26, 2) + read(local + 28, 2);
    }

private:
    qint64 end_record() const
    {
        // Searched from the end, since the record comes last and the same four bytes could turn up
        // earlier in a member's data.
        const qint64 end = m_bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
        if (end < 0)
            throw std::runtime_error("no end of central directory in test archive");
        return end;
    }

    qint64 central_entry(int index) const
    {
        qint64 entry = central_offset();
        // Entries vary in length, so reaching one means stepping over those before it: 46 fixed
        // bytes plus name, extra field and comment.
        for (int i = 0; i < index; ++i)
            entry += 46 + read(entry + 28, 2) + read(entry + 30, 2) + read(entry + 32, 2);
        return entry;
    }

    qint64 position(int index, const HeaderField &field, bool local) const
    {
        const int offset = local ? field.local : field.central;
        if (offset < 0)
            throw std::runtime_error("the header has no such field");
        const qint64 entry = central_entry(index);
        // The local header is found through the central entry's offset at 42. Once LOCAL_OFFSET of
        // a member is changed, its local fields and data_offset follow the new value, so edits to
        // the local header have to come first.
        return (local ? read(entry + 42, 4) : entry) + offset;
    }

    quint32 read(qint64 at, int width) const
    {
        // Catches a wrong index or a damaged offset before it reads outside the bytes.
        if (at < 0 || at + width > m_bytes.size())
            throw std::runtime_error("test archive field out of range");
        quint32 value = 0;
        // Highest byte first, so the bytes 34 12 come out as 0x1234.
        for (int i = width - 1; i >= 0; --i)
            value = (value << 8) | static_cast<quint8>(m_bytes[at + i]);
        return value;
    }

    QString m_path;
    QByteArray m_bytes;
};

void damage_bytes(const QString &path, Damage damage)
{
    RawArchive archive(path);
    // Needs an archive of at least two members for the cases that use member 1 or loop from it.
    const int last = archive.member_count() - 1;
    switch (damage) {
    // Both headers agree with each other, so only the kept checksum and the data itself contradict
    // the zero sizes.
    case Damage::SizesZeroCrcKept:
        archive.set_both(0, COMPRESSED_SIZE, 0);
        archive.set_both(0, SIZE, 0);
        break;
    case Damage::CrcOne:
        archive.set_both(0, CRC, 1);
        break;
    case Damage::EntriesShareFirstHeader:
        // The other members' headers and data stay in the file, but no central entry leads to them
        // any more.
        for (int i = 1; i <= last; ++i)
            archive.set(i, LOCAL_OFFSET, archive.get(0, LOCAL_OFFSET));
        break;
    case Damage::LocalExtraSwallowsNext:
        // Lengthens the extra field by the distance between the two data starts, so member 0's
        // data begins exactly where member 1's does. With data at 47 and 500, the length grows by
        // 453. The field exists only in the local header, hence the true on both calls.
        archive.set(0, LOCAL_EXTRA_LENGTH,
                    archive.get(0, LOCAL_EXTRA_LENGTH, true)
                        + static_cast<quint32>(archive.data_offset(1) - archive.data_offset(0)),
                    true);
        break;
    case Damage::DataRunsIntoCentralDirectory: {
        // Makes the last member's data end 10 bytes inside the central directory: with data at 900
        // and the directory at 950, the size becomes 60.
        const auto into = static_cast<quint32>(archive.central_offset() + 10 - archive.data_offset(last));
        archive.set_both(last, COMPRESSED_SIZE, into);
        archive.set_both(last, SIZE, into);
        break;
    }
    case Damage::LocalMethodDiffers:
        // Only the local header changes, so the central entry still names the method the data was
        // really written with.
        archive.set(0, METHOD, archive.get(0, METHOD) == ZIP_CM_STORE ? ZIP_CM_DEFLATE : ZIP_CM_STORE, true);
        break;
    case Damage::LocalSizeDiffers:
        archive.set(0, COMPRESSED_SIZE, archive.get(0, COMPRESSED_SIZE) + 1, true);
        break;
    case Damage::SizeMarkedZip64:
        // In a zip header a 32-bit field of all ones means the real value is in a Zip64 extra
        // field; none is added here. The next two cases do the same to other fields.
        archive.set(0, SIZE, 0xffffffff);
        break;
    case Damage::CompressedSizeMarkedZip64:
        archive.set(0, COMPRESSED_SIZE, 0xffffffff);
        break;
    case Damage::OffsetMarkedZip64:
        archive.set(0, LOCAL_OFFSET, 0xffffffff);
        break;
    default:
        // A damage that write_hostile applies itself, or a new one without a case, stops here
        // instead of passing as an undamaged archive.
        throw std::runtime_error("not a damage of header bytes");
    }
    // Reached only when every edit worked; after a throw the file stays as it was.
    archive.save();
}

} // namespace

QList<HostileArchive> hostile_archives()
{
    // The damaged rows list mesh first, so damage to member 0 hits it, while tooth shows whether a
    // sound member beside it is still installed.
    const ZipMember mesh = ZipMember::file("Lib/implant/a.stl", MESH);
    const ZipMember tooth = ZipMember::file("Lib/teeth/t.stl", "tooth");
    // implant/a.stl is there to be replaced or, where the archive is refused, to keep its old
    // bytes; no member is named teeth/keep.stl.
    const Tree old{{"implant/a.stl", "old bytes"}, {"teeth/keep.stl", "keep"}};

    // written names only what the archive itself puts in the library, so untouched files from
    // before are not repeated. A row with both written and failure expects the other members to be
    // installed despite the failing one.
    return {
        {.name = "two members of the same name: the later wins",
         .members = {ZipMember::file("Lib/implant/a.stl", "first"), ZipMember::file("Lib/implant/a.stl", "second"),
                     tooth},
         .before = old,
         .written = {{"implant/a.stl", "second"}, {"teeth/t.stl", "tooth"}}},
        // one file on a case-insensitive file system, where the later wins
        {.name = "names differing only in letter case",
         .members = {ZipMember::file("Lib/implant/A.stl", "upper"), ZipMember::file("Lib/implant/a.stl", "lower")},
         .before = old,
         .written = {{"implant/A.stl", "upper"}, {"implant/a.stl", "lower"}}},
        {.name = "a file, then a folder of the same name",
         .members = {ZipMember::file("a", "file"), ZipMember::file("a/b.stl", "inside"),
                     ZipMember::file("teeth/t.stl", "tooth")},
         .before = {{"a", "old a"}, {"teeth/t.stl", "old tooth"}},
         .written = {{"a", "file"}, {"teeth/t.stl", "tooth"}},
         .failure = {"Cannot create folder", native("library/a")}},
        {.name = "a folder, then a file of the same name",
         .members = {ZipMember::file("a/b.stl", "inside"), ZipMember::file("a", "file"),
                     ZipMember::file("teeth/t.stl", "tooth")},
         .before = {{"a/b.stl", "old b"}, {"teeth/t.stl", "old tooth"}},
         .written = {{"a/b.stl", "inside"}, {"teeth/t.stl", "tooth"}},
         .failure = {"Cannot write", native("library/a")}},
        {.name = "symbolic link member: a regular file holding the link's text",
         .members = {symbolic_link("Lib/implant/a.stl", "../../../outside.stl"), tooth},
         .before = old,
         .written = {{"implant/a.stl", "../../../outside.stl"}, {"teeth/t.stl", "tooth"}}},
        ten_thousand_tiny_members(),
        {.name = "local header names the member a climb out: refused before anything is written",
         .members = {mesh, tooth},
         .damage = Damage::LocalNameClimbsOut,
         .before = old,
         .failure = {"Lib/implant/a.stl", "Zip archive inconsistent", "another name"}},
        {.name = "local header's extra field runs past the end of the archive",
         .members = {mesh, tooth},
         .damage = Damage::LocalExtraPastEnd,
         .before = old,
         .failure = {"Lib/implant/a.stl", "runs past the end of the archive"}},
        {.name = "local header's extra field moves the data into the next member",
         .members = {mesh, tooth},
         .damage = Damage::LocalExtraShifted,
         .before = old,
         .failure = {"hostile.zip", "share their bytes"}},
        {.name = "data runs past the declared size",
         .members = {mesh, tooth},
         .damage = Damage::SizeTooSmall,
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}},
         .failure = {"Lib/implant/a.stl", "runs past the member's declared size"}},
        {.name = "central directory claims more entries than it holds",
         .members = {mesh, tooth},
         .damage = Damage::MoreEntriesClaimed,
         .before = old,
         .failure = {"hostile.zip", "Zip archive inconsistent"},
         .preview_error = true},
        {.name = "central directory claims fewer entries than it holds",
         .members = {mesh, tooth},
         .damage = Damage::FewerEntriesClaimed,
         .before = old,
         .failure = {"hostile.zip", "Zip archive inconsistent"},
         .preview_error = true},
        {.name = "member named like a temporary file of the copy: left out",
         .members = {ZipMember::file("Lib/implant/.qvn-0000000000000000.part", "mesh"), tooth},
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}}},
        {.name = "directory entry and file of the same name",
         .members = {ZipMember{"Lib/implant/a.stl/", {}}, ZipMember::file("Lib/implant/a.stl", "new")},
         .before = old,
         .written = {{"implant/a.stl", "new"}}},
        {.name = "names Windows refuses beside real files",
         .members = {ZipMember::file("Lib/implant/nul.stl", "device"), ZipMember::file("Lib/implant/a.stl:evil", "stream"),
                     ZipMember::file("Lib/implant/b.stl.", "dot"), ZipMember::file("Lib/COM1/x.stl", "port"),
                     ZipMember::file("Lib/./C:/x.stl", "drive"), tooth},
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}}},
        {.name = "one name of 32,000 folders: nothing can be installed",
         .members = {ZipMember::file("implant/" + QByteArray("a/").repeated(32000) + "x.stl", "deep")},
         .before = old,
         .failure = {"hostile.zip", "none of the archive's files can be installed"}},
        {.name = "empty and blank names beside real files",
         .members = {ZipMember::file("", "nameless"), ZipMember::file("   ", "blank"),
                     ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/t.stl", "tooth")},
         .before = old,
         .written = {{"implant/a.stl", "new"}, {"teeth/t.stl", "tooth"}}},
    };
}

void write_hostile(const QString &path, const HostileArchive &archive)
{
    // The archive must be complete on disk first, as each damage below edits the file at path.
    write_zip(path, archive.members);
    switch (archive.damage) {
    case Damage::None:
        break;
    case Damage::SizeTooSmall:
        set_member_size(path, 0, 10);
        break;
    case Damage::LocalNameClimbsOut:
        // 17 bytes, as long as Lib/implant/a.stl, so the name's length and all that follows it
        // stay in place.
        set_local_name(path, 0, "../../../../x.stl");
        break;
    case Damage::LocalExtraPastEnd:
        // 65,520 bytes, far more than this small archive holds.
        set_local_extra_length(path, 0, 0xfff0);
        break;
    case Damage::LocalExtraShifted:
        // Data now seems to start 4 bytes late if the field was empty, and with its size unchanged
        // it ends 4 bytes inside the next member.
        set_local_extra_length(path, 0, 4);
        break;
    case Damage::MoreEntriesClaimed:
        // For the table's two members this claims 3, and the case below claims 1.
        set_entry_count(path, static_cast<quint16>(archive.members.size() + 1));
        break;
    case Damage::FewerEntriesClaimed:
        set_entry_count(path, static_cast<quint16>(archive.members.size() - 1));
        break;
    default:
        damage_bytes(path, archive.damage);
        break;
    }
}
