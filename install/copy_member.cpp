#include "copy_member.h"

#include "make_folder.h"
#include "qvn_error.h"
#include "temp_file.h"

#include <QDir>
#include <QFileInfo>

namespace qvn {

namespace {

QString write_error(const QString &destination, const QString &reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(destination), reason);
}

} // namespace

bool copy_member(const ZipArchive &archive, const PlannedMember &member, char *buffer, qint64 capacity,
                 const std::function<bool()> &abandon, QStringList &created_folders)
{
    if (!member.refusal.isEmpty())
        throw QvnError(member.refusal);
    // opening first refuses encrypted and unsupported members before any
    // folder or file is made for them
    ZipMemberReader reader(archive, member.index, member.name);
    make_folder(QFileInfo(member.destination).path(), created_folders);

    TempFile temp(member.destination);
    QFile &out = temp.file();
    for (;;) {
        if (abandon())
            return false;
        const qint64 n = reader.read(buffer, capacity);
        if (n == 0)
            break;
        // a short write carries no reason; the next attempt tells why
        for (qint64 done = 0; done < n;) {
            const qint64 written = out.write(buffer + done, n - done);
            if (written <= 0)
                throw QvnError(write_error(member.destination, out.errorString()));
            done += written;
        }
    }
    temp.replace_destination();
    return true;
}

} // namespace qvn
