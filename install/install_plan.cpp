#include "install_plan.h"

#include "archive_layout.h"
#include "safe_relative_path.h"

#include <QDir>
#include <QHash>

#include <algorithm>
#include <optional>

namespace qvn {

namespace {

struct Destination {
    QString relative;
    QString path;
};

std::optional<Destination> destination_of(const QString &normalised_name, const InstallPlan &plan)
{
    if (normalised_name.isEmpty() || normalised_name.endsWith(u'/') || !normalised_name.startsWith(plan.prefix))
        return std::nullopt;
    std::optional<QString> relative = _safe_relative_path(normalised_name.mid(plan.prefix.size()));
    if (!relative)
        return std::nullopt;
    QString path = QDir::cleanPath(plan.library + u'/' + *relative);
    if (!_is_inside_folder(path, plan.library))
        return std::nullopt;
    return Destination{std::move(*relative), std::move(path)};
}

// 64-bit FNV-1a keys of a relative path and of each of its folders, made in
// one pass so a deep name costs time and memory linear in its length. Two
// paths sharing a key only make one member wait for the other needlessly.
struct PathKeys {
    quint64 path = 0;
    std::vector<quint64> folders;
};

PathKeys keys_of(const QString &relative)
{
    // on a case-insensitive file system "A/x" and "a/x" are one file, and
    // serialising them costs nothing elsewhere
    const QString folded = relative.toCaseFolded();
    PathKeys keys;
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : folded) {
        if (c == u'/')
            keys.folders.push_back(hash);
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    }
    keys.path = hash;
    return keys;
}

} // namespace

InstallPlan plan_install(const ZipArchive &archive, const QString &library)
{
    InstallPlan plan;
    plan.prefix = root_prefix_path(detect_zip_root_prefix(archive));
    plan.library = library;
    const QStringList &normalised_names = archive.normalised_names();
    plan.indexes.reserve(static_cast<std::size_t>(normalised_names.size()));
    plan.wait_ends.reserve(static_cast<std::size_t>(normalised_names.size()));

    QHash<quint64, qsizetype> last_writer_of_file;
    QHash<quint64, qsizetype> last_writer_below_folder;

    for (qsizetype i = 0; i < normalised_names.size(); ++i) {
        const std::optional<Destination> destination = destination_of(normalised_names.at(i), plan);
        if (!destination)
            continue;

        const qsizetype position = plan.size();
        const std::size_t first_wait = plan.waits.size();
        const PathKeys keys = keys_of(destination->relative);
        auto wait_for = [&plan](const QHash<quint64, qsizetype> &writers, quint64 key) {
            const auto found = writers.constFind(key);
            if (found != writers.cend())
                plan.waits.push_back(*found);
        };
        wait_for(last_writer_of_file, keys.path);
        wait_for(last_writer_below_folder, keys.path);
        for (const quint64 folder : keys.folders)
            wait_for(last_writer_of_file, folder);
        const auto own_waits = plan.waits.begin() + static_cast<std::ptrdiff_t>(first_wait);
        std::sort(own_waits, plan.waits.end());
        plan.waits.erase(std::unique(own_waits, plan.waits.end()), plan.waits.end());

        last_writer_of_file.insert(keys.path, position);
        for (const quint64 folder : keys.folders)
            last_writer_below_folder.insert(folder, position);
        plan.indexes.push_back(static_cast<std::uint64_t>(i));
        plan.wait_ends.push_back(plan.waits.size());
    }
    return plan;
}

PlannedMember planned_member(const ZipArchive &archive, const InstallPlan &plan, qsizetype position)
{
    const std::uint64_t index = plan.indexes.at(static_cast<std::size_t>(position));
    const auto i = static_cast<qsizetype>(index);
    // the plan took this member, so it has a destination
    return {index, archive.names().at(i), destination_of(archive.normalised_names().at(i), plan)->path};
}

std::span<const qsizetype> waits_for(const InstallPlan &plan, qsizetype position)
{
    const auto p = static_cast<std::size_t>(position);
    const std::size_t begin = p == 0 ? 0 : plan.wait_ends.at(p - 1);
    return std::span(plan.waits).subspan(begin, plan.wait_ends.at(p) - begin);
}

} // namespace qvn
