#include "install_from_zip.h"

#include "file_name_rule.h"
#include "held_library.h"
#include "install_outcome_text.h"
#include "install_plan.h"
#include "machine_threads.h"
#include "member_data.h"
#include "member_extents.h"
#include "preflight.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "stage_member.h"
#include "transaction.h"
#include "whole_inflater.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace qvn {

namespace {

constexpr qint64 CHUNK_SIZE = 256 * 1024;
constexpr qsizetype NO_FAILURE = std::numeric_limits<qsizetype>::max();

// The uncompressed size of what the plan writes, as the archive declares it.
std::uint64_t bytes_to_write(const ZipArchive &archive, const InstallPlan &plan)
{
    std::uint64_t total = 0;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (const std::optional<StoredMember> stored = stored_member(archive, plan.index(position)))
            total += stored->size;
    }
    return total;
}

QvnError cancelled()
{
    return QvnError(FailureKind::Cancelled, {}, QStringLiteral("The install was cancelled"));
}

// Several threads take the members in stored order, in runs of one folder,
// and read them through the one open archive. No run is taken after a
// failure; a member later than the earliest failure is not started, or
// stops between chunks (the one place a cancel can hook in too); the
// earliest failure in stored order is the one reported. Whatever a thread
// throws is caught and recorded, so every member it took ends and no
// thread waits for it in vain.
class ParallelCopy {
public:
    ParallelCopy(const ZipArchive &archive, const DataOffsets &data_offsets, const InstallPlan &plan,
                 HeldLibrary &library, const QString &id, ProgressMeter *meter, const std::atomic<bool> *cancel)
        : m_archive(archive, data_offsets), m_plan(plan), m_library(library), m_id(id), m_meter(meter),
          m_cancel(cancel), m_ended(static_cast<std::size_t>(plan.size()), false),
          m_unchanged(static_cast<std::size_t>(plan.size()), 0), m_staged(static_cast<std::size_t>(plan.size())),
          m_end(plan.size())
    {
        // a member refused beforehand is a failure known now: nothing after
        // it is taken, as member by member nothing after it would be written
        if (plan.refused())
            m_end = plan.refused()->position + 1;
    }

    void work() noexcept
    {
        Tools tools;
        while (const std::optional<Run> run = next_run()) {
            for (auto position = static_cast<qsizetype>(run->begin); position < static_cast<qsizetype>(run->end);
                 ++position)
                copy_member(position, tools);
        }
    }

    // Once every thread has ended: throws the earliest failure.
    void finish()
    {
        if (cancel_asked())
            record_failure(-1, std::make_exception_ptr(cancelled()));
        const qsizetype position = m_earliest_failure.load();
        if (position == NO_FAILURE)
            return;
        try {
            std::rethrow_exception(m_failure);
        } catch (const QvnError &) {
            throw;
        } catch (const std::exception &failure) {
            throw QvnError(FailureKind::Unexpected, {}, QString::fromLocal8Bit(failure.what()));
        } catch (...) {
            const QString name = position < 0 ? QString() : m_plan.member(m_archive.archive(), position).name;
            throw QvnError(FailureKind::Unexpected, name,
                           name + QStringLiteral(": the copy stopped on an unexpected failure"));
        }
    }

    // which members found their content in place already
    const std::vector<std::uint8_t> &unchanged() const { return m_unchanged; }
    // the identity of each member's staged file
    const FileIdentity &staged(qsizetype position) const { return m_staged.at(static_cast<std::size_t>(position)); }

private:
    // what a thread keeps from member to member, made for its first
    struct Tools {
        std::unique_ptr<char[]> buffer;
        std::optional<WholeInflater> inflater;
        InflateRoom room;
    };

    bool cancel_asked() const { return m_cancel && m_cancel->load(); }

