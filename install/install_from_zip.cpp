#include "install_from_zip.h"

#include "copy_member.h"
#include "existing_files.h"
#include "folder_links.h"
#include "install_outcome_text.h"
#include "install_plan.h"
#include "make_folder.h"
#include "qvn_error.h"
#include "temp_file.h"
#include "zip_archive.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace qvn {

namespace {

constexpr qint64 CHUNK_SIZE = 256 * 1024;
constexpr qsizetype NO_FAILURE = std::numeric_limits<qsizetype>::max();

ZipArchive open_for_install(const QString &zip_path)
{
    try {
        return ZipArchive(zip_path);
    } catch (const QvnError &failure) {
        throw QvnError(QDir::toNativeSeparators(zip_path) + QStringLiteral(": ") + failure.description());
    }
}

// Several threads take the members in stored order, each with its own
// archive handle (a libzip handle is not thread-safe). Nothing is taken
// after a failure; a member later than the earliest failure stops between
// chunks; the earliest failure in stored order is the one reported.
class ParallelCopy {
public:
    explicit ParallelCopy(const QList<PlannedMember> &plan)
        : m_plan(plan), m_ended(static_cast<std::size_t>(plan.size()), false),
          m_failures(static_cast<std::size_t>(plan.size()))
    {
    }

    void work(const ZipArchive &archive)
    {
        const auto buffer = std::make_unique<char[]>(CHUNK_SIZE);
        QStringList created_folders;
        for (;;) {
            if (m_earliest_failure.load() != NO_FAILURE)
                break;
            const qsizetype position = m_next.fetch_add(1);
            if (position >= m_plan.size())
                break;
            const auto abandon = [this, position] { return m_earliest_failure.load() < position; };
            try {
                if (wait_for_earlier(position))
                    copy_member(archive, m_plan.at(position), buffer.get(), CHUNK_SIZE, abandon, created_folders);
            } catch (const QvnError &failure) {
                record_failure(position, failure.description());
            } catch (const std::exception &failure) {
                record_failure(position, QString::fromLocal8Bit(failure.what()));
            }
            end(position);
        }
        std::lock_guard lock(m_mutex);
        m_created_folders.append(created_folders);
    }

    void work_with_own_handle(const QString &zip_path)
    {
        try {
            const ZipArchive archive(zip_path, ZipArchive::Names::Skip);
            work(archive);
        } catch (const std::exception &) {
            // a helper that cannot open its handle leaves the members to the
            // calling thread, which has its own
        }
    }

    // Once every thread has ended: a failed copy takes away the folders it
    // made that stayed empty, and throws the earliest failure.
    void finish() const
    {
        const qsizetype position = m_earliest_failure.load();
        if (position == NO_FAILURE)
            return;
        remove_empty_folders(m_created_folders);
        throw QvnError(*m_failures.at(static_cast<std::size_t>(position)));
    }

private:
    // False when an earlier member failed while this one waited.
    bool wait_for_earlier(qsizetype position)
    {
        const QList<qsizetype> &earlier = m_plan.at(position).waits_for;
        if (!earlier.isEmpty()) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_earliest_failure.load() < position
                    || std::all_of(earlier.begin(), earlier.end(),
                                   [&](qsizetype p) { return m_ended.at(static_cast<std::size_t>(p)); });
            });
        }
        return m_earliest_failure.load() >= position;
    }

    void record_failure(qsizetype position, const QString &description)
    {
        m_failures.at(static_cast<std::size_t>(position)) = description;
        std::lock_guard lock(m_mutex);
        if (position < m_earliest_failure.load())
            m_earliest_failure.store(position);
    }

    void end(qsizetype position)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended.at(static_cast<std::size_t>(position)) = true;
        }
        m_changed.notify_all();
    }

    const QList<PlannedMember> &m_plan;
    std::atomic<qsizetype> m_next = 0;
    std::atomic<qsizetype> m_earliest_failure = NO_FAILURE;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_ended;
    // written only by the thread that copied that member; read after joining
    std::vector<std::optional<QString>> m_failures;
    QStringList m_created_folders;
};

} // namespace

InstallReport install_from_zip(const QString &zip_path, const QString &target_library)
{
    // an empty path would make every destination absolute, below the root
    if (target_library.isEmpty())
        throw QvnError(QStringLiteral("No library folder given"));
    // libzip opens a file of 0 bytes as an archive without members
    const QFileInfo archive_file(zip_path);
    if (archive_file.isFile() && archive_file.size() == 0)
        throw QvnError(nothing_to_install_text(zip_path, 0, {}));
    const ZipArchive archive = open_for_install(zip_path);
    const QString library = QDir::cleanPath(QFileInfo(target_library).absoluteFilePath());
    InstallPlan plan = plan_install(archive, library);
    if (plan.members.isEmpty())
        throw QvnError(nothing_to_install_text(zip_path, archive_file.size(), plan.skipped));
    const QStringList folders = refuse_members_behind_outside_links(plan.members, library);
    mark_replaced_files(plan.members, folders);
    remove_stale_temp_files(folders);

    ParallelCopy copy(plan.members);
    const qsizetype helpers = std::min<qsizetype>(QThread::idealThreadCount(), plan.members.size()) - 1;
    {
        std::vector<std::jthread> threads;
        for (qsizetype i = 0; i < helpers; ++i)
            threads.emplace_back([&copy, &zip_path] { copy.work_with_own_handle(zip_path); });
        copy.work(archive);
    }
    copy.finish();
    const auto replaced = std::count_if(plan.members.cbegin(), plan.members.cend(),
                                        [](const PlannedMember &member) { return member.replaces; });
    return {plan.members.size() - replaced, replaced, plan.skipped};
}

} // namespace qvn
