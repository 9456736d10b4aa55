#include "stage_member.h"

#include "install_hooks.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "temp_file.h"
#include "write_failure.h"

#include <cerrno>
#include <system_error>

namespace qvn {

bool stage_member(const PlannedMember &member, const QString &staged_name, MemberData &data,
                  const std::function<bool()> &abandon, HeldLibrary &library, ProgressMeter *meter,
                  FileIdentity &staged)
{
    // the plan resolved the links inside the library that lead inside it, so
    // the walk meets no link: one met now came after the plan, a swap; the
    // folder is found in its place before anything is written into it
    TempFile temp(library.folder(parent_of(member.relative), member.name), staged_name, member.destination);
    for (;;) {
        if (abandon())
            return false;
        const std::span<const char> piece = data.next();
        if (library.hooks().write_error) {
            if (const std::error_code error = library.hooks().write_error(member.destination))
                fail_write(member.destination, error);
        }
        const auto n = static_cast<qint64>(piece.size());
        if (n == 0)
            break;
        // a short write carries no reason; the next attempt tells why
        for (qint64 done = 0; done < n;) {
            errno = 0;
            const qint64 written = temp.write(piece.data() + done, n - done);
            if (written <= 0)
                fail_write(member.destination, std::error_code(errno, std::generic_category()));
            done += written;
        }
        if (meter)
            meter->add_bytes(static_cast<std::uint64_t>(n));
    }
    staged = temp.keep();
    if (library.hooks().member_staged)
        library.hooks().member_staged(member.destination);
    return true;
}

} // namespace qvn
