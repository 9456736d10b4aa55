#include "install_plan.h"

#include "archive_layout.h"
#include "safe_relative_path.h"

#include <QDir>
#include <QHash>

namespace qvn {

namespace {

// Folders of a relative path, outermost first: "a/b/c" gives "a", "a/b".
QStringList ancestors_of(const QString &relative)
{
    QStringList folders;
    for (qsizetype slash = relative.indexOf(u'/'); slash >= 0; slash = relative.indexOf(u'/', slash + 1))
        folders.append(relative.left(slash));
    return folders;
}

} // namespace

QList<PlannedMember> plan_install(const ZipArchive &archive, const QString &library)
{
    const QString prefix = root_prefix_path(detect_zip_root_prefix(archive));
    const QStringList &names = archive.names();
    const QStringList &normalised_names = archive.normalised_names();

    // Keys fold letter case: on a case-insensitive file system "A/x" and
    // "a/x" are one file, and serialising them costs nothing elsewhere.
    QHash<QString, qsizetype> last_writer_of_file;
    QHash<QString, qsizetype> last_writer_below_folder;

    QList<PlannedMember> plan;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = normalised_names.at(i);
        if (name.isEmpty() || name.endsWith(u'/'))
            continue;
        if (!name.startsWith(prefix))
            continue;
        const std::optional<QString> relative = _safe_relative_path(name.mid(prefix.size()));
        if (!relative)
            continue;
        const QString destination = QDir::cleanPath(library + u'/' + *relative);
        if (!_is_inside_folder(destination, library))
            continue;

        PlannedMember member;
        member.index = static_cast<std::uint64_t>(i);
        member.name = names.at(i);
        member.destination = destination;

        const qsizetype position = plan.size();
        const QString key = relative->toCaseFolded();
        const QStringList folders = ancestors_of(key);
        auto wait_for = [&member](const QHash<QString, qsizetype> &writers, const QString &path) {
            const auto found = writers.constFind(path);
            if (found != writers.cend() && !member.waits_for.contains(*found))
                member.waits_for.append(*found);
        };
        wait_for(last_writer_of_file, key);
        wait_for(last_writer_below_folder, key);
        for (const QString &folder : folders)
            wait_for(last_writer_of_file, folder);

        last_writer_of_file.insert(key, position);
        for (const QString &folder : folders)
            last_writer_below_folder.insert(folder, position);
        plan.append(member);
    }
    return plan;
}

} // namespace qvn
