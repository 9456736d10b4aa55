#include "commit_staged.h"

#include "confirm_in_place.h"
#include "install_hooks.h"
#include "journal.h"
#include "machine_threads.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "system_failure.h"
#include "write_failure.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qvn {

namespace {

[[noreturn]] void fail_commit(const QString &destination, const std::error_code &error)
{
    if (failure_kind_of(error) == FailureKind::ReadOnlyFile) {
        const QString native = QDir::toNativeSeparators(destination);
        throw QvnError(FailureKind::ReadOnlyFile, native,
                       QStringLiteral("Cannot write %1: the existing file is read-only").arg(native), error);
    }
    fail_write(destination, error);
}

// Another program put another file at the destination since the journal
// recorded the one there: it is not this install's to move aside.
[[noreturn]] void refuse_changed(const QString &destination, const std::error_code &error)
{
    const QString native = QDir::toNativeSeparators(destination);
    throw QvnError(FailureKind::InUse, native,
                   QStringLiteral("Cannot write %1: another program replaced it while the install ran").arg(native),
                   error);
}

} // namespace

namespace {

// Puts the entries [run.begin, run.end), all of one folder, in place; adds
// the indices whose file was moved aside to `moved_aside`.
void commit_folder(const ZipArchive &archive, const InstallPlan &plan, const JournalEntries &entries, Run run,
                   HeldLibrary &library, const QString &id, std::vector<std::size_t> &moved_aside)
{
    // the folder of the entries being put in place, found in its place
    // before their first rename and after their last, so that a folder
    // moved meanwhile fails the commit; two spellings of one folder's name
    // each hold it
    QString held_relative;
    QString last_member;
    std::shared_ptr<const HeldFolder> held;
    for (std::size_t index = run.begin; index < run.end; ++index) {
        const JournalEntry entry = entries.at(index);
        const PlannedMember member = plan.member(archive, entry.position);
        const QString relative_folder = parent_of(member.relative);
        const QString name = name_of(member.relative);
        if (library.hooks().before_rename)
            library.hooks().before_rename(member.destination);
        if (!held || relative_folder != held_relative) {
            if (held)
                confirm_in_place(*held, library, held_relative, last_member);
            held = library.folder(relative_folder, member.name);
            held_relative = relative_folder;
            confirm_in_place(*held, library, relative_folder, member.name);
        }
        last_member = member.name;
        std::error_code error;
        // a file recorded as standing there and gone since leaves the name
        // free; where none stood, a file that came since is refused by the
        // move of the staged file, which never replaces
        if (entry.replaced) {
            error = move_proven_inside(*held, name, *entry.replaced, aside_name(id, entry.position), false);
            if (!error)
                moved_aside.push_back(index);
            else if (error == std::errc::file_exists)
                refuse_changed(member.destination, error);
            else if (failure_kind_of(error) != FailureKind::NotFound)
                fail_commit(member.destination, error);
        }
        error = move_proven_inside(*held, staged_name(id, entry.position), entry.staged, name, false);
        if (error)
            fail_commit(member.destination, error);
    }
    if (held)
        confirm_in_place(*held, library, held_relative, last_member);
}

} // namespace

std::vector<std::size_t> commit_staged(const ZipArchive &archive, const InstallPlan &plan,
                                       const JournalEntries &entries, const std::vector<std::size_t> &folder_ends,
                                       HeldLibrary &library, const QString &id)
{
    std::vector<std::size_t> moved_aside;
    if (entries.count < SHARED_COMMIT_FROM || folder_ends.size() < 2) {
        commit_folder(archive, plan, entries, Run{0, entries.count}, library, id, moved_aside);
        return moved_aside;
    }
    // the renames of one folder take only that folder's lock in the file
    // system, so folders are put in place side by side, each by one thread
    // in the journal's order; the undo goes by what stands where, not by
    // the order things were put
    std::mutex moved_mutex;
    const qsizetype threads = threads_for(folder_ends.size(), 1);
    share_runs(folder_ends.size(), 1, threads, [&](const std::function<std::optional<Run>()> &next) {
        std::vector<std::size_t> moved;
        while (const std::optional<Run> folder = next()) {
            const std::size_t begin = folder->begin == 0 ? 0 : folder_ends.at(folder->begin - 1);
            commit_folder(archive, plan, entries, Run{begin, folder_ends.at(folder->begin)}, library, id, moved);
        }
        std::lock_guard lock(moved_mutex);
        moved_aside.insert(moved_aside.end(), moved.begin(), moved.end());
    });
    std::ranges::sort(moved_aside);
    return moved_aside;
}

bool delete_moved_aside(const JournalEntries &entries, const std::vector<std::size_t> &indices,
                        HeldLibrary &library, const QString &id)
{
    bool all = true;
    QString held_relative;
    std::shared_ptr<const HeldFolder> held;
    for (const std::size_t index : indices) {
        const JournalEntry entry = entries.at(index);
        const QString relative_folder = parent_of(entries.place(entry));
        if (!held || relative_folder != held_relative) {
            // the folder the commit moved the file aside in, wherever it
            // was moved since: the file is this install's to delete
            held = library.held_or_existing_folder(relative_folder);
            held_relative = relative_folder;
        }
        all = held && !delete_proven_inside(*held, aside_name(id, entry.position), *entry.replaced) && all;
    }
    return all;
}

} // namespace qvn
