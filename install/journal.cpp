/*
 * Keeps a line-based text record of one install in a file at the library's top, from which that
 * install can be undone or finished later. The constructor takes the file, recover() deals with a
 * record left in it, and only then may begin() start a new one. record_put() buffers a line per
 * file, seal() makes them durable, and record_done() adds the line that turns undoing into
 * finishing. recover() and roll_back() share undo_recorded(), which parses the file, changes the
 * library and sets m_keep, by which the destructor leaves or deletes the journal.
 */
#include "journal.h"

#include "qvn_error.h"
#include "reserved_names.h"
#include "system_failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>

namespace qvn {

namespace {

constexpr unsigned long WAIT_STEP_MS = 100;
const QByteArray FIRST_LINE = QByteArrayLiteral("qvn-journal 1");

struct Record {
    // Stays empty unless a valid id line was read, and undo_recorded() then undoes no entry.
    QString id;
    QStringList made;
    QStringList used;
    std::vector<JournalEntry> entries;
    bool done = false;
};

QByteArray encoded(const QString &relative)
{
    // Spaces, line breaks and percent signs are escaped, so a path can neither split a line nor
    // add a field: "a b/c" becomes "a%20b/c".
    return QUrl::toPercentEncoding(relative, "/");
}

// A path the journal may name: below the library, never climbing out of it
// nor naming one of its folders twice over.
bool acceptable(const QString &relative)
{
    if (relative.isEmpty())
        return false;
    // A leading, trailing or doubled slash yields an empty name, so "/a", "a/" and "a//b" are all
    // refused.
    for (const QStringView name : QStringView(relative).split(u'/')) {
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(QChar(0)))
            return false;
    }
    return true;
}

// What a whole line says; a line cut short by a kill is not one.
Record parsed(const QByteArray &bytes)
{
    Record record;
    QList<QByteArray> lines = bytes.split('\n');
    // The piece after the last line break is either empty or a line cut short: "id 12" without its
    // break is dropped here.
    lines.removeLast();
    if (lines.isEmpty() || lines.first() != FIRST_LINE)
        return record;
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        const QByteArray tag = space < 0 ? line : line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (tag == "id") {
            bool hex = !rest.isEmpty();
            // Only lower-case digits count, as begin() writes them, and exactly 16 of them.
            for (const char c : rest)
                hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            if (hex && rest.size() == 16)
                record.id = QString::fromLatin1(rest);
        } else if (tag == "made" || tag == "used") {
            const QString relative = QUrl::fromPercentEncoding(rest);
            // the library itself is used, and never made by the install
            if (tag == "used" && rest.isEmpty())
                record.used.append(QString());
            else if (acceptable(relative))
                (tag == "made" ? record.made : record.used).append(relative);
        } else if (tag == "put") {
            // An encoded path holds no space, so a whole entry has exactly three fields; "put 7 1
            // a%20b" gives position 7, replaces true and the path "a b".
            const QList<QByteArray> fields = rest.split(' ');
            bool number = false;
            const qsizetype position = fields.first().toLongLong(&number);
            const QString relative = QUrl::fromPercentEncoding(fields.last());
            if (fields.size() == 3 && number && position >= 0 && (fields.at(1) == "0" || fields.at(1) == "1")
                && acceptable(relative))
                record.entries.push_back({position, fields.at(1) == "1", relative});
        } else if (tag == "done") {
            record.done = true;
        }
    }
    return record;
}

QString parent_of(const QString &relative)
{
    // "a/b/c" gives "a/b", while "c" gives the empty path, which stands for the library itself.
    const qsizetype slash = relative.lastIndexOf(u'/');
    return slash < 0 ? QString() : relative.left(slash);
}

QString name_of(const QString &relative)
{
    return relative.mid(relative.lastIndexOf(u'/') + 1);
}

bool not_found(const std::error_code &error)
{
    return error && failure_kind_of(error) == FailureKind::NotFound;
}

// The folders of the entries, opened once for a run of entries in one.
class Folders {
public:
    explicit Folders(HeldLibrary &library) : m_library(library) {}
    const HeldFolder *at(const QString &relative)
    {
        // A folder that could not be opened is asked for again each time. The pointer returned
        // lasts only until a call for another folder.
        if (!m_held || relative != m_relative) {
            m_relative = relative;
            m_held = m_library.existing_folder(relative);
        }
        return m_held.get();
    }

private:
    HeldLibrary &m_library;
    QString m_relative;
    std::shared_ptr<const HeldFolder> m_held;
};

