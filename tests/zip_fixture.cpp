#include "zip_fixture.h"

#include <QFile>

#include <zip.h>

#include <stdexcept>

void write_zip(const QString &path, const QList<ZipMember> &members)
{
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("cannot create test archive");
    for (const ZipMember &member : members) {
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
        const zip_int64_t index = zip_file_add(archive, member.name.constData(), source, flags);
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
}

QList<ZipMember> many_files(const QByteArray &folder, int count)
{
    QList<ZipMember> members;
    members.reserve(count);
    for (int i = 0; i < count; ++i)
        members.append(ZipMember::file(folder + '/' + QByteArray::number(i) + ".stl"));
    return members;
}
