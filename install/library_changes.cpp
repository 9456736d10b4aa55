#include "library_changes.h"

#include "final_path.h"
#include "folder_links.h"
#include "held_library.h"
#include "install_plan.h"
#include "machine_threads.h"
#include "member_data.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "same_content.h"
#include "system_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace qvn {

namespace {

constexpr qint64 CHUNK_SIZE = 256 * 1024;
// the comparison reads members only through libzip
const DataOffsets NO_DATA_OFFSETS;
// members a thread takes at once: neighbours in stored order share folders
constexpr std::size_t PER_RUN = 64;

QvnError cancelled()
{
    return QvnError(FailureKind::Cancelled, {}, QStringLiteral("The comparison was cancelled"));
}

// The library as the install would hold it, without making it; none when
// it does not exist yet.
std::unique_ptr<HeldLibrary> open_existing_library(const QString &library)
{
    std::error_code error;
    HeldFolder held = open_library_folder(library, error);
    if (error && failure_kind_of(error) == FailureKind::NotFound)
        return nullptr;
    const QString native = QDir::toNativeSeparators(library);
    if (error)
        throw QvnError(failure_kind_of(error), native,
                       QStringLiteral("Cannot open folder %1: %2").arg(native, system_text(error)), error);
    const QString final_path = final_path_of_handle(held.native());
    return std::make_unique<HeldLibrary>(std::move(held), final_path.isEmpty() ? library : final_path);
}

// The folders one thread reads files in, opened once while they last.
class FolderCache {
public:
    FolderCache(const HeldLibrary &library, qsizetype most_held) : m_library(library), m_most_held(most_held) {}

    std::shared_ptr<const HeldFolder> folder(const QString &relative)
    {
        const auto found = m_folders.constFind(relative);
        if (found != m_folders.cend())
            return *found;
        if (m_folders.size() >= m_most_held)
            m_folders.clear();
        return *m_folders.insert(relative, m_library.existing_folder(relative));
    }

private:
    const HeldLibrary &m_library;
    const qsizetype m_most_held;
    QHash<QString, std::shared_ptr<const HeldFolder>> m_folders;
};

// What an install would do with a member, in stored order.
enum class Verdict : std::uint8_t { None, Blocked, Added, Replaced, Unchanged };

// What one thread knows of the folder of the member it looked at last:
// members come folder by folder, so most need neither the shared table nor
// the folder cache.
struct LastFolder {
    std::optional<std::uint32_t> number;
    QString blocked;
    // once looked up: null when the folder cannot be opened
    std::optional<std::shared_ptr<const HeldFolder>> held;
};

class Comparison {
public:
    Comparison(const ZipArchive &archive, const QString &library)
        : m_archive(archive, NO_DATA_OFFSETS), m_library(library), m_plan(plan_install(archive, library)),
          m_held(open_existing_library(library)), m_links(library)
    {
    }

    // Looks at every member, and reads the files it may leave alone, on
    // the machine's threads; then lists what each list holds in stored
    // order.
    LibraryChanges run(const std::atomic<bool> *cancel)
    {
        m_cancel = cancel;
        const auto count = static_cast<std::size_t>(m_plan.size());
        std::vector<Verdict> verdicts(count, Verdict::None);
        // by run, the reasons of the members blocked in it
        std::vector<std::vector<std::pair<qsizetype, QString>>> blocked_in_run((count + PER_RUN - 1) / PER_RUN);
        const qsizetype wanted = threads_for(count, PER_RUN);
        share_runs(count, PER_RUN, wanted, [&](const std::function<std::optional<Run>()> &next) {
            // never more held open by all the threads together than one
            // install may hold
            std::optional<FolderCache> folders;
            if (m_held)
                folders.emplace(*m_held, std::max<qsizetype>(1, most_held_folders() / wanted));
            const auto buffer = std::make_unique_for_overwrite<char[]>(CHUNK_SIZE);
            LastFolder last;
            while (const std::optional<Run> run = next()) {
                for (std::size_t at = run->begin; at < run->end; ++at) {
                    if (cancel_asked())
                        return;
                    const auto position = static_cast<qsizetype>(at);
                    const PlannedPlace place = m_plan.place(m_archive.archive(), position);
                    if (last.number != place.folder_number)
                        last = {place.folder_number, folder_blocked(place.folder), std::nullopt};
                    if (QString reason = blocked(position, last.blocked); !reason.isEmpty()) {
                        blocked_in_run[run->begin / PER_RUN].emplace_back(position, std::move(reason));
                        verdicts[at] = Verdict::Blocked;
                    } else if (m_plan.writes_again(position)) {
                        continue;
                    } else if (!m_plan.replaces(position)) {
                        verdicts[at] = Verdict::Added;
                    } else if (folders && holds_content(position, place, last, *folders, buffer.get())) {
                        verdicts[at] = Verdict::Unchanged;
                    } else {
                        verdicts[at] = Verdict::Replaced;
                    }
                }
            }
        });
        if (cancel_asked())
            throw cancelled();

        const QStringList &names = m_archive.archive().names();
        const auto name_at = [&](qsizetype position) -> const QString & {
            return names.at(static_cast<qsizetype>(m_plan.index(position)));
        };
        LibraryChanges changes;
        changes.left_out = m_plan.left_out();
        for (const auto &blocked : blocked_in_run) {
            for (const auto &[position, reason] : blocked)
                changes.blocked.append({name_at(position), reason});
        }
        for (std::size_t at = 0; at < count; ++at) {
            const QString &name = name_at(static_cast<qsizetype>(at));
            switch (verdicts[at]) {
            case Verdict::Added:
                changes.added.append(name);
                break;
            case Verdict::Replaced:
                changes.replaced.append(name);
                break;
            case Verdict::Unchanged:
                changes.unchanged.append(name);
                break;
            case Verdict::None:
            case Verdict::Blocked:
                break;
            }
        }
        return changes;
    }

private:
    bool cancel_asked() const { return m_cancel && m_cancel->load(); }

