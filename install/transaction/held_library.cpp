/*
 * Opens the folders of a library name by name, each from its parent's handle, and caches those
 * opened for writing by their relative path. folder() fills the cache under m_mutex and confirms a
 * folder's place before handing it out, while existing_folder() uses neither cache nor mutex, so
 * the cleanup threads can call it side by side. Handles are shared pointers: a folder dropped from
 * the cache stays open while a caller uses it. remove_staged_files() must come before
 * remove_empty_folders(), which empties the cache it goes by.
 */
#include "held_library.h"

#include "confirm_in_place.h"
#include "file_entry.h"
#include "final_path.h"
#include "machine_threads.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "system_failure.h"
#include "temp_names.h"

#include <QDir>

#include <algorithm>
#include <system_error>

namespace qvn {

namespace {

// `text` takes the folder as %1 and the system's reason as %2.
[[noreturn]] void fail_folder(const QString &text, const QString &folder, const std::error_code &reason)
{
    const QString native = QDir::toNativeSeparators(folder);
    throw QvnError(failure_kind_of(reason), native, text.arg(native, system_text(reason)), reason);
}

[[noreturn]] void refuse_link(const QString &member, const QString &link)
{
    throw QvnError(FailureKind::LinkOutside, member,
                   QStringLiteral("%1: not written, because %2 became a link or junction during the copy, which is "
                                  "never written through")
                       .arg(member, QDir::toNativeSeparators(link)));
}

// Makes the folder only when opening it failed because it is missing; any other error is reported
// as it came. If mkpath fails, the first open's error is the one thrown.
HeldFolder open_or_make_library(const QString &library)
{
    std::error_code error;
    HeldFolder held = open_library_folder(library, error);
    if (error && failure_kind_of(error) == FailureKind::NotFound && QDir().mkpath(library))
        held = open_library_folder(library, error);
    if (error)
        fail_folder(QStringLiteral("Cannot open folder %1: %2"), library, error);
    return held;
}

// Gives m_hooks a target from the start, so hooks() needs no null check.
const InstallHooks NO_HOOKS;

} // namespace

HeldLibrary::HeldLibrary(const QString &library)
    : m_path(library), m_hooks(&NO_HOOKS), m_library(std::make_shared<HeldFolder>(open_or_make_library(library)))
{
    m_final_path = final_path_of_handle(m_library->native());
    // Every later place check compares with this path, so a library whose real place is unknown is
    // refused at once.
    if (m_final_path.isEmpty())
        throw QvnError(FailureKind::Unexpected, QDir::toNativeSeparators(library),
                       QStringLiteral("Cannot tell where the folder %1 really is")
                           .arg(QDir::toNativeSeparators(library)));
}

HeldLibrary::HeldLibrary(HeldFolder &&library, const QString &final_path)
    : m_path(final_path), m_final_path(final_path), m_hooks(&NO_HOOKS), m_library(std::make_shared<HeldFolder>(std::move(library)))
{
}

// Walks up from `relative` to the deepest cached folder, then opens or makes each name below it
// and caches it. The mutex is held throughout, so two threads asking for the same new folder do
// not both open it.
std::shared_ptr<const HeldFolder> HeldLibrary::folder(const QString &relative, const QString &member)
{
    std::lock_guard lock(m_mutex);
    // the deepest folder held already, then each one below it
    QString reached = relative;
    Held *held = nullptr;
    while (!reached.isEmpty()) {
        const auto found = m_folders.find(reached);
        if (found != m_folders.end()) {
            held = &*found;
            break;
        }
        reached = parent_of(reached);
    }
    // For "a/b/c" with "a" held this leaves "b" and "c", the 1 skipping the slash. When the whole
    // path is held no name is left, and the loop below does nothing.
    const QList<QStringView> names
        = QStringView(relative).mid(reached.isEmpty() ? 0 : reached.size() + 1).split(u'/', Qt::SkipEmptyParts);
    if (!held && names.isEmpty()) {
        if (!m_library_confirmed)
            confirm_in_place(*m_library, *this, QString(), member);
        m_library_confirmed = true;
        return m_library;
    }
    // A copy of the shared pointer, so the parent stays open even when the cache is cleared below.
    std::shared_ptr<const HeldFolder> parent = held ? held->folder : m_library;
    // each name is opened below, and `held` then points at the last one
    // past the bound the cache starts again, so an archive of very many
    // folders never holds more open than the process may
    if (!names.isEmpty() && m_folders.size() >= most_held_folders())
        m_folders.clear();
    for (const QStringView name : names) {
        reached = reached.isEmpty() ? name.toString() : reached + u'/' + name.toString();
        std::error_code error;
        FolderInside inside = open_folder_inside(*parent, name.toString(), true, error);
        if (inside.link)
            refuse_link(member, m_path + u'/' + reached);
        if (error)
            fail_folder(QStringLiteral("Cannot create folder %1: %2"), m_path + u'/' + relative, error);
        parent = std::make_shared<const HeldFolder>(std::move(inside.folder));
        // The pointer is taken anew after each insert, since inserting may move the hash's
        // entries. An ancestor opened on the way stays unconfirmed until it is asked for itself.
        held = &*m_folders.insert(reached, Held{parent, false});
    }
    // once per folder opened, not per file: the commit looks again
    if (!held->confirmed)
        confirm_in_place(*held->folder, *this, relative, member);
    // Reached only when the check passed: after a throw the entry stays unconfirmed, and the next
    // request checks it again.
    held->confirmed = true;
    return held->folder;
}

std::shared_ptr<const HeldFolder> HeldLibrary::held_or_existing_folder(const QString &relative)
{
    if (relative.isEmpty())
        return m_library;
    {
        // The lock covers the lookup alone; existing_folder() then opens folders without holding
        // up other threads.
        std::lock_guard lock(m_mutex);
        if (const auto found = m_folders.constFind(relative); found != m_folders.cend())
            return found->folder;
    }
    return existing_folder(relative);
}

// Each step lets go of the parent once the child is open, and nothing is cached. An empty path
// gives the library itself.
std::shared_ptr<const HeldFolder> HeldLibrary::existing_folder(const QString &relative) const
{
    std::shared_ptr<const HeldFolder> held = m_library;
    for (const QStringView name : QStringView(relative).split(u'/', Qt::SkipEmptyParts)) {
        std::error_code error;
        FolderInside inside = open_folder_inside(*held, name.toString(), false, error);
        if (error || inside.link)
            return nullptr;
        held = std::make_shared<const HeldFolder>(std::move(inside.folder));
    }
    return held;
}

void HeldLibrary::remove_stale_temp_files(const QStringList &folders)
{
    // 40 folders go out as runs of 16, 16 and 8, to at most three threads.
    constexpr std::size_t PER_RUN = 16;
    const auto count = static_cast<std::size_t>(folders.size());
    share_runs(count, PER_RUN, threads_for(count, PER_RUN), [&](const std::function<std::optional<Run>()> &next) {
        while (const std::optional<Run> run = next()) {
            for (std::size_t at = run->begin; at < run->end; ++at) {
                // opened one name at a time from the library: a link on the
                // way leaves the folder alone
                const std::shared_ptr<const HeldFolder> held = existing_folder(folders.at(qsizetype(at)));
                if (!held)
                    continue;
                // The prefix only narrows the listing; is_temp_name() decides on the whole name.
                for (const QString &name : names_inside(*held, TEMP_NAME_PREFIX)) {
                    if (is_temp_name(name))
                        remove_unless_held(*held, name);
                }
            }
        }
    });
}

void HeldLibrary::remove_staged_files(const QString &id)
{
    std::lock_guard lock(m_mutex);
    // With the id in the prefix, temporary files of other installs in the same folders are left
    // alone.
    const QString prefix = TEMP_NAME_PREFIX + id + u'-';
    // The library has no entry in m_folders, so it is listed separately.
    QList<std::shared_ptr<const HeldFolder>> held{m_library};
    for (const Held &folder : std::as_const(m_folders))
        held.append(folder.folder);
    for (const std::shared_ptr<const HeldFolder> &folder : held) {
        for (const QString &name : names_inside(*folder, prefix)) {
            if (name.endsWith(TEMP_NAME_SUFFIX))
                delete_inside(*folder, name);
        }
    }
}

void HeldLibrary::remove_empty_folders(QStringList made)
{
    {
        // a held folder cannot be removed on Windows
        std::lock_guard lock(m_mutex);
        m_folders.clear();
    }
    // a folder's path is longer than any of its ancestors'
    std::sort(made.begin(), made.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // "a/b/c" comes before "a/b", so a parent that held only empty folders is itself empty by its
    // turn.
    for (const QString &relative : made) {
        // Opened afresh for each folder, so one whose parent is gone or lies behind a link is
        // skipped.
        const std::shared_ptr<const HeldFolder> parent = existing_folder(parent_of(relative));
        if (parent)
            remove_folder_if_empty(*parent, name_of(relative));
    }
}

} // namespace qvn
