/*
 * Checks what the install decides before it copies: which members it leaves out and why, where the
 * others go, which must wait for which, and when a link in the library stops the copy. The tests
 * mostly run the whole install and compare its report and the files on disk; waiting is tested on
 * WriteOrder directly, and link targets and refusals on the result of plan_install(). Where names
 * meet by letter case, the files really there are counted, as the right number depends on the file
 * system. Link tests skip where no folder link can be made.
 */
#include "file_links.h"
#include "install_case.h"
#include "install_from_zip.h"
#include "install_plan.h"
#include "qvn_error.h"
#include "reserved_names.h"
#include "write_order.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace qvn;

// link -> the folder it leads to
using Links = QMap<QString, QString>;

namespace {

// Enough threads that members meeting at one file would be written side by
// side if the plan let them.
constexpr int THREADS = 8;

// Big enough that the earlier member is still being written when a later,
// small one has ended, were they written side by side.
const QByteArray BIG = QByteArray("facet normal 0 0 1 outer loop ").repeated(300000);

// Files only, each once: a folder reached through a link is not listed again.
Tree read_files(const QString &root)
{
    Tree tree;
    // Hidden makes files with a leading dot show up, so a leftover temporary file or journal fails
    // a comparison. Without FollowSymlinks the iterator does not descend into linked folders.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QFile file(info.filePath());
        // A file that cannot be opened stays in the result with a marker for its bytes, so it
        // fails a comparison of contents instead of vanishing.
        tree.insert(QDir(root).relativeFilePath(info.filePath()),
                    file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable");
    }
    return tree;
}

bool under_wine()
{
#ifdef Q_OS_WIN
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

// Stores the name as UTF-8 with the ZIP flag that says so, for names with letters outside ASCII
// such as the Kelvin sign. The data defaults to one byte, for tests that look at names alone.
ZipMember member(const QString &name, const QByteArray &data = "x")
{
    return {name.toUtf8(), data, ZipMember::Encoding::Utf8Flag};
}

} // namespace

class tst_InstallPlan : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void left_out_with_reason_data();
    void left_out_with_reason();
    void reserved_names_data();
    void reserved_names();
    void count_follows_the_file_system_data();
    void count_follows_the_file_system();
    void write_order_data();
    void write_order();
    void deep_names_grow_the_plan_linearly();
    void folder_links_data();
    void folder_links();
    void folder_links_inside_data();
    void folder_links_inside();
    void link_outside_fails_the_copy_apart_from_left_out();
};

void tst_InstallPlan::init()
{
    make_folders();
}

void tst_InstallPlan::left_out_with_reason_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<QList<LeftOutMember>>("left_out");
    QTest::addColumn<QStringList>("installed");

    // The two absolute names do not stop wrap from being dropped as the shared top folder:
    // wrap/a.stl still lands as a.stl. They are reported as the archive spells them, backslashes
    // included.
    QTest::newRow("absolute names beside a wrapper folder are reported")
        << QList<ZipMember>{member("wrap/a.stl"), member("/wrap/b.stl"), member("\\wrap\\c.stl")}
        << QList<LeftOutMember>{{"/wrap/b.stl", LeftOutReason::LeadsOutside},
                                {"\\wrap\\c.stl", LeftOutReason::LeadsOutside}}
        << QStringList{"a.stl"};
    // Empty parts between doubled separators vanish and a backslash separates like a slash, so the
    // third name becomes wrap/sub/c.stl and then, without the wrapper, sub/c.stl.
    QTest::newRow("doubled slash after a wrapper folder installs, as without one")
        << QList<ZipMember>{member("wrap/a.stl"), member("wrap//b.stl"), member("wrap\\\\sub//c.stl")}
        << QList<LeftOutMember>{} << QStringList{"a.stl", "b.stl", "sub/c.stl"};
    // x and y differ, so there is no wrapper to drop and both folders stay.
    QTest::newRow("doubled slash without a wrapper folder installs")
        << QList<ZipMember>{member("x//b.stl"), member("y/c.stl")} << QList<LeftOutMember>{}
        << QStringList{"x/b.stl", "y/c.stl"};
    // The long name has 140 folders of 251 characters with their slash, 35140 in all, plus 8
    // before and 5 after: 35153, beyond the 32767 Windows allows for a path. Each folder name is
    // short enough by itself, so only the full length can be the reason.
    QTest::newRow("each reason of its own")
        << QList<ZipMember>{member("implant/a.stl"), member("../x.stl"), member("C:/x.stl"),
                            member("teeth/nul.stl"), member("teeth/a?.stl"), member("implant/.."),
                            member("implant/" + (QString(250, u'n') + u'/').repeated(140) + "x.stl"),
                            member("implant/.qvn-0123456789abcdef.part")}
        << QList<LeftOutMember>{{"../x.stl", LeftOutReason::LeadsOutside},
                                {"C:/x.stl", LeftOutReason::LeadsOutside},
                                {"teeth/nul.stl", LeftOutReason::WindowsName},
                                {"teeth/a?.stl", LeftOutReason::WindowsName},
                                {"implant/..", LeftOutReason::UnsafeName},
                                {"implant/" + (QString(250, u'n') + u'/').repeated(140) + "x.stl",
                                 LeftOutReason::PathTooLong},
                                {"implant/.qvn-0123456789abcdef.part", LeftOutReason::ReservedName}}
        << QStringList{"implant/a.stl"};
}

