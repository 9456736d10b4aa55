#pragma once

#include "held_library.h"
#include "temp_names.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <system_error>
#include <vector>

namespace qvn {

// A file the commit puts in place: the member's position, whether a file
// stands at its destination when its turn comes, and its path below the
// library.
struct JournalEntry {
    qsizetype position = 0;
    bool replaces = false;
    QString relative;
};

// The record of one install, in a file of a reserved name at the library's
// top, held by the install alone while it runs: a second install into the
// same library waits for it, and one that finds the record of an install
// that was killed, or lost its power, undoes it first (or finishes it, once
// its commit was done).
//
// Written before the act each time: the folders staging makes and uses,
// then, before the first file of the library changes, every file the commit
// puts in place, then that the commit is done. What a step did is read from
// what stands in the library, so undoing is right after any prefix of the
// steps.
class Journal {
public:
    // Waits while another install holds the journal; a cancel ends the wait
    // with FailureKind::Cancelled. Throws QvnError when it cannot be opened.
    Journal(HeldLibrary &library, const std::atomic<bool> *cancel);
    // Deletes the journal: the install it records has ended, done or undone.
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Undoes, or finishes, an interrupted install found in the journal;
    // whether there was one.
    bool recover();

    // Starts the record of this install, with a new id.
    void begin(const QStringList &made_folders, const QStringList &used_folders);
    const QString &id() const { return m_id; }

    // Records a file the commit will put in place: every one, in the
    // commit's order, before the first is.
    void record_put(const JournalEntry &entry);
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
    // Undoes the record in the journal and empties it; the first failure,
    // when something could not be undone (the record then stays).
    std::error_code undo_recorded();

    HeldLibrary &m_library;
    int m_descriptor = -1;
    QFile m_file;
    QString m_id;
    // something could not be undone: the record stays for the next install
    bool m_keep = false;
};

} // namespace qvn