// Puts one entry back: the file moved aside returns; a file put in place
// where none stood goes. What stands tells which steps were done, so an
// undo cut short can run again: a file that stood at the destination is
// never deleted, whether it is still there or back already.
std::error_code undo_entry(const HeldFolder &folder, const QString &id, const JournalEntry &entry)
{
    const QString name = name_of(entry.relative);
    // Success means the old file is back, and a staged file still beside it is left to the sweep
    // in undo(). Not found means nothing stands aside, so the next steps decide.
    std::error_code error = move_over_inside(folder, aside_name(id, entry.position), name);
    if (!error || !not_found(error))
        return error;
    // A staged file still here was never moved into place, so the destination is not this
    // install's and the undo ends with its deletion.
    error = delete_inside(folder, staged_name(id, entry.position));
    if (!error || !not_found(error) || entry.replaces)
        return not_found(error) ? std::error_code() : error;
    // Neither an aside nor a staged file is left and nothing stood here before, so what stands
    // here was put by the install. Not found means an earlier undo already deleted it.
    error = delete_inside(folder, name);
    return not_found(error) ? std::error_code() : error;
}

// After the commit only the files moved aside are left to delete.
std::error_code finish_entry(const HeldFolder &folder, const QString &id, const JournalEntry &entry)
{
    for (const QString &name : {aside_name(id, entry.position), staged_name(id, entry.position)}) {
        const std::error_code error = delete_inside(folder, name);
        if (error && !not_found(error))
            return error;
    }
    return {};
}

std::error_code undo(HeldLibrary &library, const Record &record)
{
    std::error_code first;
    // One failure does not stop the loops: the rest is still undone, and the first error is the
    // one reported.
    const auto keep_first = [&first](const std::error_code &error) {
        if (error && !first)
            first = error;
    };
    Folders folders(library);
    if (record.done) {
        for (const JournalEntry &entry : record.entries) {
            if (const HeldFolder *folder = folders.at(parent_of(entry.relative)))
                keep_first(finish_entry(*folder, record.id, entry));
        }
        return first;
    }
    // Last put is undone first, the reverse of the order in which entries were recorded. An entry
    // whose folder cannot be had is passed over.
    for (auto entry = record.entries.rbegin(); entry != record.entries.rend(); ++entry) {
        if (const HeldFolder *folder = folders.at(parent_of(entry->relative)))
            keep_first(undo_entry(*folder, record.id, *entry));
    }
    // staged files of members the commit never reached, or of a staging cut short
    const QString prefix = TEMP_NAME_PREFIX + record.id + u'-';
    for (const QString &used : record.used) {
        const HeldFolder *folder = folders.at(used);
        if (!folder)
            continue;
        for (const QString &name : names_inside(*folder)) {
            if (name.startsWith(prefix) && name.endsWith(TEMP_NAME_SUFFIX)) {
                const std::error_code error = delete_inside(*folder, name);
                if (!not_found(error))
                    keep_first(error);
            }
        }
    }
    return first;
}

[[noreturn]] void fail_journal(const QString &library, const QString &text, const std::error_code &error)
{
    const QString native = QDir::toNativeSeparators(library);
    // Both arguments are filled in one call, so a "%2" inside the library's path is not taken for
    // a placeholder.
    throw QvnError(failure_kind_of(error), native, text.arg(native, system_text(error)), error);
}

} // namespace

