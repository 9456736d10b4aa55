#include "hostile_archives.h"

#include <QDir>

#include <zip.h>

namespace {

using Damage = HostileArchive::Damage;

const QByteArray MESH = QByteArray("facet normal 0 0 1 outer loop vertex 0 0 0 endloop endfacet ").repeated(40);

QString native(const char *path)
{
    return QDir::toNativeSeparators(QString::fromUtf8(path));
}

ZipMember symbolic_link(const QByteArray &name, const QByteArray &target)
{
    ZipMember member = ZipMember::file(name, target);
    // S_IFLNK | 0777, spelled out: Windows has no S_IFLNK
    member.unix_mode = 0120777;
    return member;
}

HostileArchive ten_thousand_tiny_members()
{
    HostileArchive archive{.name = "10,000 tiny members", .members = many_files("Lib/teeth", 10000)};
    // as zippers keep members too small to shrink, and a deflate stream per
    // member would make writing the archive the slow part of the test
    for (ZipMember &member : archive.members)
        member.method = ZIP_CM_STORE;
    for (int i = 0; i < 10000; ++i)
        archive.written.insert(QStringLiteral("teeth/%1.stl").arg(i), "x");
    archive.before = {{"teeth/17.stl", "old"}, {"teeth/keep.stl", "keep"}};
    return archive;
}

} // namespace

QList<HostileArchive> hostile_archives()
{
    const ZipMember mesh = ZipMember::file("Lib/implant/a.stl", MESH);
    const ZipMember tooth = ZipMember::file("Lib/teeth/t.stl", "tooth");
    const Tree old{{"implant/a.stl", "old bytes"}, {"teeth/keep.stl", "keep"}};

    return {
        {.name = "two members of the same name: the later wins",
         .members = {ZipMember::file("Lib/implant/a.stl", "first"), ZipMember::file("Lib/implant/a.stl", "second"),
                     tooth},
         .before = old,
         .written = {{"implant/a.stl", "second"}, {"teeth/t.stl", "tooth"}}},
        // one file on a case-insensitive file system, where the later wins
        {.name = "names differing only in letter case",
         .members = {ZipMember::file("Lib/implant/A.stl", "upper"), ZipMember::file("Lib/implant/a.stl", "lower")},
         .before = old,
         .written = {{"implant/A.stl", "upper"}, {"implant/a.stl", "lower"}}},
        {.name = "a file, then a folder of the same name",
         .members = {ZipMember::file("a", "file"), ZipMember::file("a/b.stl", "inside"),
                     ZipMember::file("teeth/t.stl", "tooth")},
         .before = {{"a", "old a"}, {"teeth/t.stl", "old tooth"}},
         .written = {{"a", "file"}, {"teeth/t.stl", "tooth"}},
         .failure = {"Cannot create folder", native("library/a")}},
        {.name = "a folder, then a file of the same name",
         .members = {ZipMember::file("a/b.stl", "inside"), ZipMember::file("a", "file"),
                     ZipMember::file("teeth/t.stl", "tooth")},
         .before = {{"a/b.stl", "old b"}, {"teeth/t.stl", "old tooth"}},
         .written = {{"a/b.stl", "inside"}, {"teeth/t.stl", "tooth"}},
         .failure = {"Cannot write", native("library/a")}},
        {.name = "symbolic link member: a regular file holding the link's text",
         .members = {symbolic_link("Lib/implant/a.stl", "../../../outside.stl"), tooth},
         .before = old,
         .written = {{"implant/a.stl", "../../../outside.stl"}, {"teeth/t.stl", "tooth"}}},
        ten_thousand_tiny_members(),
        {.name = "local header names the member a climb out: the central name counts",
         .members = {mesh, tooth},
         .damage = Damage::LocalNameClimbsOut,
         .before = old,
         .written = {{"implant/a.stl", MESH}, {"teeth/t.stl", "tooth"}}},
        {.name = "local header's extra field runs past the end of the archive",
         .members = {mesh, tooth},
         .damage = Damage::LocalExtraPastEnd,
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}},
         .failure = {"Lib/implant/a.stl", "Invalid argument"}},
        {.name = "local header's extra field moves where the data seems to start",
         .members = {mesh, tooth},
         .damage = Damage::LocalExtraShifted,
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}},
         .failure = {"Lib/implant/a.stl", "Zlib error"}},
        {.name = "data runs past the declared size",
         .members = {mesh, tooth},
         .damage = Damage::SizeTooSmall,
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}},
         .failure = {"Lib/implant/a.stl", "runs past the member's declared size"}},
        {.name = "central directory claims more entries than it holds",
         .members = {mesh, tooth},
         .damage = Damage::MoreEntriesClaimed,
         .before = old,
         .failure = {"hostile.zip", "Zip archive inconsistent"},
         .preview_error = true},
        {.name = "central directory claims fewer entries than it holds",
         .members = {mesh, tooth},
         .damage = Damage::FewerEntriesClaimed,
         .before = old,
         .failure = {"hostile.zip", "Zip archive inconsistent"},
         .preview_error = true},
        {.name = "member named like a temporary file of the copy: left out",
         .members = {ZipMember::file("Lib/implant/.qvn-0000000000000000.part", "mesh"), tooth},
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}}},
        {.name = "directory entry and file of the same name",
         .members = {ZipMember{"Lib/implant/a.stl/", {}}, ZipMember::file("Lib/implant/a.stl", "new")},
         .before = old,
         .written = {{"implant/a.stl", "new"}}},
        {.name = "names Windows refuses beside real files",
         .members = {ZipMember::file("Lib/implant/nul.stl", "device"), ZipMember::file("Lib/implant/a.stl:evil", "stream"),
                     ZipMember::file("Lib/implant/b.stl.", "dot"), ZipMember::file("Lib/COM1/x.stl", "port"),
                     ZipMember::file("Lib/./C:/x.stl", "drive"), tooth},
         .before = old,
         .written = {{"teeth/t.stl", "tooth"}}},
        {.name = "one name of 32,000 folders: nothing can be installed",
         .members = {ZipMember::file("implant/" + QByteArray("a/").repeated(32000) + "x.stl", "deep")},
         .before = old,
         .failure = {"hostile.zip", "none of the archive's files can be installed"}},
        {.name = "empty and blank names beside real files",
         .members = {ZipMember::file("", "nameless"), ZipMember::file("   ", "blank"),
                     ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/t.stl", "tooth")},
         .before = old,
         .written = {{"implant/a.stl", "new"}, {"teeth/t.stl", "tooth"}}},
    };
}

void write_hostile(const QString &path, const HostileArchive &archive)
{
    write_zip(path, archive.members);
    switch (archive.damage) {
    case Damage::None:
        break;
    case Damage::SizeTooSmall:
        set_member_size(path, 0, 10);
        break;
    case Damage::LocalNameClimbsOut:
        set_local_name(path, 0, "../../../../x.stl");
        break;
    case Damage::LocalExtraPastEnd:
        set_local_extra_length(path, 0, 0xfff0);
        break;
    case Damage::LocalExtraShifted:
        set_local_extra_length(path, 0, 4);
        break;
    case Damage::MoreEntriesClaimed:
        set_entry_count(path, static_cast<quint16>(archive.members.size() + 1));
        break;
    case Damage::FewerEntriesClaimed:
        set_entry_count(path, static_cast<quint16>(archive.members.size() - 1));
        break;
    }
}
