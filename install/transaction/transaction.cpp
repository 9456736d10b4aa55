/*
 * Drives the journal through one install: construction recovers what an earlier one left, begin()
 * clears leftovers and records folders, and commit() puts the staged files in place. Callers stage
 * between begin() and commit(), under the journal's id.
 */
#include "transaction.h"

#include "commit_staged.h"
#include "write_probe.h"

namespace qvn {

Transaction::Transaction(HeldLibrary &library, const InstallHooks &hooks, const std::atomic<bool> *cancel)
    : m_library(library)
{
    m_library.use_hooks(hooks);
    m_journal.emplace(library, cancel);
    m_undone_first = m_journal->recover();
}

void Transaction::begin(const InstallPlan &plan)
{
    m_library.remove_stale_temp_files(plan.existing_folders());
    remove_stale_probes(m_library.root());
    m_journal->begin(plan.missing_folders(), plan.written_folders());
}

std::chrono::nanoseconds Transaction::commit(const ZipArchive &archive, const InstallPlan &plan,
                                             const JournalEntries &entries,
                                             const std::vector<std::size_t> &folder_ends)
{
    // every file held the member's content already: nothing to make
    // durable, and a flush of the file system would wait on other
    // programs' writes alone
    if (entries.count == 0)
        return {};
    // Recorded and sealed before the first file moves, so that an interrupted commit can be
    // undone.
    m_journal->record_puts(entries);
    const std::chrono::nanoseconds flushed = m_journal->seal();
    const std::vector<std::size_t> moved_aside
        = commit_staged(archive, plan, entries, folder_ends, m_library, m_journal->id());
    m_journal->record_done();
    if (const InstallHooks &hooks = m_library.hooks(); hooks.committed)
        hooks.committed();
    // Only now may the replaced files go, as undoing needs them until the journal says done.
    // Failing to delete one does not fail the install.
    if (!delete_moved_aside(entries, moved_aside, m_library, m_journal->id()))
        m_journal->keep_for_next();
    return flushed;
}

} // namespace qvn
