#pragma once

#include "held_library.h"
#include "temp_names.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace qvn {

// A file the commit puts in place: the member's position, the identity of
// its staged file, and the identity of the file standing at its destination
// when the journal was written (none when nothing stood there), which the
// commit moves aside. Both identities are what proves, when undoing, that a
// file is the one this install handled. Where the file is, the record
// tells.
struct JournalEntry {
    qsizetype position = 0;
    FileIdentity staged;
    std::optional<FileIdentity> replaced;
};

// The files an install puts in place, in the commit's order: how many,
// each one by its index, and where each one's file is below the library.
// Made on demand, so that a million entries need not each be held.
struct JournalEntries {
    std::size_t count = 0;
    std::function<JournalEntry(std::size_t)> at;
    std::function<QString(const JournalEntry &)> place;
};

// What a journal says of one install: its id, the folders it made and
// wrote into, the files it puts in place, whether its commit was done.
struct JournalRecord {
    QString id;
    QStringList made;
    QStringList used;
    JournalEntries entries;
    bool done = false;
};

class Journal {
public:
    // Waits while another install holds the journal; a cancel ends the wait
    // with FailureKind::Cancelled. Throws QvnError when it cannot be opened,
    // and FailureKind::ForeignJournal when what stands at its name is not a
    // journal to obey.
    Journal(HeldLibrary &library, const std::atomic<bool> *cancel);
    // Deletes the journal: the install it records has ended, done or undone.
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Undoes, or finishes, an interrupted install found in the journal;
    // whether there was one. Throws FailureKind::OldJournal for the journal
    // of an earlier version, which is left as it is.
    bool recover();

    // Starts the record of this install, with a new id.
    void begin(const QStringList &made_folders, const QStringList &used_folders);
    const QString &id() const { return m_id; }

    // Records the files the commit will put in place, in the commit's
    // order, before the first is; written out by seal(). An undo asks
    // `entries` again: what it tells must hold until this install ends.
    void record_puts(JournalEntries entries);
    // Makes the staged files and the record durable; how long that took.
    std::chrono::nanoseconds seal();

    // The commit is done: from here on the install is finished, not undone.
    void record_done();
    // Leaves the record for the next install, which finishes what this one
    // could not (a file moved aside that would not go).
    void keep_for_next() { m_keep = true; }

    // Puts the library back as it was before this install. What cannot be
    // put back stays recorded for the next install to try again.
    void roll_back();

private:
    void append(const QByteArray &line);
    // What the journal holds, read line by line.
    JournalRecord read_record();
    // Undoes `record` and empties the journal; the first failure, when
    // something could not be undone (the journal then stays).
    std::error_code undo_recorded(const JournalRecord &record);

    HeldLibrary &m_library;
    // closed after m_file, which reads and writes through it
    HeldFile m_owned;
    QFile m_file;
    // the size the journal had when it was opened
    std::uint64_t m_size = 0;
    QString m_id;
    // this install's record, as written
    JournalRecord m_record;
    // something could not be undone: the record stays for the next install
    bool m_keep = false;
};

} // namespace qvn
