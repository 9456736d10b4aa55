#pragma once

#include "held_library.h"
#include "temp_names.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>
#include <vector>

namespace qvn {

// A file the commit puts in place: the member's position, the identity of
// its staged file, the identity of the file standing at its destination
// when the journal was written (none when nothing stood there), which the
// commit moves aside, and its path below the library. Both identities are
// what proves, when undoing, that a file is the one this install handled.
struct JournalEntry {
    qsizetype position = 0;
    FileIdentity staged;
    std::optional<FileIdentity> replaced;
    QString relative;
};

// What a journal says of one install: its id, the folders it made and
// wrote into, the files it puts in place, whether its commit was done.
struct JournalRecord {
    QString id;
    QStringList made;
    QStringList used;
    std::vector<JournalEntry> entries;
    bool done = false;
};

// The record of one install, in a file of a reserved name at the library's
// top, held by the install alone while it runs: a second install into the
// same library waits for it, and one that finds the record of an install
// that was killed, or lost its power, undoes it first (or finishes it, once
// its commit was done).
//
// Written before the act each time: the folders staging makes and uses,
// then, before the first file of the library changes, every file the commit
// puts in place with the identities of the files it touches, then that the
// commit is done. What a step did is read from what stands in the library,
// so undoing is right after any prefix of the steps, whatever another
// program did meanwhile: a file is deleted or replaced only when it is the
// one recorded.
//
// A journal is obeyed only when this program wrote it for this user: a
// plain file of one name, owned by the user or an administrator, no larger
// than an install writes, in this version's format. Any other is neither
// acted on nor deleted, and no install runs past it.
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
    // order, before the first is; written out by seal(). The journal keeps
    // them for the commit and an undo.
    void record_puts(std::vector<JournalEntry> &&entries);
    const std::vector<JournalEntry> &entries() const { return m_record.entries; }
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
    int m_descriptor = -1;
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