Journal::Journal(HeldLibrary &library, const std::atomic<bool> *cancel) : m_library(library)
{
    for (;;) {
        bool busy = false;
        std::error_code error;
        m_descriptor = open_owned_file(library.root(), JOURNAL_NAME.toString(), busy, error);
        if (m_descriptor >= 0)
            break;
        // Only a journal held by another is worth waiting for; any other failure ends the install
        // at once.
        if (!busy)
            fail_journal(library.path(), QStringLiteral("Cannot open the install journal in %1: %2"), error);
        // Read only when the journal is busy, so a free one is taken even if the cancel is already
        // set.
        if (cancel && cancel->load())
            throw QvnError(FailureKind::Cancelled, {}, QStringLiteral("The install was cancelled"));
        // another install into this library runs: this one follows it
        QThread::msleep(WAIT_STEP_MS);
    }
    // The handle stays owned by m_descriptor, because the destructor still needs it after m_file
    // is closed.
    if (!m_file.open(m_descriptor, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        // The destructor does not run when a constructor throws, so the journal is given up here.
        delete_owned_file(m_descriptor, library.root(), JOURNAL_NAME.toString());
        throw QvnError(FailureKind::Unexpected, QDir::toNativeSeparators(library.path()),
                       QStringLiteral("Cannot open the install journal in %1: %2")
                           .arg(QDir::toNativeSeparators(library.path()), m_file.errorString()));
    }
}

Journal::~Journal()
{
    // Closing writes out what QFile still buffers, so it must come before the descriptor is given
    // up.
    m_file.close();
    if (m_keep) {
        close_held_file(m_descriptor);
        return;
    }
    delete_owned_file(m_descriptor, m_library.root(), JOURNAL_NAME.toString());
}

bool Journal::recover()
{
    // An empty file is a journal just made, or one whose record was already cleared.
    if (m_file.size() == 0)
        return false;
    const std::error_code error = undo_recorded();
    if (error)
        fail_journal(m_library.path(),
                     QStringLiteral("An interrupted install into %1 could not be undone: %2"), error);
    return true;
}

std::error_code Journal::undo_recorded()
{
    m_file.seek(0);
    const Record record = parsed(m_file.readAll());
    const std::error_code error = record.id.isEmpty() ? std::error_code() : undo(m_library, record);
    // what was staged in a folder moved away during the copy goes too,
    // through the folder still held
    if (!m_id.isEmpty())
        m_library.remove_staged_files(m_id);
    // Comes after the files are deleted, since a folder still holding them is not empty.
    m_library.remove_empty_folders(record.made);
    // On failure the record is left whole, and the destructor then keeps the file even when
    // recover() throws.
    m_keep = bool(error);
    if (!m_keep) {
        m_file.resize(0);
        m_file.seek(0);
    }
    return error;
}

void Journal::begin(const QStringList &made_folders, const QStringList &used_folders)
{
    // A small number is padded, 0x1f becoming "000000000000001f", because parsed() refuses an id
    // of any other length than 16.
    m_id = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
    QByteArray lines = FIRST_LINE + "\nid " + m_id.toLatin1() + '\n';
    for (const QString &made : made_folders)
        lines += "made " + encoded(made) + '\n';
    for (const QString &used : used_folders)
        lines += "used " + encoded(used) + '\n';
    append(lines);
}

void Journal::record_put(const JournalEntry &entry)
{
    const QByteArray line = "put " + QByteArray::number(entry.position) + (entry.replaces ? " 1 " : " 0 ")
        + encoded(entry.relative) + '\n';
    // The line may stay in QFile's buffer; seal() flushes it, so seal() must succeed before the
    // first file is put in place.
    if (m_file.write(line) != line.size())
        fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"),
                     std::make_error_code(std::errc::io_error));
}

std::chrono::nanoseconds Journal::seal()
{
    // Writes nothing itself, but flushes the lines record_put() left in the buffer, so that the
    // system has them before it is asked to make them durable.
    append({});
    QElapsedTimer clock;
    clock.start();
    const std::error_code error = flush_file_system(m_descriptor);
    const std::chrono::nanoseconds took(clock.nsecsElapsed());
    if (error)
        fail_journal(m_library.path(), QStringLiteral("Cannot make the copy in %1 durable: %2"), error);
    return took;
}

void Journal::record_done()
{
    append("done\n");
    // Until this line is on the disk, a power loss can leave a record that is undone rather than
    // finished.
    const std::error_code error = flush_file(m_descriptor);
    if (error)
        fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"), error);
}

void Journal::roll_back()
{
    // The error is not passed on, but m_keep remembers it and the destructor then leaves the
    // record.
    undo_recorded();
}

void Journal::append(const QByteArray &line)
{
    // Flushing hands the bytes to the system, which outlives a killed process; a power loss needs
    // the flushes in seal() and record_done().
    if (m_file.write(line) != line.size() || !m_file.flush())
        fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"),
                     std::make_error_code(std::errc::io_error));
}

} // namespace qvn