void tst_InstallPlan::left_out_with_reason()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(QList<LeftOutMember>, left_out);
    QFETCH(QStringList, installed);
    write_zip(m_zip, members);
    const InstallReport report = install_from_zip(m_zip, m_library);
    // Compared as lists, so the report must keep the archive's order as well as name the right
    // reasons.
    QCOMPARE(report.left_out, left_out);
    QCOMPARE(read_files(m_library).keys(), installed);
    // every file member is installed or reported
    QCOMPARE(report.written + report.left_out.size(), members.size());
}

// Names of the kind the install gives its own files in the library. A member that brought one
// could be taken for a temporary file or the journal, so it is left out.
void tst_InstallPlan::reserved_names_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("a temporary file's name") << "implant/.qvn-0123456789abcdef.part";
    QTest::newRow("a temporary file's name in upper case") << "implant/.QVN-0123456789ABCDEF.PART";
    QTest::newRow("a temporary file's name deep down") << "implant/nobel/active/4.3/.qvn-00000000deadbeef.part";
    QTest::newRow("the journal") << "Lib/" + JOURNAL_NAME.toString();
    QTest::newRow("the journal in mixed case") << "Lib/teeth/.Qvn-Journal";
    QTest::newRow("a write probe") << PROBE_NAME_PREFIX.toString() + "42";
    // Here the reserved name is a folder's and the file in it is ordinary, so looking at the last
    // part of the path alone would miss it.
    QTest::newRow("a folder of our name") << "implant/.qvn-journal/a.stl";
    // Windows can give a long name a second, short one: the leading dot goes, then come six
    // characters, a tilde and a digit. So .qvn-journal may also be reached as QVN-JO~1, and a
    // member of that name would hit the same file.
    QTest::newRow("the short name Windows gives our journal") << "implant/QVN-JO~1";
    QTest::newRow("the short name Windows gives a temporary file") << "implant/qvn-00~1.par";
    // When many names shorten alike, Windows keeps two characters and adds four hex digits from a
    // hash, so the usual six leading characters cannot be relied on for a match.
    QTest::newRow("a short name made of our start and a hash") << "implant/QV3F2A~1.PAR";
}

void tst_InstallPlan::reserved_names()
{
    QFETCH(QString, name);
    // The reserved member stands between two ordinary ones, and both must arrive: leaving one out
    // neither fails the install nor touches its neighbours.
    write_zip(m_zip, {member("implant/a.stl"), member(name), member("teeth/b.stl")});
    const InstallReport report = install_from_zip(m_zip, m_library);
    QCOMPARE(report.left_out, (QList<LeftOutMember>{{name, LeftOutReason::ReservedName}}));
    QCOMPARE(read_files(m_library).keys(), (QStringList{"implant/a.stl", "teeth/b.stl"}));
}

