/*
 * Answers questions about an archive's folder tree from its flat list of entry names; no member
 * data is read. Names are expected with forward slashes, and a trailing slash marks a folder
 * entry. detect_zip_root_prefix() gives the wrapper folder in the form the other functions take as
 * `root_prefix`, and those match entries by case-sensitive string prefix.
 */
#include "archive_layout.h"

#include "categories.h"
#include "code_point.h"

#include <QSet>
#include <QStringView>

#include <algorithm>

namespace qvn {

namespace {

bool is_directory_entry(const QString &normalised)
{
    return normalised.endsWith(QLatin1Char('/'));
}

bool is_file_entry(const QString &normalised)
{
    return !normalised.isEmpty() && !is_directory_entry(normalised);
}

// Components are the non-empty pieces between slashes.
struct Head {
    QStringView first;
    bool more = false;  // another component follows the first
};

// Runs of slashes count as one: "/a//b" gives "a" with `more` set, "a//" gives "a" without it.
// `first` points into the caller's string, which has to outlive the result.
Head head_of(QStringView name)
{
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('/'))
        ++start;
    qsizetype end = name.indexOf(QLatin1Char('/'), start);
    if (end < 0)
        end = name.size();
    Head head{name.mid(start, end - start)};
    for (qsizetype i = end; i < name.size() && !head.more; ++i)
        head.more = name[i] != QLatin1Char('/');
    return head;
}

// The closing slash keeps "bar" from matching "bars/x": root "R" and sub-path "/bar/" give
// "R/bar/".
QString wanted_prefix(const QString &root_prefix, const QString &sub_path)
{
    return root_prefix_path(root_prefix) + trim_slashes(sub_path) + QLatin1Char('/');
}

// The names come out of a QSet, which has no fixed order; sorting makes the result repeatable.
QStringList sorted_by_code_point(QStringList names)
{
    std::sort(names.begin(), names.end(), code_point_less);
    return names;
}

} // namespace

QString _norm_zip(const QString &name)
{
    if (!name.contains(QLatin1Char('\\')))
        return name;
    QString normalised = name;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return normalised;
}

QString trim_slashes(const QString &sub_path)
{
    qsizetype start = 0;
    qsizetype end = sub_path.size();
    while (start < end && sub_path[start] == QLatin1Char('/'))
        ++start;
    while (end > start && sub_path[end - 1] == QLatin1Char('/'))
        --end;
    return sub_path.mid(start, end - start);
}

QString root_prefix_path(const QString &root_prefix)
{
    return root_prefix.isEmpty() ? QString() : root_prefix + QLatin1Char('/');
}

QString detect_zip_root_prefix(const ZipArchive &archive)
{
    QString only;
    // a root prefix is a folder: a top-level file of that name makes it none
    bool only_is_also_a_file = false;
    // Only files count, so an empty second folder does not hide the wrapper. A file entry has a
    // non-empty first component, so an empty `only` means that none was seen yet.
    for (const QString &name : archive.normalised_names()) {
        if (!is_file_entry(name))
            continue;
        const Head head = head_of(name);
        if (only.isEmpty())
            only = head.first.toString();
        else if (head.first != only)
            return QString();
        only_is_also_a_file = only_is_also_a_file || !head.more;
    }
    // a lone category folder is content, not a wrapper around it: its files
    // belong in that category's folder of the library
    if (only_is_also_a_file || is_category_folder(only))
        return QString();
    return only;
}

QStringList list_zip_level1_folders(const ZipArchive &archive, const QString &root_prefix)
{
    const QString prefix = root_prefix_path(root_prefix);
    QSet<QString> folders;
    for (const QString &name : archive.normalised_names()) {
        if (name.isEmpty() || !name.startsWith(prefix))
            continue;
        const Head head = head_of(QStringView(name).mid(prefix.size()));
        // A file directly below the prefix, or a bare entry such as "R/teeth/", adds nothing: a
        // folder is listed only when some entry lies below it.
        if (head.more)
            folders.insert(head.first.toString());
    }
    return sorted_by_code_point(QStringList(folders.begin(), folders.end()));
}

std::pair<QStringList, qsizetype> list_files_under(const ZipArchive &archive, const QString &root_prefix,
                                                   const QString &sub_path, qsizetype limit)
{
    const QString wanted = wanted_prefix(root_prefix, sub_path);
    QSet<QString> collected;
    qsizetype taken = 0;
    qsizetype total = 0;
    for (const QString &name : archive.normalised_names()) {
        if (!is_file_entry(name) || !name.startsWith(wanted))
            continue;
        ++total;
        // The limit counts files, not distinct names, and the loop runs on so that the total stays
        // complete: with limit 2, the files a/x, b/x and c/y give the list "x" and total 3.
        if (taken < limit) {
            collected.insert(name.mid(name.lastIndexOf(QLatin1Char('/')) + 1));
            ++taken;
        }
    }
    return {sorted_by_code_point(QStringList(collected.begin(), collected.end())), total};
}

// Stops at the first match; folder entries alone do not count.
bool _zip_has_any_file_under(const ZipArchive &archive, const QString &root_prefix, const QString &sub_path)
{
    const QString wanted = wanted_prefix(root_prefix, sub_path);
    const QStringList &names = archive.normalised_names();
    return std::any_of(names.begin(), names.end(), [&](const QString &name) {
        return is_file_entry(name) && name.startsWith(wanted);
    });
}

} // namespace qvn