    // The next members of one folder, a few small ones or one large one:
    // the system adds one name at a time to a folder, so threads writing
    // into different folders side by side do not wait for each other, while
    // large members are still shared out one by one, and every thread
    // reports progress. Runs are taken in stored order, so a member's wait
    // is always for members taken before it.
    std::optional<Run> next_run()
    {
        constexpr qsizetype MOST_MEMBERS = 64;
        constexpr std::uint64_t MOST_BYTES = 256 * 1024;
        if (m_earliest_failure.load() != NO_FAILURE || cancel_asked())
            return std::nullopt;
        std::lock_guard lock(m_take_mutex);
        const qsizetype begin = m_taken;
        if (begin >= m_end)
            return std::nullopt;
        const std::uint32_t folder = m_plan.folder_number(begin);
        std::uint64_t bytes = 0;
        qsizetype end = begin;
        {
            std::lock_guard turn(m_archive.libzip_turn());
            do {
                const std::optional<StoredMember> stored = stored_member(m_archive.archive(), m_plan.index(end));
                bytes += stored ? stored->size : 0;
                ++end;
            } while (end < m_end && end - begin < MOST_MEMBERS && bytes < MOST_BYTES
                     && m_plan.folder_number(end) == folder);
        }
        m_taken = end;
        return Run{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
    }

    void copy_member(qsizetype position, Tools &tools)
    {
        // a member taken always ends, so that none waits for it in vain;
        // one after the earliest failure is not started, while one before
        // it still runs, as its own failure would be the one to report
        if (m_earliest_failure.load() < position || cancel_asked()) {
            end(position);
            return;
        }
        const auto abandon = [this, position] {
            if (cancel_asked())
                record_failure(-1, std::make_exception_ptr(cancelled()));
            return m_earliest_failure.load() < position;
        };
        try {
            if (!tools.buffer) {
                tools.buffer = std::make_unique_for_overwrite<char[]>(CHUNK_SIZE);
                tools.inflater.emplace();
            }
            if (wait_for_earlier(position)) {
                if (m_plan.refused() && m_plan.refused()->position == position)
                    throw QvnError(m_plan.refused()->failure);
                if (left_alone(position)) {
                    m_unchanged.at(static_cast<std::size_t>(position)) = 1;
                } else {
                    const PlannedMember member = m_plan.member(m_archive.archive(), position);
                    // opening the data first refuses encrypted and
                    // unsupported members before any folder or file is made
                    MemberData data(m_archive, *tools.inflater, tools.room, member, tools.buffer.get(), CHUNK_SIZE);
                    if (stage_member(member, staged_name(m_id, position), data, abandon, m_library, m_meter,
                                     m_staged.at(static_cast<std::size_t>(position)))
                        && m_meter)
                        m_meter->add_file();
                }
            }
        } catch (...) {
            record_failure(position, std::current_exception());
        }
        end(position);
    }

    // A file the plan found holding the member's content is left alone.
    bool left_alone(qsizetype position)
    {
        if (!m_plan.unchanged(position))
            return false;
        if (m_meter) {
            m_meter->add_bytes(m_plan.found(position).size);
            m_meter->add_file();
        }
        return true;
    }

    // False when an earlier member failed while this one waited.
    bool wait_for_earlier(qsizetype position)
    {
        const qsizetype through = m_plan.wait_through(position);
        if (through >= 0) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_earliest_failure.load() < position || m_ended_before > through; });
        }
        return m_earliest_failure.load() >= position;
    }

    void record_failure(qsizetype position, std::exception_ptr failure)
    {
        std::lock_guard lock(m_mutex);
        if (position < m_earliest_failure.load()) {
            m_failure = std::move(failure);
            m_earliest_failure.store(position);
        }
    }

    void end(qsizetype position)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended.at(static_cast<std::size_t>(position)) = true;
            while (m_ended_before < m_plan.size() && m_ended.at(static_cast<std::size_t>(m_ended_before)))
                ++m_ended_before;
        }
        m_changed.notify_all();
    }

    SharedArchive m_archive;
    const InstallPlan &m_plan;
    HeldLibrary &m_library;
    const QString m_id;
    ProgressMeter *m_meter;
    const std::atomic<bool> *m_cancel;
    std::mutex m_take_mutex;
    // the positions taken are those before this one; under m_take_mutex
    qsizetype m_taken = 0;
    std::atomic<qsizetype> m_earliest_failure = NO_FAILURE;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_ended;
    // every member before this position has ended; under m_mutex
    qsizetype m_ended_before = 0;
    // the earliest failure, written under m_mutex
    std::exception_ptr m_failure;
    // each written only by the thread that took its member
    std::vector<std::uint8_t> m_unchanged;
    std::vector<FileIdentity> m_staged;
    // the plan positions to take are those before this one
    qsizetype m_end;
};

// What the commit moves aside for each member, and in which order it puts
// the members' files in place.
struct PlannedPuts {
    // the members' positions, folder by folder, each folder's in stored
    // order
    std::vector<std::uint32_t> order;
    // for a member whose file another member writes too, what the commit
    // finds there: the earlier member's staged file, or what stands there
    // when the earlier member found its content in place already
    QHash<qsizetype, std::optional<FileIdentity>> written_again;
};

