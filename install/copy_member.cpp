#include "copy_member.h"

#include "file_entry.h"
#include "qvn_error.h"
#include "temp_file.h"
#include "write_failure.h"
#include "write_seams.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace qvn {

namespace {

// The held folder cannot be swapped, but on POSIX systems it can be moved,
// and the temporary file with it, even out of the library: the file must
// still be in the folder it was made in, below the library's real place.
void confirm_in_place(const TempFile &temp, const HeldLibrary &library, const QString &relative_folder,
                      const PlannedMember &member)
{
    QString told = temp.final_path();
    if (write_seams().final_path)
        told = write_seams().final_path(told);
    const QString expected
        = relative_folder.isEmpty() ? library.final_path() : library.final_path() + u'/' + relative_folder;
    if (!told.isEmpty() && QFileInfo(told).path().compare(expected, file_name_case()) == 0)
        return;
    const QString folder = QDir::toNativeSeparators(QFileInfo(member.destination).path());
    throw QvnError(FailureKind::LinkOutside, member.name,
                   told.isEmpty()
                       ? QStringLiteral("%1: not written, because where %2 really is cannot be told")
                             .arg(member.name, folder)
                       : QStringLiteral("%1: not written, because %2 was moved or replaced during the copy and "
                                        "now leads to %3")
                             .arg(member.name, folder, QDir::toNativeSeparators(QFileInfo(told).path())));
}

} // namespace

bool copy_member(const PlannedMember &member, MemberData &data, const std::function<bool()> &abandon,
                 HeldLibrary &library, QStringList &created_folders, ProgressMeter *meter)
{
    // the plan resolved the links inside the library that lead inside it, so
    // the walk meets no link: one met now came after the plan, a swap
    const qsizetype slash = member.relative.lastIndexOf(u'/');
    const QString relative_folder = slash < 0 ? QString() : member.relative.left(slash);
    TempFile temp(library.folder(relative_folder, member.name, created_folders), member.relative.mid(slash + 1),
                  member.destination);
    confirm_in_place(temp, library, relative_folder, member);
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
        if (meter)
            meter->add_bytes(static_cast<std::uint64_t>(n));
    }
    if (write_seams().member_staged)
        write_seams().member_staged(member.destination);
    if (write_seams().before_rename)
        write_seams().before_rename(member.destination);
    confirm_in_place(temp, library, relative_folder, member);
    temp.replace_destination();
    return true;
}

} // namespace qvn
