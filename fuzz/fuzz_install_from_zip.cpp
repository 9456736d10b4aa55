// Arbitrary bytes as an archive installed into a fresh library folder inside
// a fresh parent folder. Whether the copy throws or not, nothing may appear
// outside the library folder, no temporary file may remain, no symbolic link
// may be created, and a file that was already there may not disappear.
// Every file the copy wrote holds what libzip reads for a member planned
// there, read whole with its CRC checked.

#include "archive_layout.h"
#include "install_from_zip.h"
#include "install_plan.h"
#include "qvn_error.h"
#include "temp_names.h"
#include "scratch_folder.h"
#include "zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

using namespace qvn;

namespace {

constexpr QDir::Filters EVERYTHING = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
constexpr std::uint8_t OLD_BYTES[] = {'o', 'l', 'd'};

const QString &archive_path()
{
    static const QString path = scratch_folder() + QStringLiteral("/input.zip");
    return path;
}

const QString &parent_folder()
{
    static const QString path = scratch_folder() + QStringLiteral("/parent");
    return path;
}

const QString &library_folder()
{
    static const QString path = parent_folder() + QStringLiteral("/library");
    return path;
}

const QString &existing_file()
{
    static const QString path = library_folder() + QStringLiteral("/implant/old.stl");
    return path;
}

void lay_out_fresh_library()
{
    QDir(parent_folder()).removeRecursively();
    if (!QDir().mkpath(QFileInfo(existing_file()).path()))
        invariant_broken("cannot create the library folder", library_folder());
    write_bytes(existing_file(), OLD_BYTES, sizeof OLD_BYTES);
}

void expect_only(const QString &folder, const QStringList &entries)
{
    QStringList found = QDir(folder).entryList(EVERYTHING);
    QStringList wanted = entries;
    found.sort();
    wanted.sort();
    if (found != wanted)
        invariant_broken("something appeared outside the library folder", folder);
}

bool looks_like_temp_file(const QString &name)
{
    return name.startsWith(TEMP_NAME_PREFIX) && name.endsWith(TEMP_NAME_SUFFIX);
}

// Base names the archive itself could have written: a member may be named
// like a temporary file.
QSet<QString> member_base_names()
{
    QSet<QString> names;
    try {
        const ZipArchive archive(archive_path());
        for (const QString &name : archive.names())
            names.insert(_norm_zip(name).section(u'/', -1));
    } catch (const QvnError &) {
    }
    return names;
}

void check_library()
{
    std::optional<QSet<QString>> members;
    QDirIterator it(library_folder(), EVERYTHING, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            invariant_broken("a symbolic link was created", entry.filePath());
        if (!looks_like_temp_file(entry.fileName()))
            continue;
        if (!members)
            members = member_base_names();
        if (!members->contains(entry.fileName()))
            invariant_broken("a temporary file remained", entry.filePath());
    }
    const QFileInfo existing(existing_file());
    if (!existing.isFile() || existing.isSymLink())
        invariant_broken("a file that was already there is gone", existing_file());
}

// A member's data as libzip reads it whole, also checking the CRC itself:
// libzip checks none for a member without stored data. None when it cannot
// be read so.
std::optional<QByteArray> reference_content(const ZipArchive &archive, std::uint64_t index)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.handle(), index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || !(stat.valid & ZIP_STAT_CRC))
        return std::nullopt;
    zip_file_t *file = zip_fopen_index(archive.handle(), index, 0);
    if (!file)
        return std::nullopt;
    QByteArray content;
    char buffer[64 * 1024];
    zip_int64_t n = 0;
    // a lying size must not let the reference grow without end
    while (static_cast<std::uint64_t>(content.size()) <= stat.size
           && (n = zip_fread(file, buffer, sizeof buffer)) > 0)
        content.append(buffer, static_cast<qsizetype>(n));
    const bool closed = zip_fclose(file) == 0;
    if (n < 0 || !closed || static_cast<std::uint64_t>(content.size()) != stat.size
        || libdeflate_crc32(0, content.constData(), static_cast<std::size_t>(content.size())) != stat.crc)
        return std::nullopt;
    return content;
}

// After a finished copy a file holds the last member planned there; after
// a failed one any of them, or its old bytes.
void check_contents(bool finished)
{
    std::optional<ZipArchive> archive;
    InstallPlan plan;
    try {
        archive.emplace(archive_path());
        plan = plan_install(*archive, QDir::cleanPath(QFileInfo(library_folder()).absoluteFilePath()));
    } catch (const QvnError &) {
        return;
    }
    QHash<QString, QList<std::optional<QByteArray>>> planned;
    for (qsizetype position = 0; position < plan.size(); ++position) {
        const PlannedMember member = plan.member(*archive, position);
        planned[member.destination].append(reference_content(*archive, member.index));
    }
    for (auto it = planned.cbegin(); it != planned.cend(); ++it) {
        const QFileInfo info(it.key());
        if (!info.isFile() || info.isSymLink())
            continue;
        QFile file(it.key());
        if (!file.open(QIODevice::ReadOnly))
            invariant_broken("a file the copy wrote cannot be read", it.key());
        const QByteArray bytes = file.readAll();
        const auto holds = [&](const std::optional<QByteArray> &content) { return content && *content == bytes; };
        const bool old = QFileInfo(existing_file()) == info
            && bytes == QByteArray::fromRawData(reinterpret_cast<const char *>(OLD_BYTES), sizeof OLD_BYTES);
        const bool matches = finished ? holds(it.value().back()) : (std::ranges::any_of(it.value(), holds) || old);
        if (!matches)
            invariant_broken("a file holds other bytes than its member", it.key());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    write_bytes(archive_path(), data, size);
    lay_out_fresh_library();

    bool finished = true;
    try {
        install_from_zip(archive_path(), library_folder());
    } catch (const QvnError &) {
        finished = false;
    }

    expect_only(scratch_folder(), {QFileInfo(archive_path()).fileName(), QFileInfo(parent_folder()).fileName()});
    expect_only(parent_folder(), {QFileInfo(library_folder()).fileName()});
    check_library();
    check_contents(finished);
    return 0;
}
