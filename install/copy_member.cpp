#include "copy_member.h"

#include "make_folder.h"
#include "temp_file.h"
#include "write_failure.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace qvn {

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
            // QFile keeps no code, but its unbuffered write leaves the C library's
            errno = 0;
            const qint64 written = out.write(piece.data() + done, n - done);
            if (written <= 0)
                fail_write(member.destination, std::error_code(errno, std::generic_category()), out.errorString());
            done += written;
        }
    }
    temp.replace_destination();
    return true;
}

} // namespace qvn
