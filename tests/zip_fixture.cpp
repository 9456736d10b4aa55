#include "zip_fixture.h"

#include <QFile>
#include <QSet>

#include <zip.h>

#include <stdexcept>

namespace {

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
    file.seek(0);
    file.write(bytes);
}

} // namespace

void write_zip(const QString &path, const QList<ZipMember> &members)
{
    QFile::remove(path);
    if (members.isEmpty()) {
        // libzip deletes an archive left without members: write the bare
        // end-of-central-directory record
        QFile file(path);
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
            if (stand_in.size() != name.size())
                throw std::runtime_error("name too short to be stored twice");
            stand_ins.append({stand_in, name});
            name = stand_in;
        }
        seen.insert(name);
        // libzip copies the buffer only when the archive is closed, so keep
        // it alive with the archive: a source that frees its own copy
        void *copy = malloc(std::max<qsizetype>(member.data.size(), 1));
        memcpy(copy, member.data.constData(), member.data.size());
        zip_source_t *source = zip_source_buffer(archive, copy, member.data.size(), 1);
        zip_flags_t flags = ZIP_FL_ENC_GUESS;
        if (member.encoding == ZipMember::Encoding::Cp437Raw)
            flags = ZIP_FL_ENC_CP437;
        else if (member.encoding == ZipMember::Encoding::Utf8Flag)
            flags = ZIP_FL_ENC_UTF_8;
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, flags);
        if (index < 0) {
            zip_source_free(source);
            const std::string text = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add test member: " + text);
        }
        if (member.method)
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), *member.method, 0);
    }
    if (zip_close(archive) != 0) {
        const std::string text = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write test archive: " + text);
    }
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
