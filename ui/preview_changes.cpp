/*
 * Turns the comparison of an archive with a library into what the preview shows: a summary line
 * and the preview's tabs with marks on their lines. marked_tabs() has marks_of() build a table for
 * each prefix in listed_under, from base name to mark, and then looks up each line in the table at
 * its tab's index. Tabs and prefixes are therefore matched by position. changes_summary() works
 * from the counts alone and needs no tabs.
 */
#include "preview_changes.h"

#include "archive_layout.h"
#include "count_text.h"
#include "install_outcome_text.h"
#include "plural_count.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace qvn {

namespace {

// Ordered so that a line standing for several files of one name (in
// different sub-folders) says the most telling of their changes.
enum class Mark { Unchanged, Added, Replaced, LeftOut, Fails };

QString mark_text(Mark mark)
{
    switch (mark) {
    case Mark::Unchanged:
        return QCoreApplication::translate("Preview", " — unchanged");
    case Mark::Added:
        return QCoreApplication::translate("Preview", " — new");
    case Mark::Replaced:
        return QCoreApplication::translate("Preview", " — replaced");
    case Mark::LeftOut:
        return QCoreApplication::translate("Preview", " — left out");
    case Mark::Fails:
        return QCoreApplication::translate("Preview", " — fails");
    }
    return {};
}

QString count(qsizetype n)
{
    return count_text(n);
}



// By tab, by the base name its lines show: the mark of that line.
using Marks = QList<QHash<QString, Mark>>;

// Records one member's fate on each tab whose prefix starts the name _norm_zip() gives; a member
// under none of the prefixes leaves no mark.
void mark(Marks &marks, const QStringList &listed_under, const QString &stored_name, Mark what)
{
    const QString name = _norm_zip(stored_name);
    for (qsizetype tab = 0; tab < listed_under.size(); ++tab) {
        const QString &prefix = listed_under.at(tab);
        // Every string starts with the empty one, so without the first test a tab with no prefix
        // would take marks from all members.
        if (prefix.isEmpty() || !name.startsWith(prefix))
            continue;
        const QString base = name.mid(name.lastIndexOf(u'/') + 1);
        // A name seen for the first time is inserted as Unchanged, the lowest Mark, so the maximum
        // below holds for it too. With lib/a/x.txt unchanged and lib/b/x.txt replaced, the line
        // x.txt under the prefix lib/ ends as Replaced, in whichever order they come.
        Mark &line = marks[tab][base];
        line = std::max(line, what);
    }
}

Marks marks_of(const QStringList &listed_under, const LibraryChanges &changes)
{
    // One empty table per prefix is made up front, because mark() indexes by tab and never grows
    // the list.
    Marks marks(listed_under.size());
    for (const QString &name : changes.unchanged)
        mark(marks, listed_under, name, Mark::Unchanged);
    for (const QString &name : changes.added)
        mark(marks, listed_under, name, Mark::Added);
    for (const QString &name : changes.replaced)
        mark(marks, listed_under, name, Mark::Replaced);
    for (const LeftOutMember &member : changes.left_out)
        mark(marks, listed_under, member.name, Mark::LeftOut);
    for (const BlockedMember &member : changes.blocked)
        mark(marks, listed_under, member.name, Mark::Fails);
    return marks;
}

} // namespace

QString changes_summary(const LibraryChanges &changes)
{
    // A single blocked member decides the line, whatever else could be installed. One file has its
    // own source text, which keeps the grammar right when no translation is loaded.
    if (!changes.blocked.isEmpty())
        return (changes.blocked.size() == 1
                    ? QCoreApplication::translate("Preview",
                                                  "INSTALL would fail: %1 file cannot be written into this library "
                                                  "(see “Would fail”)",
                                                  nullptr, 1)
                    : QCoreApplication::translate("Preview",
                                                  "INSTALL would fail: %1 files cannot be written into this library "
                                                  "(see “Would fail”)",
                                                  nullptr, plural_count(changes.blocked.size())))
            .arg(count(changes.blocked.size()));
    const qsizetype installed = changes.added.size() + changes.replaced.size() + changes.unchanged.size();
    // Must come before the test for all unchanged, which 0 == 0 would pass.
    if (installed == 0)
        return QCoreApplication::translate("Preview", "INSTALL would fail: no file of the archive can be installed");
    const QString left_out =
        changes.left_out.isEmpty() ? QString()
                                   : QCoreApplication::translate("Preview", "; %1 left out", nullptr,
                                                                 plural_count(changes.left_out.size()))
                                         .arg(count(changes.left_out.size()));
    // Equal only when nothing is added or replaced: 0 + 0 + 17 matches 17 unchanged, while 9 + 3 +
    // 5 gives 17 against 5 and goes on to the full counts.
    if (installed == changes.unchanged.size())
        return QCoreApplication::translate("Preview", "Already installed: all %1 files are unchanged", nullptr,
                                           plural_count(installed))
                   .arg(count(installed))
            + left_out;
    return QCoreApplication::translate("Preview", "Will add %1, replace %2, leave %3 unchanged")
               .arg(count(changes.added.size()), count(changes.replaced.size()), count(changes.unchanged.size()))
        + left_out;
}

QList<PreviewTab> marked_tabs(const ArchivePreview &preview, const LibraryChanges &changes)
{
    const Marks marks = marks_of(preview.listed_under, changes);
    QList<PreviewTab> tabs = preview.tabs;
    // Bounded by both lists, so a tab without a prefix at its index keeps its lines as they are.
    for (qsizetype tab = 0; tab < tabs.size() && tab < marks.size(); ++tab) {
        for (QString &line : tabs[tab].lines) {
            // The key is the line before its mark is appended; a line that matches no recorded
            // base name stays as it was.
            const auto found = marks.at(tab).constFind(line);
            if (found != marks.at(tab).cend())
                line += mark_text(*found);
        }
    }
    if (!changes.left_out.isEmpty()) {
        PreviewTab left_out{QCoreApplication::translate("Preview", "Left out"), {}};
        for (const LeftOutMember &member : changes.left_out)
            left_out.lines.append(QStringLiteral("%1 (%2)").arg(member.name, left_out_reason_text(member.reason)));
        tabs.append(left_out);
    }
    if (!changes.blocked.isEmpty()) {
        PreviewTab blocked{QCoreApplication::translate("Preview", "Would fail"), {}};
        for (const BlockedMember &member : changes.blocked)
            blocked.lines.append(QStringLiteral("%1 (%2)").arg(member.name, member.reason));
        tabs.append(blocked);
    }
    return tabs;
}

} // namespace qvn
