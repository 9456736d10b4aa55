#include "library_changes.h"

#include "folder_links.h"
#include "install_plan.h"
#include "machine_threads.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "system_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace qvn {

namespace {

// A library that exists but cannot be opened cannot be compared with; one
// that does not exist yet gets every file new.
void check_library_opens(const QString &library)
{
    std::error_code error;
    const HeldFolder held = open_library_folder(library, error);
    if (!error || failure_kind_of(error) == FailureKind::NotFound)
        return;
    const QString native = QDir::toNativeSeparators(library);
    throw QvnError(failure_kind_of(error), native,
                   QStringLiteral("Cannot open folder %1: %2").arg(native, system_text(error)), error);
}

// members a thread takes at once: neighbours in stored order share folders
constexpr std::size_t PER_RUN = 64;

QvnError cancelled()
{
    return QvnError(FailureKind::Cancelled, {}, QStringLiteral("The comparison was cancelled"));
}

// What an install would do with a member, in stored order.
enum class Verdict : std::uint8_t { None, Blocked, Added, Replaced, Unchanged };

// What one thread knows of the folder of the member it looked at last:
// members come folder by folder, so most need not take a turn at the
// shared table.
struct LastFolder {
    std::optional<std::uint32_t> number;
    QString blocked;
};

class Comparison {
public:
    Comparison(const ZipArchive &archive, const QString &library)
        : m_archive(archive), m_library(library), m_plan(plan_install(archive, library)), m_links(library)
    {
    }

    // Looks at every member on the machine's threads; then lists what each
    // list holds in stored order.
    LibraryChanges run(const std::atomic<bool> *cancel)
    {
        m_cancel = cancel;
        const auto count = static_cast<std::size_t>(m_plan.size());
        std::vector<Verdict> verdicts(count, Verdict::None);
        // by run, the reasons of the members blocked in it
        std::vector<std::vector<std::pair<qsizetype, QString>>> blocked_in_run((count + PER_RUN - 1) / PER_RUN);
        const qsizetype wanted = threads_for(count, PER_RUN);
        share_runs(count, PER_RUN, wanted, [&](const std::function<std::optional<Run>()> &next) {
            LastFolder last;
            while (const std::optional<Run> run = next()) {
                for (std::size_t at = run->begin; at < run->end; ++at) {
                    if (cancel_asked())
                        return;
                    const auto position = static_cast<qsizetype>(at);
                    if (const std::uint32_t folder = m_plan.folder_number(position); last.number != folder)
                        last = {folder, folder_blocked(m_plan.place(m_archive, position).folder)};
                    if (QString reason = blocked(position, last.blocked); !reason.isEmpty()) {
                        blocked_in_run[run->begin / PER_RUN].emplace_back(position, std::move(reason));
                        verdicts[at] = Verdict::Blocked;
                    } else if (m_plan.writes_again(position)) {
                        continue;
                    } else if (!m_plan.replaces(position)) {
                        verdicts[at] = Verdict::Added;
                    } else if (m_plan.unchanged(position)) {
                        verdicts[at] = Verdict::Unchanged;
                    } else {
                        verdicts[at] = Verdict::Replaced;
                    }
                }
            }
        });
        if (cancel_asked())
            throw cancelled();

        const QStringList &names = m_archive.names();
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
                .arg(QDir::toNativeSeparators(m_plan.destination(m_archive, position).second));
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

    const ZipArchive &m_archive;
    const QString m_library;
    const InstallPlan m_plan;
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
    const QString cleaned = QDir::cleanPath(QFileInfo(library).absoluteFilePath());
    check_library_opens(cleaned);
    return Comparison(archive, cleaned).run(cancel);
}

} // namespace qvn
