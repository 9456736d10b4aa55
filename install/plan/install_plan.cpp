#include "install_plan.h"

#include "archive_layout.h"
#include "existing_files.h"
#include "file_name_rule.h"
#include "folder_links.h"
#include "long_path.h"
#include "machine_threads.h"
#include "relative_path.h"
#include "safe_relative_path.h"
#include "write_order.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace qvn {

namespace {

bool is_file_entry(const QString &normalised_name)
{
    return !normalised_name.isEmpty() && !normalised_name.endsWith(u'/');
}

} // namespace

// Makes the plan member by member, in stored order.
class PlanBuilder {
    static_assert(sizeof(InstallPlan::Member) <= 16, "a million members must cost little beside their names");

public:
    PlanBuilder(const ZipArchive &archive, const QString &library)
        : m_archive(archive), m_links(library), m_order(archive.normalised_names().size())
    {
        m_plan.m_library = library;
        m_prefix = root_prefix_path(detect_zip_root_prefix(archive));
        m_plan.m_members.reserve(static_cast<std::size_t>(archive.normalised_names().size()));
    }

    // One thread adds the members in stored order while the others look
    // at the destinations of those added already, run by run; the adding
    // thread looks too once it is done.
    InstallPlan build() &&
    {
        const auto most = static_cast<std::size_t>(m_archive.normalised_names().size());
        const qsizetype lookers = threads_for(most, PER_LOOK);
        Looked looked{std::vector<std::vector<std::pair<qsizetype, EntryFacts>>>((most + PER_LOOK - 1) / PER_LOOK),
                      std::vector<std::uint8_t>(most, 0)};
        std::atomic<bool> adding_taken = false;
        std::mutex failure_mutex;
        std::exception_ptr failure;
        const auto keep_failure = [&] {
            std::lock_guard lock(failure_mutex);
            if (!failure)
                failure = std::current_exception();
        };
        run_on_threads(lookers + 1, [&] {
            if (!adding_taken.exchange(true)) {
                try {
                    add_all();
                } catch (...) {
                    keep_failure();
                }
                publish(true);
            }
            try {
                look_at_destinations(lookers + 1, looked);
            } catch (...) {
                keep_failure();
            }
        });
        if (failure)
            std::rethrow_exception(failure);
        for (const auto &facts : looked.found) {
            for (const auto &[position, entry] : facts) {
                InstallPlan::Member &member = m_plan.m_members.at(InstallPlan::to_index(position));
                member.replaces = true;
                // an earlier member may write the file first: this one must win
                member.unchanged = looked.unchanged[InstallPlan::to_index(position)] != 0
                    && m_plan.wait_through(position) < 0;
                m_plan.m_found.emplace_back(position, entry);
            }
        }
        m_plan.m_waits.shrink_to_fit();
        m_plan.m_found.shrink_to_fit();
        return std::move(m_plan);
    }

private:
    // members looked at by one thread at once
    static constexpr std::size_t PER_LOOK = 256;

    // What the look found: by run, what stood at each destination that
    // found something; by member, whether the file held its content.
    struct Looked {
        std::vector<std::vector<std::pair<qsizetype, EntryFacts>>> found;
        std::vector<std::uint8_t> unchanged;
    };

