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
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace qvn {

namespace {

constexpr qint64 CHUNK_SIZE = 256 * 1024;
// members a thread takes at once: neighbours in stored order share folders
constexpr std::size_t PER_RUN = 64;

QString below(const QString &library, const QString &relative)
{
    return relative.isEmpty() ? library : library + u'/' + relative;
}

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

enum class Verdict : std::uint8_t { Replaced, ToRead, Unchanged };

// A member that writes over a file of the library.
struct Replacing {
    qsizetype position = 0;
    // ToRead until a thread reads the file; each written by that thread only
    Verdict verdict = Verdict::Replaced;
};

class Comparison {
public:
    Comparison(const ZipArchive &archive, const QString &library)
        : m_archive(archive), m_library(library), m_plan(plan_install(archive, library)), m_links(library),
          m_held(open_existing_library(library))
    {
    }

    // Looks at every member in stored order but reads the files on the
    // machine's threads, then lists the replaced and unchanged in stored
    // order.
    LibraryChanges run(const std::atomic<bool> *cancel)
    {
        m_cancel = cancel;
        LibraryChanges changes;
        changes.left_out = m_plan.left_out();
        for (qsizetype position = 0; position < m_plan.size(); ++position) {
            if (cancel_asked())
                throw cancelled();
            const PlannedMember member = m_plan.member(m_archive.archive(), position);
            if (const QString reason = blocked(position, member); !reason.isEmpty()) {
                changes.blocked.append({member.name, reason});
                continue;
            }
            if (m_plan.writes_again(position))
                continue;
            if (!m_plan.replaces(position))
                changes.added.append(member.name);
            else
                m_replacing.push_back({position, may_be_left_alone(position) ? Verdict::ToRead : Verdict::Replaced});
        }
        read_on_threads();
        const QStringList &names = m_archive.archive().names();
        for (const Replacing &replacing : m_replacing) {
            const QString &name = names.at(static_cast<qsizetype>(m_plan.index(replacing.position)));
            (replacing.verdict == Verdict::Unchanged ? changes.unchanged : changes.replaced).append(name);
        }
        return changes;
    }

private:
    bool cancel_asked() const { return m_cancel && m_cancel->load(); }

    // Why writing the member would fail the install, or empty: a link
    // leading outside on its way, a file where a folder must be made, a
    // folder where the file must go.
    QString blocked(qsizetype position, const PlannedMember &member)
    {
        const QString folder = parent_of(member.relative);
        const ResolvedFolder resolved = m_links.resolve(folder);
        if (!resolved.outside.isEmpty())
            return resolved.outside;
        if (const QString in_the_way = file_in_the_way(folder); !in_the_way.isEmpty())
            return in_the_way;
        if (!m_plan.replaces(position))
            return {};
        if (m_plan.found(position).standing == Standing::Folder)
            return QCoreApplication::translate("Install", "%1 is a folder where the file must be written")
                .arg(QDir::toNativeSeparators(member.destination));
        return {};
    }

    // The first existing name on the way to `folder` that is not a folder.
    QString file_in_the_way(const QString &folder)
    {
        const auto known = m_in_the_way.constFind(folder);
        if (known != m_in_the_way.cend())
            return *known;
        QString found;
        QString relative;
        for (const QStringView name : QStringView(folder).split(u'/', Qt::SkipEmptyParts)) {
            relative += relative.isEmpty() ? name.toString() : u'/' + name.toString();
            const QFileInfo step(below(m_library, relative));
            if (!step.exists())
                break;
            if (!step.isDir()) {
                found = QCoreApplication::translate("Install", "%1 is a file where the install must make a folder")
                            .arg(QDir::toNativeSeparators(step.filePath()));
                break;
            }
        }
        m_in_the_way.insert(folder, found);
        return found;
    }

    // The install's own rule: a file of the member's content is left alone
    // unless an earlier member may write it too. This much needs no read.
    bool may_be_left_alone(qsizetype position) const
    {
        return m_held && m_plan.found(position).standing == Standing::File && m_plan.wait_through(position) < 0;
    }

    // Each thread takes the next few members to read; the first failure
    // any thread meets is thrown once all have ended.
    void read_on_threads()
    {
        const auto to_read = std::count_if(m_replacing.cbegin(), m_replacing.cend(),
                                           [](const Replacing &r) { return r.verdict == Verdict::ToRead; });
        if (to_read == 0)
            return;
        const qsizetype wanted = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, to_read);
        const auto read_runs = [this, wanted](const std::function<std::optional<Run>()> &next) {
            // never more held open by all the threads together than one
            // install may hold
            FolderCache folders(*m_held, std::max<qsizetype>(1, most_held_folders() / wanted));
            const auto buffer = std::make_unique_for_overwrite<char[]>(CHUNK_SIZE);
            while (const std::optional<Run> run = next()) {
                for (std::size_t at = run->begin; at < run->end; ++at) {
                    if (cancel_asked())
                        return;
                    Replacing &replacing = m_replacing[at];
                    if (replacing.verdict == Verdict::ToRead)
                        replacing.verdict = holds_content(replacing.position, folders, buffer.get())
                                                ? Verdict::Unchanged
                                                : Verdict::Replaced;
                }
            }
        };
        share_runs(m_replacing.size(), PER_RUN, wanted, read_runs);
        if (cancel_asked())
            throw cancelled();
    }

    bool holds_content(qsizetype position, FolderCache &folders, char *buffer)
    {
        const QString relative = m_plan.destination(m_archive.archive(), position).first;
        const std::shared_ptr<const HeldFolder> folder = folders.folder(parent_of(relative));
        return folder
            && member_content_in_place(m_archive.archive(), m_archive.libzip_turn(), m_plan, position, *folder,
                                       name_of(relative), buffer, CHUNK_SIZE);
    }

    SharedArchive m_archive;
    const QString m_library;
    const InstallPlan m_plan;
    FolderLinks m_links;
    std::unique_ptr<HeldLibrary> m_held;
    const std::atomic<bool> *m_cancel = nullptr;
    // by folder below the library as planned
    QHash<QString, QString> m_in_the_way;
    // in stored order
    std::vector<Replacing> m_replacing;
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