void tst_InstallPlan::count_follows_the_file_system_data()
{
    QTest::addColumn<QStringList>("names");
    // Wine's names follow another table of upper-case letters than NTFS's
    QTest::addColumn<bool>("as_ntfs_only");

    // Three members make two files where letter case is ignored and three where it counts. Both
    // are right, so the row states no number.
    QTest::newRow("names differing in letter case")
        << QStringList{"implant/a.stl", "implant/A.stl", "teeth/b.stl"} << false;
    QTest::newRow("folders differing in letter case")
        << QStringList{"implant/x/a.stl", "implant/X/a.stl", "teeth/b.stl"} << false;
    QTest::newRow("the Kelvin sign and a k")
        << QStringList{QStringLiteral("implant/\u212a.stl"), "implant/k.stl"} << false;
    QTest::newRow("a dotless i and an I")
        << QStringList{QStringLiteral("implant/\u0131.stl"), "implant/I.stl"} << true;
    // Five members come down to one file or to two, since a repeated name counts once under either
    // rule.
    QTest::newRow("the same name twice and once in other case")
        << QStringList{"implant/a.stl", "implant/a.stl", "implant/A.stl", "implant/A.stl", "implant/a.stl"} << false;
}

void tst_InstallPlan::count_follows_the_file_system()
{
    QFETCH(QStringList, names);
    QFETCH(bool, as_ntfs_only);
    if (as_ntfs_only && under_wine())
        QSKIP("Wine 8 keeps a dotless i and an I apart, where NTFS's table of upper-case letters makes them one name");
    QList<ZipMember> members;
    for (const QString &name : names)
        members.append(member(name, name.toUtf8()));
    write_zip(m_zip, members);
    const InstallReport report = install_from_zip(m_zip, m_library);
    // as many files as the file system made of those names, whatever its
    // rule for letter case
    QCOMPARE(report.written, read_files(m_library).size());
    // The library held no files before, so a later member taking the place of an earlier one from
    // the same archive must not count as a replacement.
    QCOMPARE(report.replaced, 0);
}

// Which earlier member each one waits for before it is put in place: the
// same path in any spelling the file system takes for it (letter case,
// Windows' case folding, short names) or a folder and a file at one path.
void tst_InstallPlan::write_order_data()
{
    QTest::addColumn<QStringList>("paths");
    // for each member, the latest earlier one it waits for, with all before it
    QTest::addColumn<QList<qsizetype>>("through");

    // -1 stands for waiting for nothing. Any other value is a position in the row's list, counted
    // from 0.
    QTest::newRow("unrelated files wait for nothing") << QStringList{"a/x", "b/y", "a/z"}
                                                     << QList<qsizetype>{-1, -1, -1};
    QTest::newRow("same file waits for the earlier writer") << QStringList{"a/x", "b/y", "a/x", "b/z"}
                                                            << QList<qsizetype>{-1, -1, 0, -1};
    QTest::newRow("same file in other letter case") << QStringList{"a/X", "A/x"} << QList<qsizetype>{-1, 0};
    // The file a goes where members 0 and 1 wrote a folder, so it waits through 1. Member 2, b,
    // lies elsewhere and does not raise the number.
    QTest::newRow("file where a folder was written waits for every writer below it")
        << QStringList{"a/x", "a/y/z", "b", "a"} << QList<qsizetype>{-1, -1, -1, 1};
    QTest::newRow("folder where a file was written waits for that writer") << QStringList{"a", "b", "a/x/y"}
                                                                          << QList<qsizetype>{-1, -1, 0};
    // The waits chain: a at 1 waits for a/x at 0, a/y at 2 for the file at 1, and the last a for
    // a/y at 2, the latest to touch that path.
    QTest::newRow("a second file over a folder waits for the first and those since")
        << QStringList{"a/x", "a", "a/y", "a"} << QList<qsizetype>{-1, 0, 1, 2};
    // Parts match by their place in the path, not by name alone: a/b at 2 meets the folder of
    // a/b/x at 0, while b/a/x and the x at the end meet nothing.
    QTest::newRow("same names under other folders are other paths") << QStringList{"a/b/x", "b/a/x", "a/b", "x"}
                                                                     << QList<qsizetype>{-1, -1, 0, -1};
    QTest::newRow("NTFS makes a dotless i and an I one name")
        << QStringList{QStringLiteral("implant/\u0131.stl"), "teeth/x.stl", "implant/I.stl"}
        << QList<qsizetype>{-1, -1, 0};
    QTest::newRow("NTFS makes a dotless i and an i one name, in a folder")
        << QStringList{QStringLiteral("\u0131mplant/a.stl"), "teeth/x.stl", "implant/a.stl"}
        << QList<qsizetype>{-1, -1, 0};
    QTest::newRow("the Kelvin sign and a k") << QStringList{QStringLiteral("implant/\u212a.stl"), "implant/k.stl"}
                                            << QList<qsizetype>{-1, 0};
    QTest::newRow("a long s and an S") << QStringList{QStringLiteral("implant/\u017f.stl"), "implant/S.stl"}
                                      << QList<qsizetype>{-1, 0};
    // The text of a short name does not settle which long name it belongs to, so the one at 2
    // waits for everything before it, the unrelated teeth/x.stl at 1 included.
    QTest::newRow("a short name waits for the long name before it")
        << QStringList{"implant/LongFileName.stl", "teeth/x.stl", "implant/LONGFI~1.STL"}
        << QList<qsizetype>{-1, -1, 1};
    // The other way round, a later name might be the long form of the short one at 0, so both
    // later members wait for it, even the one in another folder.
    QTest::newRow("every later member waits for a short name")
        << QStringList{"implant/longfi~1.stl", "implant/LongFileName.stl", "teeth/x.stl"}
        << QList<qsizetype>{-1, 0, 0};
    QTest::newRow("a short folder name") << QStringList{"implant/NobelActive/a.stl", "implant/NOBELA~1/a.stl"}
                                         << QList<qsizetype>{-1, 0};
    // No digit follows the tilde in a~b.stl. Taking it for a short name would hold up the members
    // after it for nothing.
    QTest::newRow("a tilde alone makes no short name") << QStringList{"implant/a~b.stl", "implant/c.stl"}
                                                       << QList<qsizetype>{-1, -1};
}