    void add_all()
    {
        const QStringList &names = m_archive.normalised_names();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!is_file_entry(names.at(i)))
                continue;
            add(i);
            if (m_plan.m_members.size() % PER_LOOK == 0)
                publish(false);
        }
    }

    // Lets the lookers at the members added so far.
    void publish(bool all)
    {
        {
            std::lock_guard lock(m_look_mutex);
            m_published = m_plan.m_members.size();
            m_added_all = all;
        }
        m_look_ready.notify_all();
    }

    // The next run of added members to look at: a whole run while members
    // are still added, so that runs keep their places.
    std::optional<Run> next_look()
    {
        std::unique_lock lock(m_look_mutex);
        m_look_ready.wait(lock, [this] { return m_added_all || m_published >= m_next_look + PER_LOOK; });
        if (m_next_look >= m_published)
            return std::nullopt;
        const Run run{m_next_look, std::min(m_published, m_next_look + PER_LOOK)};
        m_next_look = run.end;
        return run;
    }

    // The folder a member is written into, as the adding thread may be
    // growing the table.
    InstallPlan::Folder folder_of(std::uint32_t id)
    {
        std::lock_guard lock(m_folders_mutex);
        return m_plan.m_folders.at(id);
    }

    void add(qsizetype i)
    {
        const QString &normalised = m_archive.normalised_names().at(i);
        const SafeRelativePath relative = relative_of(normalised);
        if (const auto *reason = std::get_if<LeftOutReason>(&relative)) {
            leave_out(i, *reason);
            return;
        }
        const QString &named = std::get<QString>(relative);
        const qsizetype slash = named.lastIndexOf(u'/');
        const QString file_name = named.mid(slash + 1);
        const qsizetype name_start = normalised.lastIndexOf(file_name);
        // a ZIP name is at most 65,535 bytes long, so this holds for every
        // name an archive can store
        if (name_start > std::numeric_limits<std::uint16_t>::max()) {
            leave_out(i, LeftOutReason::PathTooLong);
            return;
        }
        const QStringView folder_named = QStringView(named).left(std::max<qsizetype>(slash, 0));
        // members come folder by folder: most are in the last one's
        if (!m_last_folder || m_last_folder->named != folder_named) {
            const QString named_folder = folder_named.toString();
            const ResolvedFolder resolved = m_links.resolve(named_folder);
            m_last_folder = LastFolder{named_folder, resolved, std::nullopt};
        }
        const ResolvedFolder &folder = m_last_folder->resolved;
        const QString real = joined(folder.relative, file_name);
        const QString destination = joined(m_plan.m_library, real);
        if (folder.outside.isEmpty()) {
            if (!fits_windows_path_limit(destination)) {
                leave_out(i, LeftOutReason::PathTooLong);
                return;
            }
            if (!_is_inside_folder(destination, m_plan.m_library)) {
                leave_out(i, LeftOutReason::LeadsOutside);
                return;
            }
        }

        const qsizetype position = m_plan.size();
        InstallPlan::Member member;
        member.index = static_cast<std::uint64_t>(i);
        // a folder joins the plan with its first member written into it
        if (!m_last_folder->id)
            m_last_folder->id = folder_id(folder);
        member.folder = *m_last_folder->id;
        member.name_start = static_cast<std::uint16_t>(name_start);
        member.name_size = static_cast<std::uint8_t>(file_name.size());
        if (!folder.outside.isEmpty()) {
            refuse(position, i, folder.outside);
        } else {
            place(member, position, real);
        }
        m_plan.m_members.push_back(member);
    }

    // Looks once at what stands at each destination in a folder that
    // exists: each thread takes the next run of added members and holds its
    // own share of folders. A file of the member's size is read then, to
    // tell whether the install may leave it alone.
    void look_at_destinations(qsizetype threads, Looked &looked)
    {
        ExistingFiles existing(std::max<std::size_t>(1, std::size_t(most_held_folders() / threads)));
        // the member array does not move: it was reserved whole
        const InstallPlan::Member *const members = m_plan.m_members.data();
        std::optional<std::pair<std::uint32_t, InstallPlan::Folder>> last;
        while (const std::optional<Run> run = next_look()) {
            for (std::size_t at = run->begin; at < run->end; ++at) {
                const InstallPlan::Member &member = members[at];
                if (!last || last->first != member.folder)
                    last.emplace(member.folder, folder_of(member.folder));
                const InstallPlan::Folder &folder = last->second;
                if (!folder.exists)
                    continue;
                const QString name = InstallPlan::file_name(m_archive, member);
                LookedEntry entry = existing.look(member.folder, m_plan.m_library, folder.relative, name);
                const EntryFacts facts = entry.facts;
                if (facts.standing == Standing::Missing)
                    continue;
                looked.found[run->begin / PER_LOOK].emplace_back(static_cast<qsizetype>(at), facts);
                if (facts.standing != Standing::File)
                    continue;
                std::optional<StoredMember> stored;
                {
                    std::lock_guard turn(m_libzip_turn);
                    stored = stored_member(m_archive, member.index);
                }
                looked.unchanged[at] = stored && stored->size == facts.size
                    && existing.holds(member.folder, m_plan.m_library, folder.relative, name, std::move(entry),
                                      stored->size, stored->crc);
            }
        }
    }

    // The path below the library as the archive names it, or why the
    // member is left out. A name starting with a slash is absolute, with or
    // without the root prefix after it; a slash doubled after the root
    // prefix adds no name, as anywhere else.
    SafeRelativePath relative_of(const QString &normalised) const
    {
        // every file entry not absolute starts with the root prefix
        if (normalised.startsWith(u'/') || !normalised.startsWith(m_prefix))
            return LeftOutReason::LeadsOutside;
        QStringView rest = QStringView(normalised).mid(m_prefix.size());
        while (!m_prefix.isEmpty() && rest.startsWith(u'/'))
            rest = rest.mid(1);
        return _safe_relative_path(rest);
    }

    void leave_out(qsizetype i, LeftOutReason reason)
    {
        m_plan.m_left_out.append({m_archive.names().at(i), reason});
    }

    void refuse(qsizetype position, qsizetype i, const QString &outside)
    {
        if (m_plan.m_refused)
            return;
        const QString &name = m_archive.names().at(i);
        m_plan.m_refused = RefusedMember{
            position, Failure{FailureKind::LinkOutside, name, {}, {},
                              QStringLiteral("%1: not written, because %2").arg(name, outside)}};
    }

    // Waits for the earlier members writing the same file or in its way,
    // and tells whether an earlier one writes this very file.
    void place(InstallPlan::Member &member, qsizetype position, const QString &real)
    {
        const WriteOrder::Placement placement = m_order.add(position, real);
        if (placement.wait_through >= 0)
            m_plan.m_waits.emplace_back(position, placement.wait_through);
        if (placement.earlier_writer < 0)
            return;
        // the write order folds letter case further than the file system may
        m_same_path_keys.insert(same_file_key(
            m_plan.relative_of(m_archive, m_plan.m_members.at(InstallPlan::to_index(placement.earlier_writer)))));
        const QString key = same_file_key(real);
        member.writes_again = m_same_path_keys.contains(key);
        m_same_path_keys.insert(key);
    }

    std::uint32_t folder_id(const ResolvedFolder &folder)
    {
        const auto found = m_folder_ids.constFind(folder.relative);
        const std::uint32_t id = found != m_folder_ids.cend()
            ? *found
            : *m_folder_ids.insert(folder.relative, static_cast<std::uint32_t>(m_plan.m_folders.size()));
        if (id == m_plan.m_folders.size()) {
            std::lock_guard lock(m_folders_mutex);
            m_plan.m_folders.push_back({folder.relative, folder.exists && folder.outside.isEmpty()});
        }
        return id;
    }

    const ZipArchive &m_archive;
    InstallPlan m_plan;
    QString m_prefix;
    FolderLinks m_links;
    WriteOrder m_order;
    // by real path below the library: the folders of the plan
    QHash<QString, std::uint32_t> m_folder_ids;
    // the folder of the member added last, as the archive names it
    struct LastFolder {
        QString named;
        ResolvedFolder resolved;
        std::optional<std::uint32_t> id;
    };
    std::optional<LastFolder> m_last_folder;
    // by the file system's rule, the real paths of the members whose path
    // the write order met before
    QSet<QString> m_same_path_keys;

    // between the adding thread and the lookers: how many members are
    // added, whether all are, and where the next run to look at begins
    std::mutex m_look_mutex;
    std::condition_variable m_look_ready;
    std::size_t m_published = 0;
    bool m_added_all = false;
    std::size_t m_next_look = 0;
    // the folder table, as the adding thread grows it
    std::mutex m_folders_mutex;
    // the lookers' turn at libzip
    std::mutex m_libzip_turn;
};

