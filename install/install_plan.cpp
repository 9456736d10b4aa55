#include "install_plan.h"

#include "archive_layout.h"
#include "long_path.h"
#include "safe_relative_path.h"
#include "write_order.h"

#include <QDir>

namespace qvn {

InstallPlan plan_install(const ZipArchive &archive, const QString &library)
{
    const QString prefix = root_prefix_path(detect_zip_root_prefix(archive));
    const QStringList &names = archive.names();
    const QStringList &normalised_names = archive.normalised_names();

    WriteOrder order;
    InstallPlan plan;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = normalised_names.at(i);
        if (name.isEmpty() || name.endsWith(u'/'))
            continue;
        if (!name.startsWith(prefix))
            continue;
        const std::optional<QString> relative = _safe_relative_path(name.mid(prefix.size()));
        const QString destination = relative ? QDir::cleanPath(library + u'/' + *relative) : QString();
        if (!relative || !_is_inside_folder(destination, library) || !fits_windows_path_limit(destination)) {
            plan.skipped.append(names.at(i));
            continue;
        }

        PlannedMember member;
        member.index = static_cast<std::uint64_t>(i);
        member.name = names.at(i);
        member.destination = destination;
        member.waits_for = order.add(plan.members.size(), *relative);
        plan.members.append(member);
    }
    return plan;
}

} // namespace qvn