void tst_InstallPlan::write_order()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<qsizetype>, through);
    // Fed in archive order with each member's position, because an answer depends on the paths
    // added before it. The paths are plain text here; none of these files is created.
    WriteOrder order;
    QList<qsizetype> found;
    for (qsizetype i = 0; i < paths.size(); ++i)
        found.append(order.add(i, paths.at(i)).wait_through);
    QCOMPARE(found, through);
}

void tst_InstallPlan::deep_names_grow_the_plan_linearly()
{
    // a name of 32,000 folders kept every ancestor's path: the square of its length
    const QString deep = QStringLiteral("a/").repeated(32000) + QStringLiteral("x.stl");
    WriteOrder order;
    for (int i = 0; i < 10; ++i)
        order.add(i, QStringLiteral("implant%1/").arg(i) + deep);
    // Each name gives one node for its top folder, 32000 for the folders a and one for x.stl, so
    // 32002. The top folders differ, implant0 to implant9, so the ten names share nothing.
    QCOMPARE(order.node_count(), 10 * 32002);

    // too long for any Windows path: left out, and the copy fails at once
    write_zip(m_zip, {ZipMember::file("implant/" + deep.toUtf8())});
    {
        // The block ends the life of archive and plan before install_failure() works on the same
        // file.
        const ZipArchive archive(m_zip);
        const InstallPlan plan = plan_install(archive, m_library);
        // size() counts the members to be copied, so the single member shows up in left_out()
        // alone.
        QCOMPARE(plan.size(), 0);
        QCOMPARE(plan.left_out().size(), 1);
    }
    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("none of the archive's files can be installed")),
             qPrintable(description.left(300)));
    // The member's name has 64013 characters, so quoting it in full would go far beyond the limit.
    QVERIFY2(description.size() < 1000, "the name is shortened in the description");
    QCOMPARE(read_tree(m_library), Tree{});
}

