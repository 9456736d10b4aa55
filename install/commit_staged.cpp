#include "commit_staged.h"

#include "confirm_in_place.h"
#include "final_path.h"
#include "journal.h"
#include "qvn_error.h"
#include "system_failure.h"
#include "write_failure.h"
#include "write_seams.h"

#include <QDir>

#include <memory>

namespace qvn {

namespace {

std::pair<QString, QString> split_folder(const QString &relative)
{
    const qsizetype slash = relative.lastIndexOf(u'/');
    return {slash < 0 ? QString() : relative.left(slash), relative.mid(slash + 1)};
}

[[noreturn]] void fail_commit(const QString &destination, const std::error_code &error)
{
    if (failure_kind_of(error) == FailureKind::ReadOnlyFile) {
        const QString native = QDir::toNativeSeparators(destination);
        throw QvnError(FailureKind::ReadOnlyFile, native,
                       QStringLiteral("Cannot write %1: the existing file is read-only").arg(native), error);
    }
    fail_write(destination, error);
}

} // namespace

std::vector<qsizetype> commit_staged(const ZipArchive &archive, const InstallPlan &plan,
                                     const std::vector<std::uint8_t> &unchanged, HeldLibrary &library,
                                     const QString &id)
{
    std::vector<qsizetype> moved_aside;
    QString held_relative;
    std::shared_ptr<const HeldFolder> held;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (unchanged.at(static_cast<std::size_t>(position)))
            continue;
        const PlannedMember member = plan.member(archive, position);
        const auto [relative_folder, name] = split_folder(member.relative);
        if (!held || relative_folder != held_relative) {
            held = library.folder(relative_folder, member.name);
            held_relative = relative_folder;
        }
        if (write_seams().before_rename)
            write_seams().before_rename(member.destination);
        const QString staged = staged_name(id, position);
        confirm_in_place(final_path_of_handle(held->native()) + u'/' + staged, library, relative_folder, member);
        // where nothing stood when planning, a file that came since is
        // not replaced: the move below refuses it
        std::error_code error;
        if (plan.replaces(position) || plan.writes_again(position)) {
            error = move_inside(*held, name, aside_name(id, position));
            if (!error)
                moved_aside.push_back(position);
            else if (failure_kind_of(error) != FailureKind::NotFound)
                fail_commit(member.destination, error);
        }
        error = move_inside(*held, staged, name);
        if (error)
            fail_commit(member.destination, error);
    }
    return moved_aside;
}

bool delete_moved_aside(const ZipArchive &archive, const InstallPlan &plan, const std::vector<qsizetype> &positions,
                        HeldLibrary &library, const QString &id)
{
    bool all = true;
    QString held_relative;
    std::shared_ptr<const HeldFolder> held;
    for (const qsizetype position : positions) {
        const QString relative_folder = split_folder(plan.destination(archive, position).first).first;
        if (!held || relative_folder != held_relative) {
            held = library.existing_folder(relative_folder);
            held_relative = relative_folder;
        }
        all = held && !delete_inside(*held, aside_name(id, position)) && all;
    }
    return all;
}

} // namespace qvn
