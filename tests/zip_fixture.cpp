/*
 * Writes test archives with libzip and then, where libzip would refuse the result, edits the
 * finished file byte by byte. write_zip does the first part and uses restore_names for repeated
 * names. The raw edits read the whole file, find their member through headers_of, change fields at
 * fixed offsets of the ZIP headers and write the file back. They therefore need an archive that
 * write_zip has already closed, and failures surface as std::runtime_error.
 */
#include "zip_fixture.h"

#include <QFile>
#include <QSet>

#include <zip.h>

#include <stdexcept>

namespace {

// Swaps names of equal length, so the offsets stored in the headers stay right and the file keeps
// its size.
void restore_names(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &stand_ins)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("cannot reopen test archive");
    QByteArray bytes = file.readAll();
    for (const auto &[stand_in, name] : stand_ins) {
        // once in the local header, once in the central directory
        if (bytes.count(stand_in) != 2)
            throw std::runtime_error("stand-in name is not unique in the archive");
        bytes.replace(stand_in, name);
    }
    // Reading left the position at the end of the file; without this the archive would be appended
    // to itself.
    file.seek(0);
    file.write(bytes);
}

QByteArray read_all(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test archive");
    return file.readAll();
}

void write_all(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot rewrite test archive");
}

// Reads a little-endian field of up to four bytes, starting from its highest byte: 34 12 with
// width 2 gives 0x12, then 0x1234. A field outside the file throws, which also stops a walk led
// astray by a bad length.
quint32 read_le(const QByteArray &bytes, qint64 at, int width)
{
    if (at < 0 || at + width > bytes.size())
        throw std::runtime_error("test archive field out of range");
    quint32 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// The reverse of read_le: 0x1234 with width 2 is stored as 34 12, and bits beyond the width are
// dropped.
void write_le(QByteArray &bytes, qint64 at, int width, quint32 value)
{
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes[at + i] = static_cast<char>(value & 0xff);
}

// Both are offsets from the start of the file.
struct Headers {
    qint64 central = 0;
    qint64 local = 0;
};

// The member's central entry and local header, found through the end of
// central directory record (archives written here carry no comment).
Headers headers_of(const QByteArray &bytes, int index)
{
    const qint64 end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        throw std::runtime_error("no end of central directory in test archive");
    // Offset 16 of the end record holds where the central directory starts.
    qint64 entry = read_le(bytes, end + 16, 4);
    // Entries have no fixed size: 46 bytes, then name, extra field and comment. For
    // "implant/a.stl" without the latter two the step is 46 + 13 = 59.
    for (int i = 0; i < index; ++i)
        entry += 46 + read_le(bytes, entry + 28, 2) + read_le(bytes, entry + 30, 2) + read_le(bytes, entry + 32, 2);
    return {entry, static_cast<qint64>(read_le(bytes, entry + 42, 4))};
}

} // namespace

void write_zip(const QString &path, const QList<ZipMember> &members)
{
    QFile::remove(path);
    if (members.isEmpty()) {
        // libzip deletes an archive left without members: write the bare
        // end-of-central-directory record
        QFile file(path);
        // The record is 22 bytes long: the signature and 18 zero bytes for its counts, sizes,
        // offset and comment length.
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')) != 22)
            throw std::runtime_error("cannot create empty test archive");
        return;
    }
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create test archive");
    // libzip refuses a second member of the same name: add it under a
    // stand-in of the same length and put the real name back afterwards
    QSet<QByteArray> seen;
    QList<std::pair<QByteArray, QByteArray>> stand_ins;
    for (const ZipMember &member : members) {
        QByteArray name = member.name;
        if (seen.contains(name)) {
            QByteArray stand_in = QByteArray::number(stand_ins.size()).rightJustified(name.size(), '~');
            // Padding does not shorten, so a number longer than the name, or a repeated empty
            // name, ends here.
            if (stand_in.size() != name.size())
                throw std::runtime_error("name too short to be stored twice");
            stand_ins.append({stand_in, name});
            name = stand_in;
        }
        seen.insert(name);
        // libzip copies the buffer only when the archive is closed, so keep
        // it alive with the archive: a source that frees its own copy. An
        // empty buffer is never taken over by libzip, so none is made.
        void *copy = nullptr;
        if (!member.data.isEmpty()) {
            copy = malloc(member.data.size());
            memcpy(copy, member.data.constData(), member.data.size());
        }
        // The last argument hands the buffer to libzip, which frees it together with the source.
        zip_source_t *source = zip_source_buffer(archive, copy, member.data.size(), 1);
        zip_flags_t flags = ZIP_FL_ENC_GUESS;
        if (member.encoding == ZipMember::Encoding::Cp437Raw)
            flags = ZIP_FL_ENC_CP437;
        else if (member.encoding == ZipMember::Encoding::Utf8Flag)
            flags = ZIP_FL_ENC_UTF_8;
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, flags);
        if (index < 0) {
            // The archive takes over the source only when adding succeeds; after a failure it is
            // still ours to free.
            zip_source_free(source);
            // The text belongs to the archive, so it is copied before the archive is discarded.
            const std::string text = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add test member: " + text);
        }
        if (member.method)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), *member.method, 0);
        if (member.password
            && zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256,
                                       member.password->constData()) != 0) {
            const std::string text = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot encrypt test member: " + text);
        }
        // With the Unix system code, the mode sits in the upper 16 bits: a symbolic link of mode
        // 0120777 is stored as 0xA1FF0000.
        if (member.unix_mode)
            zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             *member.unix_mode << 16);
    }
    // libzip writes the file here, and a failed close leaves the archive open, so it must still be
    // discarded.
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write test archive: " + text);
    }
    // Has to follow the close, as there are no bytes on disk to edit before it.
    if (!stand_ins.isEmpty())
        restore_names(path, stand_ins);
}