void tst_InstallPlan::folder_links_data()
{
    QTest::addColumn<QStringList>("folders");
    // link below the test's root -> target below the test's root
    QTest::addColumn<Links>("links");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QList<ZipMember>>("members");
    // files below the test's root afterwards, links not followed
    QTest::addColumn<Tree>("after");
    QTest::addColumn<QStringList>("failure");

    const QString library = QStringLiteral("outer/library");
    // implant/a.stl could be installed by itself, but one member behind a link to the outside
    // fails the whole copy. The description names that member, the link and its target.
    QTest::newRow("folder linked outside: its member fails, nothing installed")
        << QStringList{"elsewhere"} << Links{{"outer/library/teeth", "elsewhere"}} << library
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("teeth/sub/c.stl")}
        << Tree{}
        << QStringList{"teeth/b.stl", QDir::toNativeSeparators("outer/library/teeth"), "elsewhere",
                       "outside the library folder"};
    QTest::newRow("deeper folder linked outside")
        << QStringList{"elsewhere", "outer/library/implant"}
        << Links{{"outer/library/implant/nobel", "elsewhere"}} << library
        << QList<ZipMember>{ZipMember::file("implant/nobel/active/a.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{} << QStringList{"implant/nobel/active/a.stl", QDir::toNativeSeparators("implant/nobel")};
    // outer/library2 begins with the same letters as outer/library, so a plain text prefix would
    // take it for a folder inside. The comparison has to respect whole path parts.
    QTest::newRow("link to a folder beside the library is outside")
        << QStringList{"outer/library2"} << Links{{"outer/library/teeth", "outer/library2"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{} << QStringList{"teeth/b.stl", "library2"};
    QTest::newRow("folder linked inside the library keeps working")
        << QStringList{"outer/library/common"} << Links{{"outer/library/teeth", "outer/library/common"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{{"outer/library/common/b.stl", "x"}, {"outer/library/implant/a.stl", "x"}} << QStringList{};
    // What counts as inside is judged from where the library's own link leads, so files landing in
    // other_drive/library are not refused.
    QTest::newRow("library folder that is itself a link keeps working")
        << QStringList{"other_drive/library"} << Links{{"outer/library", "other_drive/library"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{{"other_drive/library/teeth/b.stl", "x"}, {"other_drive/library/implant/a.stl", "x"}}
        << QStringList{};
    QTest::newRow("link inside a linked library folder keeps working")
        << QStringList{"other_drive/library/common"}
        << Links{{"outer/library", "other_drive/library"},
                                  {"other_drive/library/teeth", "other_drive/library/common"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{{"other_drive/library/common/b.stl", "x"}, {"other_drive/library/implant/a.stl", "x"}}
        << QStringList{};
}

void tst_InstallPlan::folder_links()
{
    QFETCH(QStringList, folders);
    QFETCH(Links, links);
    QFETCH(QString, library);
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, after);
    QFETCH(QStringList, failure);

    // Some rows put a link where the library folder would be, and that cannot be done while a
    // folder stands there.
    QVERIFY(QDir(m_library).removeRecursively());
    // Targets come first, then the links to them, then the library: where the library is itself a
    // link, mkpath finds the folder through it and has nothing to create.
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(m_root->filePath(folder)));
    for (auto it = links.cbegin(); it != links.cend(); ++it) {
        QVERIFY(QDir().mkpath(QFileInfo(m_root->filePath(it.key())).path()));
        const QString why_not = make_folder_link(m_root->filePath(it.value()), m_root->filePath(it.key()));
        if (!why_not.isEmpty())
            QSKIP(qPrintable(why_not));
    }
    QVERIFY(QDir().mkpath(m_root->filePath(library)));
    write_zip(m_zip, members);

    m_library = m_root->filePath(library);
    const QString description = install_failure();
    // An empty list of words means that the install must succeed; the loop after it then has
    // nothing to check.
    if (failure.isEmpty())
        QVERIFY2(description.isEmpty(), qPrintable(description));
    for (const QString &word : failure)
        QVERIFY2(description.contains(word), qPrintable(QStringLiteral("'%1' lacks '%2'").arg(description, word)));

    Tree files;
    // read_tree() also lists links, as a text naming their target, and folders, with a trailing
    // slash. Both are dropped, as the rows state regular files only.
    for (auto [path, bytes] : read_tree(m_root->path()).asKeyValueRange()) {
        if (!bytes.startsWith("symbolic link to ") && !path.endsWith(u'/'))
            files.insert(path, bytes);
    }
    QCOMPARE(files, after);
}

void tst_InstallPlan::folder_links_inside_data()
{
    // link below the library -> the folder below the library it leads to
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Tree>("after");
    // the destination planned for the last member, relative to the library
    QTest::addColumn<QString>("last_destination");

    // Both names lead to real/x.stl. The first member has 9000000 bytes and the second 5, so
    // without waiting the small one could end first and be overwritten by the earlier.
    QTest::newRow("a link to a folder beside it: the later member wins, one file")
        << "alias" << "real" << QList<ZipMember>{member("real/x.stl", BIG), member("alias/x.stl", "later")}
        << Tree{{"real/x.stl", "later"}} << "real/x.stl";
    QTest::newRow("the same the other way round")
        << "alias" << "real" << QList<ZipMember>{member("alias/x.stl", BIG), member("real/x.stl", "later")}
        << Tree{{"real/x.stl", "later"}} << "real/x.stl";
    // The target is the library folder, so here/x.stl and x.stl are one file at the top.
    QTest::newRow("a link to the library itself")
        << "here" << "." << QList<ZipMember>{member("x.stl", BIG), member("here/x.stl", "later")}
        << Tree{{"x.stl", "later"}} << "x.stl";
    // The folder new need not exist when the plan is made: the link is resolved in the part that
    // does, and the rest of the path is carried over behind it.
    QTest::newRow("a link to a deeper folder, new folders below it")
        << "implant/short" << "implant/nobel/active"
        << QList<ZipMember>{member("implant/nobel/active/new/x.stl", BIG), member("implant/short/new/x.stl", "later")}
        << Tree{{"implant/nobel/active/new/x.stl", "later"}} << "implant/nobel/active/new/x.stl";
}

void tst_InstallPlan::folder_links_inside()
{
    QFETCH(QString, link);
    QFETCH(QString, target);
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, after);
    QFETCH(QString, last_destination);

    // cleanPath() turns a target of a single dot into the library's own path.
    const QString target_path = QDir::cleanPath(m_library + u'/' + target);
    QVERIFY(QDir().mkpath(target_path));
    QVERIFY(QDir().mkpath(QFileInfo(m_library + u'/' + link).path()));
    const QString why_not = make_folder_link(target_path, m_library + u'/' + link);
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    write_zip(m_zip, members);

    const ZipArchive archive(m_zip);
    {
        const InstallPlan plan = plan_install(archive, m_library);
        // Both members stay in the plan although they end in one file; the earlier is not dropped
        // for the later.
        QCOMPARE(plan.size(), members.size());
        // The destination must come with the link already resolved, in both forms, so that the two
        // members are seen to share one path.
        const auto [relative, absolute] = plan.destination(archive, plan.size() - 1);
        QCOMPARE(relative, last_destination);
        QCOMPARE(absolute, m_library + u'/' + last_destination);
    }
    const InstallReport report = install_from_archive(archive, m_library, THREADS);
    QCOMPARE(read_files(m_library), after);
    // written counts files and not members: two were copied, one file is there.
    QCOMPARE(report.written, 1);
    QCOMPARE(report.replaced, 0);
}

// Sets two outcomes apart: a name that leads outside by itself is left out and reported, while an
// ordinary name led outside by a link in the library fails the copy.
void tst_InstallPlan::link_outside_fails_the_copy_apart_from_left_out()
{
    const QString elsewhere = m_root->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    const QString why_not = make_folder_link(elsewhere, m_library + QStringLiteral("/teeth"));
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    write_zip(m_zip, {member("implant/a.stl"), member("../x.stl"), member("teeth/b.stl"), member("implant/c.stl")});

    const ZipArchive archive(m_zip);
    const InstallPlan plan = plan_install(archive, m_library);
    QCOMPARE(plan.left_out(), (QList<LeftOutMember>{{"../x.stl", LeftOutReason::LeadsOutside}}));
    QVERIFY(plan.refused());
    // Positions count planned members only: ../x.stl is left out and takes none, so teeth/b.stl,
    // third in the archive, is at 1, after implant/a.stl at 0.
    QCOMPARE(plan.refused()->position, 1);
    QCOMPARE(plan.refused()->failure.kind, FailureKind::LinkOutside);
    QCOMPARE(plan.refused()->failure.subject, QStringLiteral("teeth/b.stl"));

    // plan_install() above merely recorded the refusal; the copy is what throws. QFAIL catches a
    // copy that returned normally.
    try {
        install_from_archive(archive, m_library, THREADS);
        QFAIL("the copy went through a link leading outside");
    } catch (const QvnError &failure) {
        QCOMPARE(failure.kind(), FailureKind::LinkOutside);
    }
    // The exception alone would not show that nothing was written through the link before it, so
    // the link's target is looked at too.
    QCOMPARE(read_files(elsewhere), Tree{});
}

QTEST_GUILESS_MAIN(tst_InstallPlan)
#include "tst_install_plan.moc"
