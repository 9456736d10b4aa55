#include "existing_files.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace qvn {

namespace {

// the file system's rule for letter case, as far as the names go
QString name_key(const QString &name)
{
#ifdef Q_OS_WIN
    return name.toCaseFolded();
#else
    return name;
#endif
}

} // namespace

void mark_replaced_files(const ZipArchive &archive, InstallPlan &plan, const QStringList &folders)
{
    QHash<QString, QSet<QString>> names_in;
    for (const QString &folder : folders) {
        QSet<QString> &names = names_in[folder];
        for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                              | QDir::NoDotAndDotDot))
            names.insert(name_key(name));
    }
    for (qsizetype position = 0; position < plan.size(); ++position) {
        const QFileInfo destination(planned_member(archive, plan, position).destination);
        const auto names = names_in.constFind(destination.path());
        plan.replaces.at(static_cast<std::size_t>(position))
            = names != names_in.cend() && names->contains(name_key(destination.fileName()));
    }
}

} // namespace qvn
