#include "install_plan.h"

#include "archive_layout.h"
#include "long_path.h"
#include "safe_relative_path.h"
#include "write_order.h"

#include <QDir>

#include <optional>

namespace qvn {

namespace {

bool is_file_below_prefix(const QString &normalised_name, const InstallPlan &plan)
{
    return !normalised_name.isEmpty() && !normalised_name.endsWith(u'/') && normalised_name.startsWith(plan.prefix);
}

struct Destination {
    QString relative;
    QString path;
};

// None when the name is unsafe: it leads outside the library, Windows
// cannot hold it, or the path grows too long for Windows.
std::optional<Destination> destination_of(const QString &normalised_name, const InstallPlan &plan)
{
    std::optional<QString> relative = _safe_relative_path(normalised_name.mid(plan.prefix.size()));
    if (!relative)
        return std::nullopt;
    QString path = QDir::cleanPath(plan.library + u'/' + *relative);
    if (!_is_inside_folder(path, plan.library) || !fits_windows_path_limit(path))
        return std::nullopt;
    return Destination{std::move(*relative), std::move(path)};
}

} // namespace

InstallPlan plan_install(const ZipArchive &archive, const QString &library)
{
    InstallPlan plan;
    plan.prefix = root_prefix_path(detect_zip_root_prefix(archive));
    plan.library = library;
    const QStringList &normalised_names = archive.normalised_names();
    plan.indexes.reserve(static_cast<std::size_t>(normalised_names.size()));
    plan.wait_through.reserve(static_cast<std::size_t>(normalised_names.size()));
    plan.writes_again.reserve(static_cast<std::size_t>(normalised_names.size()));

    WriteOrder order(normalised_names.size());
    for (qsizetype i = 0; i < normalised_names.size(); ++i) {
        const QString &name = normalised_names.at(i);
        if (!is_file_below_prefix(name, plan))
            continue;
        const std::optional<Destination> destination = destination_of(name, plan);
        if (!destination) {
            plan.skipped.append(archive.names().at(i));
            continue;
        }
        const WriteOrder::Placement placement = order.add(plan.size(), destination->relative);
        plan.wait_through.push_back(placement.wait_through);
        plan.writes_again.push_back(placement.writes_again);
        plan.indexes.push_back(static_cast<std::uint64_t>(i));
    }
    plan.replaces.assign(plan.indexes.size(), false);
    return plan;
}

PlannedMember planned_member(const ZipArchive &archive, const InstallPlan &plan, qsizetype position)
{
    const std::uint64_t index = plan.indexes.at(static_cast<std::size_t>(position));
    const auto i = static_cast<qsizetype>(index);
    // the plan took this member, so it has a destination
    return {index, archive.names().at(i), destination_of(archive.normalised_names().at(i), plan)->path,
            plan.refusals.value(position)};
}

} // namespace qvn