// The files the commit puts in place, with the identities that prove them
// to an undo: each staged file's, and the file's standing at its
// destination when planning, which the commit will move aside only while it
// still stands there: one that another program put there since fails the
// commit, as one that came where nothing stood does.
//
// They come folder by folder, each folder's in stored order, so that the
// commit finds each folder in its place once, not once per file; two
// writes of one file stay in their order, as their folder is one key.
// Each entry is made when asked, from the plan and the copy: a million
// members need not each hold one. `folder_ends` tells where each folder's
// entries end.
JournalEntries entries_to_put(const ZipArchive &archive, const InstallPlan &plan, const ParallelCopy &copy,
                              HeldLibrary &held, std::vector<std::size_t> &folder_ends)
{
    if (plan.size() > std::numeric_limits<std::uint32_t>::max())
        throw QvnError(FailureKind::Unexpected, QDir::toNativeSeparators(archive.path()),
                       QStringLiteral("%1 holds more members than can be installed")
                           .arg(QDir::toNativeSeparators(archive.path())));
    // only the files written more than once are remembered by name
    QSet<QString> written_again;
    // each folder's number, in the order folders first come; by number, the
    // count of its entries, then, counted up, where the next one goes
    QHash<QString, std::uint32_t> folders;
    std::vector<std::size_t> starts;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (copy.unchanged().at(static_cast<std::size_t>(position)))
            continue;
        const QString relative = plan.destination(archive, position).first;
        if (plan.writes_again(position))
            written_again.insert(same_file_key(relative));
        const QString folder = same_file_key(parent_of(relative));
        auto known = folders.constFind(folder);
        if (known == folders.cend()) {
            known = folders.insert(folder, static_cast<std::uint32_t>(starts.size()));
            starts.push_back(0);
        }
        ++starts.at(*known);
    }
    std::size_t total = 0;
    for (std::size_t &start : starts)
        total += std::exchange(start, total);
    auto puts = std::make_shared<PlannedPuts>();
    puts->order.resize(total);
    QHash<QString, FileIdentity> put_before;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (copy.unchanged().at(static_cast<std::size_t>(position)))
            continue;
        const auto [relative, destination] = plan.destination(archive, position);
        puts->order.at(starts.at(folders.value(same_file_key(parent_of(relative))))++)
            = static_cast<std::uint32_t>(position);
        if (written_again.isEmpty())
            continue;
        const QString key = same_file_key(relative);
        if (const auto earlier = put_before.constFind(key); earlier != put_before.cend())
            puts->written_again.insert(position, *earlier);
        else if (plan.writes_again(position) && !plan.replaces(position))
            puts->written_again.insert(
                position, identity_inside(*held.folder(parent_of(relative), destination), name_of(relative)));
        if (written_again.contains(key))
            put_before.insert(key, copy.staged(position));
    }
    JournalEntries entries;
    entries.count = total;
    entries.at = [puts, &plan, &copy](std::size_t index) {
        const qsizetype position = puts->order.at(index);
        JournalEntry entry{position, copy.staged(position), std::nullopt};
        if (const auto again = puts->written_again.constFind(position); again != puts->written_again.cend())
            entry.replaced = *again;
        else if (plan.replaces(position))
            entry.replaced = plan.found(position).identity;
        return entry;
    };
    entries.place = [&archive, &plan](const JournalEntry &entry) {
        return plan.destination(archive, entry.position).first;
    };
    // each folder's start has been counted up to its end
    folder_ends = std::move(starts);
    return entries;
}

} // namespace

