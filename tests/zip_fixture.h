#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// Builds test archives with libzip, which writes names ordinary zippers
// refuse: backslashes, "../x", raw CP437 bytes, empty names.
struct ZipMember {
    enum class Encoding { Guess, Cp437Raw, Utf8Flag };

    QByteArray name;
    QByteArray data = {};
    Encoding encoding = Encoding::Guess;
    std::optional<int> method = std::nullopt;  // ZIP_CM_*; deflate by default
    std::optional<QByteArray> password = std::nullopt;  // AES-256 encrypted when set
    std::optional<quint32> unix_mode = std::nullopt;     // st_mode bits, e.g. a symbolic link

    static ZipMember file(const QByteArray &name, const QByteArray &data = "x") { return {name, data}; }
};

Q_DECLARE_METATYPE(ZipMember)

// Writes the members in this order, equal names included; throws std::runtime_error on failure.
void write_zip(const QString &path, const QList<ZipMember> &members);

// Files named name/0.stl ... name/(count-1).stl, or with a fixed base name.
QList<ZipMember> many_files(const QByteArray &folder, int count);

// One member per name: a name ending in '/' is a directory entry, any other
// a small file.
QList<ZipMember> entries(const QByteArrayList &names);

// Raw edits of a written archive, for damaged archives libzip will not
// write. `index` is the member's place in the central directory; header
// fields are changed in both its local header and its central entry.
qint64 member_data_offset(const QString &path, int index);
void set_member_method(const QString &path, int index, quint16 method);
void set_member_size(const QString &path, int index, quint32 uncompressed_size);
void flip_byte(const QString &path, qint64 offset);
// Header disagreements: the local header alone gets another name (of the
// same length) or another extra-field length; the end of central directory
// record claims another number of members.
void set_local_name(const QString &path, int index, const QByteArray &name);
void set_local_extra_length(const QString &path, int index, quint16 length);
void set_entry_count(const QString &path, quint16 count);
