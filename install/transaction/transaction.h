#pragma once

#include "held_library.h"
#include "install_hooks.h"
#include "install_plan.h"
#include "journal.h"
#include "zip_archive.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace qvn {

// One install's change of the library, from its journal's first line to
// its last: it holds the library, owns the journal and with it the
// install's id, and carries the install's test hooks. Files are staged
// under its id beside their destinations; commit() puts them in place, and
// whatever fails before the commit is done is undone by roll_back(), so
// the library ends as it was or with the whole install.
class Transaction {
public:
    // Waits while another install holds the library's journal (a cancel
    // ends the wait), then undoes what an interrupted install left. Throws
    // QvnError as Journal does.
    Transaction(HeldLibrary &library, const InstallHooks &hooks, const std::atomic<bool> *cancel);

    // whether an interrupted install was undone, or finished, first
    bool undone_first() const { return m_undone_first; }
    const QString &id() const { return m_journal->id(); }
    HeldLibrary &library() { return m_library; }

    // Before anything is staged: removes what killed copies left in the
    // plan's folders, and records the folders the install makes and
    // writes into.
    void begin(const InstallPlan &plan);

    // Records the staged files of `entries` (see commit_staged for
    // `folder_ends`), makes them and the record durable, puts them in place
    // and deletes the files they replaced; how long making them durable
    // took. With no entries it does nothing. Throws QvnError; the caller
    // then rolls back.
    std::chrono::nanoseconds commit(const ZipArchive &archive, const InstallPlan &plan, const JournalEntries &entries,
                                    const std::vector<std::size_t> &folder_ends);

    // Puts the library back as it was before this install.
    void roll_back() { m_journal->roll_back(); }

private:
    // carries the install's hooks
    HeldLibrary &m_library;
    // made once the library carries the hooks, which the undo may meet
    std::optional<Journal> m_journal;
    bool m_undone_first = false;
};

} // namespace qvn
