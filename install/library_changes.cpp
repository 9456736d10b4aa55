#include "library_changes.h"

#include "final_path.h"
#include "folder_links.h"
#include "held_library.h"
#include "install_plan.h"
#include "qvn_error.h"
#include "relative_path.h"
#include "same_content.h"
#include "system_failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>
#include <optional>

namespace qvn {

namespace {

constexpr qint64 CHUNK_SIZE = 256 * 1024;
// enough for the folders of a library archive, never more held open
constexpr qsizetype MOST_HELD_FOLDERS = 256;

QString below(const QString &library, const QString &relative)
{
    return relative.isEmpty() ? library : library + u'/' + relative;
}

// The library as the install would hold it, without making it; none when
// it does not exist yet.
std::unique_ptr<HeldLibrary> open_existing_library(const QString &library)
{
    std::error_code error;
    HeldFolder held = open_library_folder(library, error);
    if (error && failure_kind_of(error) == FailureKind::NotFound)
        return nullptr;
    const QString native = QDir::toNativeSeparators(library);
    if (error)
        throw QvnError(failure_kind_of(error), native,
                       QStringLiteral("Cannot open folder %1: %2").arg(native, system_text(error)), error);
    const QString final_path = final_path_of_handle(held.native());
    return std::make_unique<HeldLibrary>(std::move(held), final_path.isEmpty() ? library : final_path);
}

class Comparison {
public:
    Comparison(const ZipArchive &archive, const QString &library)
        : m_archive(archive), m_library(library), m_plan(plan_install(archive, library)), m_links(library),
          m_held(open_existing_library(library)), m_buffer(std::make_unique_for_overwrite<char[]>(CHUNK_SIZE))
    {
    }

    LibraryChanges run(const std::atomic<bool> *cancel)
    {
        LibraryChanges changes;
        changes.left_out = m_plan.left_out();
        for (qsizetype position = 0; position < m_plan.size(); ++position) {
            if (cancel && cancel->load())
                throw QvnError(FailureKind::Cancelled, {}, QStringLiteral("The comparison was cancelled"));
            const PlannedMember member = m_plan.member(m_archive, position);
            if (const QString reason = blocked(position, member); !reason.isEmpty()) {
                changes.blocked.append({member.name, reason});
                continue;
            }
            if (m_plan.writes_again(position))
                continue;
            if (!m_plan.replaces(position))
                changes.added.append(member.name);
            else if (left_alone(position, member))
                changes.unchanged.append(member.name);
            else
                changes.replaced.append(member.name);
        }
        return changes;
    }

private:
    // Why writing the member would fail the install, or empty: a link
    // leading outside on its way, a file where a folder must be made, a
    // folder where the file must go.
    QString blocked(qsizetype position, const PlannedMember &member)
    {
        const QString folder = parent_of(member.relative);
        const ResolvedFolder resolved = m_links.resolve(folder);
        if (!resolved.outside.isEmpty())
            return resolved.outside;
        if (const QString in_the_way = file_in_the_way(folder); !in_the_way.isEmpty())
            return in_the_way;
        if (!m_plan.replaces(position))
            return {};
        if (m_plan.found(position).standing == Standing::Folder)
            return QCoreApplication::translate("Install", "%1 is a folder where the file must be written")
                .arg(QDir::toNativeSeparators(member.destination));
        return {};
    }

    // The first existing name on the way to `folder` that is not a folder.
    QString file_in_the_way(const QString &folder)
    {
        const auto known = m_in_the_way.constFind(folder);
        if (known != m_in_the_way.cend())
            return *known;
        QString found;
        QString relative;
        for (const QStringView name : QStringView(folder).split(u'/', Qt::SkipEmptyParts)) {
            relative += relative.isEmpty() ? name.toString() : u'/' + name.toString();
            const QFileInfo step(below(m_library, relative));
            if (!step.exists())
                break;
            if (!step.isDir()) {
                found = QCoreApplication::translate("Install", "%1 is a file where the install must make a folder")
                            .arg(QDir::toNativeSeparators(step.filePath()));
                break;
            }
        }
        m_in_the_way.insert(folder, found);
        return found;
    }

    // The install's own rule: a file of the member's content is left alone
    // unless an earlier member may write it too.
    bool left_alone(qsizetype position, const PlannedMember &member)
    {
        const EntryFacts found = m_plan.found(position);
        if (!m_held || found.standing != Standing::File || m_plan.wait_through(position) >= 0)
            return false;
        const std::optional<StoredMember> stored = stored_member(m_archive, member.index);
        if (!stored || found.size != stored->size)
            return false;
        const std::shared_ptr<const HeldFolder> folder = held_folder(parent_of(member.relative));
        return folder
            && holds_same_content(*folder, name_of(member.relative), found,
                                  stored->size, stored->crc, m_buffer.get(), CHUNK_SIZE);
    }

    std::shared_ptr<const HeldFolder> held_folder(const QString &relative)
    {
        const auto found = m_folders.constFind(relative);
        if (found != m_folders.cend())
            return *found;
        if (m_folders.size() >= MOST_HELD_FOLDERS)
            m_folders.clear();
        return *m_folders.insert(relative, m_held->existing_folder(relative));
    }

    const ZipArchive &m_archive;
    const QString m_library;
    const InstallPlan m_plan;
    FolderLinks m_links;
    std::unique_ptr<HeldLibrary> m_held;
    std::unique_ptr<char[]> m_buffer;
    // by folder below the library as planned
    QHash<QString, QString> m_in_the_way;
    QHash<QString, std::shared_ptr<const HeldFolder>> m_folders;
};

} // namespace

LibraryChanges compare_with_library(const ZipArchive &archive, const QString &library,
                                    const std::atomic<bool> *cancel)
{
    if (library.isEmpty())
        throw QvnError(FailureKind::NotFound, {}, QStringLiteral("No library folder given"));
    return Comparison(archive, QDir::cleanPath(QFileInfo(library).absoluteFilePath())).run(cancel);
}

} // namespace qvn