    // Why writing the member would fail the install, or empty: a link
    // leading outside on its way or a file where a folder must be made
    // (`folder_blocked`, its folder's reason), a folder where the file must
    // go.
    QString blocked(qsizetype position, const QString &folder_blocked)
    {
        if (!folder_blocked.isEmpty())
            return folder_blocked;
        if (!m_plan.replaces(position))
            return {};
        if (m_plan.found(position).standing == Standing::Folder)
            return QCoreApplication::translate("Install", "%1 is a folder where the file must be written")
                .arg(QDir::toNativeSeparators(m_plan.destination(m_archive.archive(), position).second));
        return {};
    }

    // Why nothing can be written into `folder`, or empty; found once per
    // folder, whichever thread asks first.
    QString folder_blocked(const QString &folder)
    {
        std::lock_guard lock(m_folders_mutex);
        const auto known = m_folder_blocked.constFind(folder);
        if (known != m_folder_blocked.cend())
            return *known;
        const ResolvedFolder resolved = m_links.resolve(folder);
        const QString reason = resolved.outside.isEmpty() ? file_in_the_way(folder) : resolved.outside;
        m_folder_blocked.insert(folder, reason);
        return reason;
    }

    // The first existing name on the way to `folder` that is not a folder.
    QString file_in_the_way(const QString &folder) const
    {
        QString relative;
        for (const QStringView name : QStringView(folder).split(u'/', Qt::SkipEmptyParts)) {
            relative += relative.isEmpty() ? name.toString() : u'/' + name.toString();
            const QFileInfo step(joined(m_library, relative));
            if (!step.exists())
                break;
            if (!step.isDir())
                return QCoreApplication::translate("Install", "%1 is a file where the install must make a folder")
                    .arg(QDir::toNativeSeparators(step.filePath()));
        }
        return {};
    }

    // The install's own rule: a file of the member's content is left alone
    // unless an earlier member may write it too.
    bool holds_content(qsizetype position, const PlannedPlace &place, LastFolder &last, FolderCache &folders,
                       char *buffer)
    {
        if (m_plan.found(position).standing != Standing::File || m_plan.wait_through(position) >= 0)
            return false;
        if (!last.held)
            last.held = folders.folder(place.folder);
        return *last.held
            && member_content_in_place(m_archive.archive(), m_archive.libzip_turn(), m_plan, position, **last.held,
                                       place.name, buffer, CHUNK_SIZE);
    }

    SharedArchive m_archive;
    const QString m_library;
    const InstallPlan m_plan;
    std::unique_ptr<HeldLibrary> m_held;
    const std::atomic<bool> *m_cancel = nullptr;
    // the threads take turns at these
    std::mutex m_folders_mutex;
    FolderLinks m_links;
    // by folder below the library as planned
    QHash<QString, QString> m_folder_blocked;
};

} // namespace

LibraryChanges compare_with_library(const ZipArchive &archive, const QString &library,
                                    const std::atomic<bool> *cancel)
{
    if (library.isEmpty())
        throw QvnError(FailureKind::NotFound, {}, QStringLiteral("No library folder given"));
    return Comparison(archive, QDir::cleanPath(QFileInfo(library).absoluteFilePath())).run(cancel);
}

} // namespace qvn
