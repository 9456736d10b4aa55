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

bool copy_member(const PlannedMember &member, MemberData &data, const std::function<bool()> &abandon,
                 QStringList &created_folders)
{
    make_folder(QFileInfo(member.destination).path(), created_folders);

    TempFile temp(member.destination);
    QFile &out = temp.file();
    for (;;) {
        if (abandon())
            return false;
        const std::span<const char> piece = data.next();
        const auto n = static_cast<qint64>(piece.size());
        if (n == 0)
            break;
        // a short write carries no reason; the next attempt tells why
        for (qint64 done = 0; done < n;) {
            const qint64 written = out.write(piece.data() + done, n - done);
            if (written <= 0)
                throw QvnError(write_error(member.destination, out.errorString()));
            done += written;
        }
    }
    temp.replace_destination();
    return true;
}

} // namespace qvn