QList<ZipMember> many_files(const QByteArray &folder, int count)
{
    QList<ZipMember> members;
    members.reserve(count);
    for (int i = 0; i < count; ++i)
        members.append(ZipMember::file(folder + '/' + QByteArray::number(i) + ".stl"));
    return members;
}

// The lengths come from the local header because its extra field may differ from the central one.
// A 13-byte name without extra field puts the data 30 + 13 = 43 bytes after the header's start.
qint64 member_data_offset(const QString &path, int index)
{
    const QByteArray bytes = read_all(path);
    const Headers at = headers_of(bytes, index);
    return at.local + 30 + read_le(bytes, at.local + 26, 2) + read_le(bytes, at.local + 28, 2);
}

// Changes the declared method alone; the stored data stay as they were compressed.
void set_member_method(const QString &path, int index, quint16 method)
{
    QByteArray bytes = read_all(path);
    const Headers at = headers_of(bytes, index);
    write_le(bytes, at.central + 10, 2, method);
    write_le(bytes, at.local + 8, 2, method);
    write_all(path, bytes);
}

// The compressed size and the data are left alone, so the declared size can disagree with what
// unpacking yields.
void set_member_size(const QString &path, int index, quint32 uncompressed_size)
{
    QByteArray bytes = read_all(path);
    const Headers at = headers_of(bytes, index);
    write_le(bytes, at.central + 24, 4, uncompressed_size);
    write_le(bytes, at.local + 22, 4, uncompressed_size);
    write_all(path, bytes);
}

// Inverts all eight bits, 0x78 becoming 0x87, so the byte is sure to change and a second call
// restores it.
void flip_byte(const QString &path, qint64 offset)
{
    QByteArray bytes = read_all(path);
    if (offset < 0 || offset >= bytes.size())
        throw std::runtime_error("byte to flip lies outside the test archive");
    bytes[offset] = static_cast<char>(~bytes[offset]);
    write_all(path, bytes);
}

void set_local_name(const QString &path, int index, const QByteArray &name)
{
    QByteArray bytes = read_all(path);
    const Headers at = headers_of(bytes, index);
    // Another length would shift the data and the headers after it away from their recorded
    // offsets.
    if (read_le(bytes, at.local + 26, 2) != static_cast<quint32>(name.size()))
        throw std::runtime_error("a local name must keep the length of the stored one");
    bytes.replace(at.local + 30, name.size(), name);
    write_all(path, bytes);
}

// No bytes are inserted or removed, so a later member_data_offset for this member follows the
// changed length.
void set_local_extra_length(const QString &path, int index, quint16 length)
{
    QByteArray bytes = read_all(path);
    write_le(bytes, headers_of(bytes, index).local + 28, 2, length);
    write_all(path, bytes);
}

// The directory keeps its entries; just the claimed number changes.
void set_entry_count(const QString &path, quint16 count)
{
    QByteArray bytes = read_all(path);
    const qint64 end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        throw std::runtime_error("no end of central directory in test archive");
    // the count on this disk and the total
    write_le(bytes, end + 8, 2, count);
    write_le(bytes, end + 10, 2, count);
    write_all(path, bytes);
}

QList<ZipMember> entries(const QByteArrayList &names)
{
    QList<ZipMember> members;
    for (const QByteArray &name : names)
        members.append(name.endsWith('/') ? ZipMember{name, {}} : ZipMember::file(name));
    return members;
}