namespace {

// Stages every member on `threads` threads, then commits; a failure or a
// cancel while staging, or a failure while committing, is undone from the
// journal before it is thrown.
InstallReport stage_and_commit(const ZipArchive &archive, const DataOffsets &data_offsets,
                               const InstallPlan &plan, Transaction &transaction, int threads,
                               const InstallOptions &options)
{
    HeldLibrary &held = transaction.library();
    check_before_writing(archive, plan, held);
    transaction.begin(plan);

    std::optional<ProgressMeter> meter;
    if (options.report)
        meter.emplace(bytes_to_write(archive, plan), plan.size(), options.report);
    ParallelCopy copy(archive, data_offsets, plan, held, transaction.id(), meter ? &*meter : nullptr,
                      options.cancel);
    try {
        run_on_threads(std::clamp<qsizetype>(threads, 1, plan.size()), [&copy] { copy.work(); });
        copy.finish();
        if (meter)
            meter->report_finishing();
        std::vector<std::size_t> folder_ends;
        const JournalEntries entries = entries_to_put(archive, plan, copy, held, folder_ends);
        // from here on the library changes: a cancel no longer stops it
        const std::chrono::nanoseconds flushed = transaction.commit(archive, plan, entries, folder_ends);
        if (options.flush_time)
            *options.flush_time = flushed;
    } catch (...) {
        transaction.roll_back();
        throw;
    }
    if (meter)
        meter->report_now();
    // a file the archive holds twice is counted once
    InstallReport report{0, 0, plan.left_out()};
    for (qsizetype position = 0; position < plan.size(); ++position) {
        if (plan.writes_again(position))
            continue;
        if (copy.unchanged().at(static_cast<std::size_t>(position)))
            ++report.unchanged;
        else if (plan.replaces(position))
            ++report.replaced;
        else
            ++report.written;
    }
    return report;
}

QvnError nothing_to_install(const ZipArchive &archive, const QList<LeftOutMember> &left_out)
{
    return QvnError(FailureKind::NothingToInstall, QDir::toNativeSeparators(archive.path()),
                    nothing_to_install_text(archive.path(), static_cast<qint64>(archive.file_size()), left_out));
}

// The archive's member extents, checked on a thread of their own while the
// library is opened, recovered and planned: the check reads only the
// archive's file, planning only the names read when it was opened, so
// neither takes a turn at libzip. No member is written before the check
// passed, and its failure comes before any other, as if it had run first.
class ArchiveCheck {
public:
    explicit ArchiveCheck(const ZipArchive &archive)
    {
        try {
            m_checked = std::async(std::launch::async, [&archive] { return check_member_extents(archive); });
        } catch (const std::system_error &) {
            m_data_offsets = check_member_extents(archive);
        }
    }

    // Where each member's stored bytes begin; throws the check's failure.
    DataOffsets wait()
    {
        if (m_checked.valid())
            m_data_offsets = m_checked.get();
        return std::move(m_data_offsets);
    }

    // Runs `step`; when it fails, the check's failure is thrown if it has one.
    void before(const std::function<void()> &step)
    {
        try {
            step();
        } catch (...) {
            wait();
            throw;
        }
    }

private:
    std::future<DataOffsets> m_checked;
    DataOffsets m_data_offsets;
};

// Once the library is held: waits for the journal and undoes what an
// interrupted install left, then plans, when no other install changes the
// library, and copies once the archive passed its check.
InstallReport install_held(const ZipArchive &archive, HeldLibrary &held, int threads, const InstallOptions &options,
                           ArchiveCheck &check)
{
    std::optional<Transaction> transaction;
    std::optional<InstallPlan> plan;
    check.before([&] {
        transaction.emplace(held, options.hooks, options.cancel);
        plan.emplace(plan_install(archive, held.path()));
    });
    const DataOffsets data_offsets = check.wait();
    if (plan->size() == 0)
        throw nothing_to_install(archive, plan->left_out());
    InstallReport report = stage_and_commit(archive, data_offsets, *plan, *transaction, threads, options);
    report.undone_first = transaction->undone_first();
    return report;
}

} // namespace

InstallReport install_from_archive(const ZipArchive &archive, const QString &target_library, int threads,
                                   const InstallOptions &options)
{
    ArchiveCheck check(archive);
    std::optional<HeldLibrary> held;
    check.before([&] {
        // an empty path would make every destination absolute, below the root
        if (target_library.isEmpty())
            throw QvnError(FailureKind::NotFound, {}, QStringLiteral("No library folder given"));
        // libzip opens a file of 0 bytes as an archive without members
        if (archive.file_size() == 0)
            throw nothing_to_install(archive, {});
        held.emplace(QDir::cleanPath(QFileInfo(target_library).absoluteFilePath()));
    });
    return install_held(archive, *held, threads, options, check);
}

InstallReport install_into_held_library(const ZipArchive &archive, HeldLibrary &library, int threads,
                                        const InstallOptions &options)
{
    ArchiveCheck check(archive);
    check.before([&] {
        if (archive.file_size() == 0)
            throw nothing_to_install(archive, {});
    });
    return install_held(archive, library, threads, options, check);
}

std::unique_ptr<ZipArchive> open_archive_for_install(const QString &zip_path)
{
    try {
        return std::make_unique<ZipArchive>(zip_path);
    } catch (const QvnError &failure) {
        Failure about_archive = failure.failure();
        about_archive.subject = QDir::toNativeSeparators(zip_path);
        about_archive.technical = about_archive.subject + QStringLiteral(": ") + about_archive.technical;
        throw QvnError(std::move(about_archive));
    }
}

InstallReport install_from_zip(const QString &zip_path, const QString &target_library,
                               const InstallOptions &options)
{
    const std::unique_ptr<ZipArchive> archive = open_archive_for_install(zip_path);
    return install_from_archive(*archive, target_library, QThread::idealThreadCount(), options);
}

} // namespace qvn
