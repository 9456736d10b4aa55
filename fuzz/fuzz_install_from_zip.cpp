// Arbitrary bytes as an archive installed into a fresh library folder inside
// a fresh parent folder. Whether the copy throws or not, nothing may appear
// outside the library folder, no temporary file may remain, no symbolic link
// may be created, and a file that was already there may not disappear.

#include "archive_layout.h"
#include "install_from_zip.h"
#include "qvn_error.h"
#include "replace_file.h"
#include "scratch_folder.h"
#include "zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <optional>

using namespace qvn;

namespace {

constexpr QDir::Filters EVERYTHING = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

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
    const std::uint8_t old_bytes[] = {'o', 'l', 'd'};
    write_bytes(existing_file(), old_bytes, sizeof old_bytes);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    write_bytes(archive_path(), data, size);
    lay_out_fresh_library();

    try {
        install_from_zip(archive_path(), library_folder());
    } catch (const QvnError &) {
    }

    expect_only(scratch_folder(), {QFileInfo(archive_path()).fileName(), QFileInfo(parent_folder()).fileName()});
    expect_only(parent_folder(), {QFileInfo(library_folder()).fileName()});
    check_library();
    return 0;
}
