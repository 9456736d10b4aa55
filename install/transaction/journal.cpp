#include "journal.h"

#include "machine_threads.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "reserved_names.h"
#include "system_failure.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qvn {

namespace {

constexpr unsigned long WAIT_STEP_MS = 100;
const QByteArray FIRST_LINE = QByteArrayLiteral("qvn-journal 2");
// what earlier versions wrote, without the identities that prove a file ours
const QByteArray EARLIER_FIRST_LINE = QByteArrayLiteral("qvn-journal 1");
// A line names one path below the library: a name is at most 65,535 bytes,
// three bytes each once percent-encoded, beside the line's few numbers.
constexpr qint64 MOST_LINE_BYTES = 256 * 1024;
// One line per member: a million members with long names stay far below.
// Past it a journal is none of ours, and is never read.
constexpr std::uint64_t MOST_JOURNAL_BYTES = 512ull * 1024 * 1024;

QByteArray encoded(const QString &relative)
{
    return QUrl::toPercentEncoding(relative, "/");
}

QByteArray encoded(const FileIdentity &identity)
{
    return QByteArray::number(qulonglong(identity.volume), 16) + ':' + QByteArray::number(qulonglong(identity.file), 16);
}

std::optional<FileIdentity> identity_from(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split(':');
    if (parts.size() != 2)
        return std::nullopt;
    bool volume_read = false;
    bool file_read = false;
    const FileIdentity identity{parts.at(0).toULongLong(&volume_read, 16), parts.at(1).toULongLong(&file_read, 16)};
    if (!volume_read || !file_read)
        return std::nullopt;
    return identity;
}

// A path the journal may name: below the library, never climbing out of it
// nor naming one of its folders twice over.
bool acceptable(const QString &relative)
{
    if (relative.isEmpty())
        return false;
    for (const QStringView name : QStringView(relative).split(u'/')) {
        if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'\\') || name.contains(QChar(0)))
            return false;
    }
    return true;
}

bool not_found(const std::error_code &error)
{
    return error && failure_kind_of(error) == FailureKind::NotFound;
}

// Nothing left to do at a name: done, gone already, or another file than
// the one recorded, which is not ours to touch.
bool settled(const std::error_code &error)
{
    return !error || not_found(error) || error == std::errc::file_exists;
}