InstallPlan plan_install(const ZipArchive &archive, const QString &library)
{
    return PlanBuilder(archive, library).build();
}

PlannedPlace InstallPlan::place(const ZipArchive &archive, qsizetype position) const
{
    const Member &member = m_members.at(to_index(position));
    return {member.folder, m_folders.at(member.folder).relative, file_name(archive, member)};
}

QString InstallPlan::file_name(const ZipArchive &archive, const Member &member)
{
    return archive.normalised_names().at(static_cast<qsizetype>(member.index)).mid(member.name_start, member.name_size);
}

QString InstallPlan::relative_of(const ZipArchive &archive, const Member &member) const
{
    return joined(m_folders.at(member.folder).relative, file_name(archive, member));
}

std::pair<QString, QString> InstallPlan::destination(const ZipArchive &archive, qsizetype position) const
{
    QString relative = relative_of(archive, m_members.at(to_index(position)));
    QString absolute = joined(m_library, relative);
    return {std::move(relative), std::move(absolute)};
}

PlannedMember InstallPlan::member(const ZipArchive &archive, qsizetype position) const
{
    const std::uint64_t index = m_members.at(to_index(position)).index;
    auto [relative, absolute] = destination(archive, position);
    return {index, archive.names().at(static_cast<qsizetype>(index)), std::move(relative), std::move(absolute)};
}

qsizetype InstallPlan::wait_through(qsizetype position) const
{
    const auto found = std::lower_bound(m_waits.cbegin(), m_waits.cend(), position,
                                        [](const auto &wait, qsizetype p) { return wait.first < p; });
    return found != m_waits.cend() && found->first == position ? found->second : -1;
}

EntryFacts InstallPlan::found(qsizetype position) const
{
    const auto found = std::lower_bound(m_found.cbegin(), m_found.cend(), position,
                                        [](const auto &entry, qsizetype p) { return entry.first < p; });
    return found != m_found.cend() && found->first == position ? found->second : EntryFacts{};
}

QStringList InstallPlan::written_folders() const
{
    QStringList folders;
    folders.reserve(static_cast<qsizetype>(m_folders.size()));
    for (const Folder &folder : m_folders)
        folders.append(folder.relative);
    return folders;
}

QStringList InstallPlan::missing_folders() const
{
    QSet<QString> known;
    for (const Folder &folder : m_folders) {
        if (folder.exists)
            known.insert(folder.relative);
    }
    QStringList missing;
    for (const Folder &folder : m_folders) {
        QStringList chain;
        for (QString relative = folder.relative; !relative.isEmpty() && !known.contains(relative);
             relative = relative.left(std::max<qsizetype>(relative.lastIndexOf(u'/'), 0))) {
            known.insert(relative);
            if (QFileInfo(joined(m_library, relative)).isDir())
                break;
            chain.prepend(relative);
        }
        missing.append(chain);
    }
    return missing;
}

QStringList InstallPlan::existing_folders() const
{
    QStringList folders;
    for (const Folder &folder : m_folders) {
        if (folder.exists)
            folders.append(folder.relative);
    }
    return folders;
}

} // namespace qvn