// The folders of the entries, opened once for a run of entries in one;
// what the commit did in a folder it held is undone there, wherever that
// folder was moved since.
class Folders {
public:
    explicit Folders(HeldLibrary &library) : m_library(library) {}
    const HeldFolder *at(const QString &relative)
    {
        if (!m_held || relative != m_relative) {
            m_relative = relative;
            m_held = m_library.held_or_existing_folder(relative);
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
// undo cut short can run again; and only a file whose identity was
// recorded is moved or deleted, so a file another program put there, or a
// link, is never taken for one of ours.
std::error_code undo_entry(const HeldFolder &folder, const QString &name, const QString &id,
                           const JournalEntry &entry)
{
    const std::optional<FileIdentity> at_name = identity_inside(folder, name);
    const bool put = at_name == entry.staged;
    std::error_code error;
    if (entry.replaced && identity_inside(folder, aside_name(id, entry.position)) == entry.replaced) {
        // another file came to the name since: neither is ours to give up
        if (at_name && !put)
            return std::make_error_code(std::errc::file_exists);
        error = move_proven_inside(folder, aside_name(id, entry.position), *entry.replaced, name, put);
    } else if (put) {
        error = delete_proven_inside(folder, name, entry.staged);
    }
    if (!settled(error))
        return error;
    error = delete_proven_inside(folder, staged_name(id, entry.position), entry.staged);
    return settled(error) ? std::error_code() : error;
}

// After the commit only the files moved aside are left to delete.
std::error_code finish_entry(const HeldFolder &folder, const QString &id, const JournalEntry &entry)
{
    std::error_code error;
    if (entry.replaced)
        error = delete_proven_inside(folder, aside_name(id, entry.position), *entry.replaced);
    if (!settled(error))
        return error;
    error = delete_proven_inside(folder, staged_name(id, entry.position), entry.staged);
    return settled(error) ? std::error_code() : error;
}

std::error_code undo(HeldLibrary &library, const JournalRecord &record)
{
    std::error_code first;
    const auto keep_first = [&first](const std::error_code &error) {
        if (error && !first)
            first = error;
    };
    Folders folders(library);
    const JournalEntries &entries = record.entries;
    if (record.done) {
        for (std::size_t index = 0; index < entries.count; ++index) {
            const JournalEntry entry = entries.at(index);
            if (const HeldFolder *folder = folders.at(parent_of(entries.place(entry))))
                keep_first(finish_entry(*folder, record.id, entry));
        }
        return first;
    }
    for (std::size_t index = entries.count; index-- > 0;) {
        const JournalEntry entry = entries.at(index);
        const QString relative = entries.place(entry);
        if (const HeldFolder *folder = folders.at(parent_of(relative)))
            keep_first(undo_entry(*folder, name_of(relative), record.id, entry));
    }
    // staged files of members the commit never reached, or of a staging cut short
    const QString prefix = TEMP_NAME_PREFIX + record.id + u'-';
    for (const QString &used : record.used) {
        const HeldFolder *folder = folders.at(used);
        if (!folder)
            continue;
        for (const QString &name : names_inside(*folder, prefix)) {
            if (name.endsWith(TEMP_NAME_SUFFIX))
                remove_unless_held(*folder, name);
        }
    }
    return first;
}

[[noreturn]] void fail_journal(const QString &library, const QString &text, const std::error_code &error)
{
    const QString native = QDir::toNativeSeparators(library);
    throw QvnError(failure_kind_of(error), native, text.arg(native, system_text(error)), error);
}

// A journal this install may not obey: it stays as it is, and the install
// stops before writing anything.
[[noreturn]] void refuse_journal(FailureKind kind, const QString &library, const QString &text,
                                 const QString &owner = QString())
{
    const QString native = QDir::toNativeSeparators(library + u'/' + JOURNAL_NAME.toString());
    throw QvnError(kind, native, owner.isEmpty() ? text.arg(native) : text.arg(native, owner));
}

[[noreturn]] void refuse_entry(const QString &library, Standing kind)
{
    switch (kind) {
    case Standing::Folder:
        refuse_journal(FailureKind::ForeignJournal, library,
                       QStringLiteral("%1 is a folder, where the install journal belongs: nothing was installed."));
    case Standing::Link:
        refuse_journal(FailureKind::ForeignJournal, library,
                       QStringLiteral("%1 is a link, where the install journal belongs: nothing was installed."));
    case Standing::Other:
    case Standing::File:
    case Standing::Missing:
        break;
    }
    refuse_journal(FailureKind::ForeignJournal, library,
                   QStringLiteral("%1 is not a file, where the install journal belongs: nothing was installed."));
}

// Refuses what stands at the journal's name unless this program wrote it
// for this user: obeying another user's would let him have this user's
// files deleted or replaced.
void check_journal(const HeldLibrary &library, const FileFacts &facts)
{
    if (!facts.regular)
        refuse_entry(library.path(), standing_inside(library.root(), JOURNAL_NAME.toString()));
    if (!facts.trusted_owner) {
        // path and name go in at once: neither is searched for the other's marker
        const QString owner = facts.owner.isEmpty() ? QStringLiteral("another user") : QStringLiteral("the user %2");
        refuse_journal(FailureKind::ForeignJournal, library.path(),
                       QStringLiteral("The install journal %1 belongs to ") + owner
                           + QStringLiteral(": it is not obeyed, and nothing was installed."),
                       facts.owner);
    }
    // a second name of a file elsewhere: what it holds is not a journal,
    // and emptying it would empty that file
    if (facts.links != 1)
        refuse_journal(FailureKind::ForeignJournal, library.path(),
                       QStringLiteral("%1 is a second name of another file, where the install journal belongs: "
                                      "nothing was installed."));
    if (facts.size > MOST_JOURNAL_BYTES)
        refuse_journal(FailureKind::ForeignJournal, library.path(),
                       QStringLiteral("%1 is larger than any install journal: it is not read, and nothing was "
                                      "installed."));
}

} // namespace

Journal::Journal(HeldLibrary &library, const std::atomic<bool> *cancel) : m_library(library)
{
    for (;;) {
        bool busy = false;
        std::error_code error;
        m_owned = open_owned_file(library.root(), JOURNAL_NAME.toString(), busy, error);
        if (m_owned.is_open())
            break;
        if (!busy) {
            const Standing kind = standing_inside(library.root(), JOURNAL_NAME.toString());
            if (kind == Standing::Folder || kind == Standing::Link || kind == Standing::Other)
                refuse_entry(library.path(), kind);
            if (kind == Standing::File && failure_kind_of(error) == FailureKind::AccessDenied)
                refuse_journal(FailureKind::ForeignJournal, library.path(),
                               QStringLiteral("The install journal %1 belongs to another user: it is not obeyed, "
                                              "and nothing was installed."));
            fail_journal(library.path(), QStringLiteral("Cannot open the install journal in %1: %2"), error);
        }
        if (cancel && cancel->load())
            throw QvnError(FailureKind::Cancelled, {}, QStringLiteral("The install was cancelled"));
        // another install into this library runs: this one follows it
        QThread::msleep(WAIT_STEP_MS);
    }
    const std::optional<FileFacts> facts = facts_of_file(m_owned);
    if (!facts)
        fail_journal(library.path(), QStringLiteral("Cannot open the install journal in %1: %2"),
                     std::make_error_code(std::errc::io_error));
    check_journal(library, *facts);
    m_size = facts->size;
    if (!m_file.open(m_owned.descriptor(), QIODevice::ReadWrite, QFileDevice::DontCloseHandle)) {
        delete_owned_file(std::move(m_owned), library.root(), JOURNAL_NAME.toString());
        throw QvnError(FailureKind::Unexpected, QDir::toNativeSeparators(library.path()),
                       QStringLiteral("Cannot open the install journal in %1: %2")
                           .arg(QDir::toNativeSeparators(library.path()), m_file.errorString()));
    }
}

Journal::~Journal()
{
    m_file.close();
    if (!m_keep)
        delete_owned_file(std::move(m_owned), m_library.root(), JOURNAL_NAME.toString());
}

bool Journal::recover()
{
    if (m_size == 0)
        return false;
    const JournalRecord record = read_record();
    const std::error_code error = undo_recorded(record);
    if (error)
        fail_journal(m_library.path(),
                     QStringLiteral("An interrupted install into %1 could not be undone: %2"), error);
    return !record.id.isEmpty();
}

JournalRecord Journal::read_record()
{
    JournalRecord record;
    auto entries = std::make_shared<std::vector<JournalEntry>>();
    // each entry's place, by its position: one line each
    auto places = std::make_shared<QHash<qsizetype, QString>>();
    record.entries.at = [entries](std::size_t index) { return entries->at(index); };
    record.entries.place = [places](const JournalEntry &entry) { return places->value(entry.position); };
    m_file.seek(0);
    const QByteArray first = m_file.readLine(MOST_LINE_BYTES);
    if (first == EARLIER_FIRST_LINE + '\n') {
        m_keep = true;
        refuse_journal(FailureKind::OldJournal, m_library.path(),
                       QStringLiteral("The install journal %1 was left by an interrupted install of an earlier "
                                      "version, which recorded too little to be undone safely: nothing was "
                                      "installed."));
    }
    if (first != FIRST_LINE + '\n') {
        // the first line cut short by a kill: nothing was done yet
        if (!first.endsWith('\n') && FIRST_LINE.startsWith(first))
            return record;
        m_keep = true;
        refuse_journal(FailureKind::ForeignJournal, m_library.path(),
                       QStringLiteral("%1 is not an install journal this version can read: it is not obeyed, and "
                                      "nothing was installed."));
    }
    // what a whole line says; a line cut short by a kill, or one that names
    // no file below the library, says nothing
    while (!m_file.atEnd()) {
        QByteArray line = m_file.readLine(MOST_LINE_BYTES);
        if (!line.endsWith('\n')) {
            // longer than any line of ours: skipped whole
            while (!line.isEmpty() && !line.endsWith('\n'))
                line = m_file.readLine(MOST_LINE_BYTES);
            continue;
        }
        line.chop(1);
        const qsizetype space = line.indexOf(' ');
        const QByteArray tag = space < 0 ? line : line.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : line.mid(space + 1);
        if (tag == "id") {
            bool hex = !rest.isEmpty();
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
            const QList<QByteArray> fields = rest.split(' ');
            if (fields.size() != 4)
                continue;
            bool number = false;
            const qsizetype position = fields.at(0).toLongLong(&number);
            const std::optional<FileIdentity> staged = identity_from(fields.at(1));
            const std::optional<FileIdentity> replaced = identity_from(fields.at(2));
            const QString relative = QUrl::fromPercentEncoding(fields.at(3));
            if (number && position >= 0 && staged && (replaced || fields.at(2) == "-") && acceptable(relative)
                && !places->contains(position)) {
                entries->push_back({position, *staged, replaced});
                places->insert(position, relative);
                record.entries.count = entries->size();
            }
        } else if (tag == "done") {
            record.done = true;
        }
    }
    return record;
}

std::error_code Journal::undo_recorded(const JournalRecord &record)
{
    const std::error_code error = record.id.isEmpty() ? std::error_code() : undo(m_library, record);
    // what was staged in a folder moved away during the copy goes too,
    // through the folder still held
    if (!m_id.isEmpty())
        m_library.remove_staged_files(m_id);
    m_library.remove_empty_folders(record.made);
    m_keep = bool(error);
    if (!m_keep) {
        m_file.resize(0);
        m_file.seek(0);
    }
    return error;
}

void Journal::begin(const QStringList &made_folders, const QStringList &used_folders)
{
    m_id = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, u'0');
    m_record = {m_id, made_folders, used_folders, {}, false};
    QByteArray lines = FIRST_LINE + "\nid " + m_id.toLatin1() + '\n';
    for (const QString &made : made_folders)
        lines += "made " + encoded(made) + '\n';
    for (const QString &used : used_folders)
        lines += "used " + encoded(used) + '\n';
    append(lines);
}

void Journal::record_puts(JournalEntries entries)
{
    // the lines of a batch are made on the machine's threads, run by run,
    // and written in order; a batch bounds what is held at once
    constexpr std::size_t PER_RUN = 2048;
    constexpr std::size_t BATCH = 8 * PER_RUN;
    m_record.entries = std::move(entries);
    const JournalEntries &puts = m_record.entries;
    std::vector<QByteArray> runs(BATCH / PER_RUN);
    for (std::size_t batch = 0; batch < puts.count; batch += BATCH) {
        const std::size_t count = std::min(BATCH, puts.count - batch);
        share_runs(count, PER_RUN, threads_for(count, PER_RUN), [&](const std::function<std::optional<Run>()> &next) {
            while (const std::optional<Run> run = next()) {
                QByteArray &lines = runs.at(run->begin / PER_RUN);
                lines.clear();
                for (std::size_t index = batch + run->begin; index < batch + run->end; ++index) {
                    const JournalEntry entry = puts.at(index);
                    lines += "put " + QByteArray::number(entry.position) + ' ' + encoded(entry.staged) + ' '
                        + (entry.replaced ? encoded(*entry.replaced) : QByteArray("-")) + ' '
                        + encoded(puts.place(entry)) + '\n';
                }
            }
        });
        for (std::size_t run = 0; run * PER_RUN < count; ++run) {
            if (m_file.write(runs.at(run)) != runs.at(run).size())
                fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"),
                             std::make_error_code(std::errc::io_error));
        }
    }
}

std::chrono::nanoseconds Journal::seal()
{
    append({});
    QElapsedTimer clock;
    clock.start();
    const std::error_code error = flush_file_system(m_owned);
    const std::chrono::nanoseconds took(clock.nsecsElapsed());
    if (error)
        fail_journal(m_library.path(), QStringLiteral("Cannot make the copy in %1 durable: %2"), error);
    return took;
}

void Journal::record_done()
{
    m_record.done = true;
    append("done\n");
    const std::error_code error = flush_file(m_owned);
    if (error)
        fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"), error);
}

void Journal::roll_back()
{
    // from what this install recorded, never from what the file says now
    undo_recorded(m_record);
}

void Journal::append(const QByteArray &line)
{
    if (m_file.write(line) != line.size() || !m_file.flush())
        fail_journal(m_library.path(), QStringLiteral("Cannot write the install journal in %1: %2"),
                     std::make_error_code(std::errc::io_error));
}

} // namespace qvn
