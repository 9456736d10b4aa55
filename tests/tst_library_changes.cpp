/*
 * Checks that what compare_with_library says about an archive and a library folder is what
 * install_from_zip then does with the same two. Each test writes an archive to m_zip, lays out
 * m_library below the same temporary folder, and holds the names the comparison returns against
 * the expected ones. Where an install follows, its counts or its failure are held against that
 * comparison. The order matters: an install changes the library, so the comparison has to be taken
 * first and taken anew afterwards.
 */
#include "file_links.h"
#include "file_name_rule.h"
#include "install_from_zip.h"
#include "library_changes.h"
#include "library_tree.h"
#include "qvn_error.h"
#include "zip_archive.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace qvn;

// Relative path with '/' separators -> content of every file below a folder.

namespace {

// whether this system's file names are one file in any letter case
bool letter_case_folds()
{
    // Asks same_file_key itself instead of testing for a platform, so the rows that depend on
    // letter case expect what the code under test goes by.
    return same_file_key(u"A") == same_file_key(u"a");
}

} // namespace

// Qt Test calls init() before each row of a _data slot as well as before each plain test, so no
// row sees the files another one left.
class tst_LibraryChanges : public QObject {
    Q_OBJECT

private slots:
    void init();
    void comparison_is_what_the_install_does_data();
    void comparison_is_what_the_install_does();
    void blocked_member_fails_the_install_data();
    void blocked_member_fails_the_install();
    void link_leading_outside_is_blocked();
    void missing_library_gets_every_file_new();
    void cancel_stops_the_comparison();

private:
    LibraryChanges compare() const;

    // Owns the folder on disk; m_zip and m_library are plain paths below it and lose their files
    // when it is replaced or destroyed.
    std::unique_ptr<QTemporaryDir> m_root;
    // Only a path after init(): the archive exists once a test has called write_zip, which has to
    // come before compare().
    QString m_zip;
    QString m_library;
};

void tst_LibraryChanges::init()
{
    // Assigning the new folder destroys the previous QTemporaryDir, which removes its whole tree
    // from disk.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_zip = m_root->filePath(QStringLiteral("in.zip"));
    m_library = m_root->filePath(QStringLiteral("DentalCADApp/library"));
    // The library exists but is empty when a test starts; the test for a missing library has to
    // remove it again.
    QVERIFY(QDir().mkpath(m_library));
}

LibraryChanges tst_LibraryChanges::compare() const
{
    // The archive object lives for this one call, so an install that follows opens the file at
    // m_zip by itself.
    const ZipArchive archive(m_zip);
    return compare_with_library(archive, m_library);
}

void tst_LibraryChanges::comparison_is_what_the_install_does_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    // Paths in this tree start at the library folder, while member names carry the archive's top
    // folder: member Lib/implant/a.stl meets tree entry implant/a.stl. The expected lists use the
    // member's full name.
    QTest::addColumn<Tree>("before");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<QStringList>("unchanged");
    QTest::addColumn<QStringList>("left_out");
    // whether a second install finds every file unchanged
    QTest::addColumn<bool>("settles");

    const bool folds = letter_case_folds();
    // Shared by the first four rows. The contents are 9 and 7 bytes long, which the rows below
    // play on.
    const QList<ZipMember> two{ZipMember::file("Lib/implant/a.stl", "implant a"),
                               ZipMember::file("Lib/teeth/b.stl", "teeth b")};

    QTest::newRow("empty library: every file new")
        << two << Tree{} << QStringList{"Lib/implant/a.stl", "Lib/teeth/b.stl"} << QStringList{} << QStringList{}
        << QStringList{} << true;
    // 3 bytes in the library against 9 in the archive: the sizes alone show the difference. The
    // second member has no file in the library and counts as new.
    QTest::newRow("file of other size: replaced")
        << two << Tree{{"implant/a.stl", "old"}} << QStringList{"Lib/teeth/b.stl"}
        << QStringList{"Lib/implant/a.stl"} << QStringList{} << QStringList{} << true;
    QTest::newRow("file of the same content: unchanged")
        << two << Tree{{"implant/a.stl", "implant a"}, {"teeth/b.stl", "teeth b"}} << QStringList{} << QStringList{}
        << QStringList{"Lib/implant/a.stl", "Lib/teeth/b.stl"} << QStringList{} << true;
    // Both contents are 9 bytes and differ in the last letter's case, so the size cannot tell them
    // apart and the bytes have to be read.
    QTest::newRow("same size, other content: replaced")
        << two << Tree{{"implant/a.stl", "implant A"}, {"teeth/b.stl", "teeth b"}} << QStringList{}
        << QStringList{"Lib/implant/a.stl"} << QStringList{"Lib/teeth/b.stl"} << QStringList{} << true;
    // Equal sizes of 0 leave no bytes to compare; an existing empty file must still count as
    // unchanged, not as new.
    QTest::newRow("empty file of an empty member: unchanged")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "")} << Tree{{"implant/a.stl", ""}}
        << QStringList{} << QStringList{} << QStringList{"Lib/implant/a.stl"} << QStringList{} << true;
    // larger than one read of the comparison
    const QByteArray large(600 * 1000, 'm');
    // QByteArray shares its data until one copy is written to; changing the last byte below
    // detaches this copy and leaves the member's content as it was.
    QByteArray large_other = large;
    large_other.back() = 'n';
    QTest::newRow("large file of the same content: unchanged")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", large)} << Tree{{"implant/a.stl", large}}
        << QStringList{} << QStringList{} << QStringList{"Lib/implant/a.stl"} << QStringList{} << true;
    // 599,999 equal bytes come before the one that differs, so a comparison that stopped after its
    // first read would wrongly report the file as unchanged.
    QTest::newRow("large file of the same size, its last byte other: replaced")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", large)} << Tree{{"implant/a.stl", large_other}}
        << QStringList{} << QStringList{"Lib/implant/a.stl"} << QStringList{} << QStringList{} << true;
    // more members than a thread takes at once, spread over folders: the
    // threads that read the files keep no order, the lists do
    QList<ZipMember> many;
    Tree many_before;
    QStringList many_added;
    QStringList many_replaced;
    QStringList many_unchanged;
    // The test for 7 comes first, so 35 counts as new and not as replaced. Of the 300 members 43
    // are new, 51 replaced and 206 unchanged.
    for (int i = 0; i < 300; ++i) {
        // Neighbours in the archive lie in different folders: members 0, 1 and 2 go to line0,
        // line1 and line2, and member 3 to line0 again.
        const QByteArray relative = "implant/line" + QByteArray::number(i % 3) + '/' + QByteArray::number(i) + ".stl";
        const QByteArray content = "member " + QByteArray::number(i);
        many.append(ZipMember::file("Lib/" + relative, content));
        const QString name = QString::fromLatin1("Lib/" + relative);
        if (i % 7 == 0) {
            many_added.append(name);
        } else if (i % 5 == 0) {
            // Same length as the member's content, as "MEMBER 5" against "member 5", so these
            // files too are told apart by reading them.
            many_before.insert(QString::fromLatin1(relative), "MEMBER " + QByteArray::number(i));
            many_replaced.append(name);
        } else {
            many_before.insert(QString::fromLatin1(relative), content);
            many_unchanged.append(name);
        }
    }
    QTest::newRow("many files, some of the same content: lists in stored order")
        << many << many_before << many_added << many_replaced << many_unchanged << QStringList{} << true;
    // The names left out are expected in the archive's spelling and order. The one ordinary file
    // is already in the library, so this install has nothing to write.
    QTest::newRow("names left out beside files installed")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "implant a"), ZipMember::file("Lib/implant/CON.stl"),
                            ZipMember::file("Lib/../escape.stl"), ZipMember::file("Lib/implant/.qvn-journal")}
        << Tree{{"implant/a.stl", "implant a"}} << QStringList{} << QStringList{} << QStringList{"Lib/implant/a.stl"}
        << QStringList{"Lib/implant/CON.stl", "Lib/../escape.stl", "Lib/implant/.qvn-journal"} << true;
    // The library also holds a file under the wrapper folder's own name. It must not be taken for
    // the second member, which lands at bar/b.stl and is therefore new.
    QTest::newRow("wrapper folder: files land below it")
        << QList<ZipMember>{ZipMember::file("Nobel 2024/implant/nobel/a.stl", "a"),
                            ZipMember::file("Nobel 2024/bar/b.stl", "b")}
        << Tree{{"implant/nobel/a.stl", "a"}, {"Nobel 2024/bar/b.stl", "b"}}
        << QStringList{"Nobel 2024/bar/b.stl"} << QStringList{} << QStringList{"Nobel 2024/implant/nobel/a.stl"}
        << QStringList{} << true;
    // Were implant dropped as a wrapper, the file would land in the library's root and be reported
    // as new; finding it unchanged shows that the folder was kept.
    QTest::newRow("lone category folder: kept, not taken as a wrapper")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", "a")} << Tree{{"implant/a.stl", "a"}} << QStringList{}
        << QStringList{} << QStringList{"implant/a.stl"} << QStringList{} << true;
    // Where letter case folds, A.stl is the member's own file and already has its content. Where
    // it is kept, a.stl is a second file beside it.
    QTest::newRow("library file in other letter case")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "a"), ZipMember::file("Lib/teeth/t.stl", "t")}
        << Tree{{"implant/A.stl", "a"}} << (folds ? QStringList{"Lib/teeth/t.stl"} : QStringList{"Lib/implant/a.stl", "Lib/teeth/t.stl"})
        << QStringList{} << (folds ? QStringList{"Lib/implant/a.stl"} : QStringList{}) << QStringList{} << true;
    // where letter case is kept, the second waits for the first, as if it
    // were the same file, and is written again by every install
    QTest::newRow("two members naming one file in other letter case: counted once where case folds")
        << QList<ZipMember>{ZipMember::file("Lib/implant/x.stl", "x"), ZipMember::file("Lib/implant/X.stl", "x")}
        << Tree{} << (folds ? QStringList{"Lib/implant/x.stl"} : QStringList{"Lib/implant/x.stl", "Lib/implant/X.stl"})
        << QStringList{} << QStringList{} << QStringList{} << folds;
}

// The comparison names what the install then counts, and once the archive is
// installed the same comparison finds nothing left to do.
void tst_LibraryChanges::comparison_is_what_the_install_does()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, before);
    QFETCH(QStringList, added);
    QFETCH(QStringList, replaced);
    QFETCH(QStringList, unchanged);
    QFETCH(QStringList, left_out);
    QFETCH(bool, settles);

    write_zip(m_zip, members);
    QVERIFY(write_tree(m_library, before));

    // Taken before the install, which would otherwise turn the new and replaced files into
    // unchanged ones.
    const LibraryChanges changes = compare();
    QCOMPARE(changes.added, added);
    QCOMPARE(changes.replaced, replaced);
    QCOMPARE(changes.unchanged, unchanged);
    // The rows give names alone; the whole entries are compared with those of the install's report
    // further down.
    QStringList left_out_names;
    for (const LeftOutMember &member : changes.left_out)
        left_out_names.append(member.name);
    QCOMPARE(left_out_names, left_out);
    QVERIFY(changes.blocked.isEmpty());
    // looking wrote nothing
    QCOMPARE(read_tree(m_library), before);

    const InstallReport report = install_from_zip(m_zip, m_library);
    // The report's written counts the new files alone and its replaced the overwritten ones, so
    // the two never cover the same file.
    QCOMPARE(report.written, added.size());
    QCOMPARE(report.replaced, replaced.size());
    QCOMPARE(report.unchanged, unchanged.size());
    QCOMPARE(report.left_out, changes.left_out);

    // The library now holds what the archive brought, so nothing can be new. Members left out
    // before are left out again.
    const LibraryChanges again = compare();
    QCOMPARE(again.added, QStringList{});
    QCOMPARE(again.left_out, changes.left_out);
    // A row that does not settle has two members writing to one another's turn on each install.
    // For the others all files move to unchanged: 43 + 51 + 206 = 300 in the row of many files.
    if (settles) {
        QCOMPARE(again.replaced, QStringList{});
        QCOMPARE(again.unchanged.size(), added.size() + replaced.size() + unchanged.size());
    }
    // Held against the second comparison instead of fixed numbers, so the row that does not settle
    // is checked here as well.
    const InstallReport second = install_from_zip(m_zip, m_library);
    QCOMPARE(second.written, 0);
    QCOMPARE(second.replaced, again.replaced.size());
    QCOMPARE(second.unchanged, again.unchanged.size());
}

void tst_LibraryChanges::blocked_member_fails_the_install_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<QStringList>("blocked");
    // what stands in the way, below the library: both the comparison's
    // reason and the install's failure name it
    QTest::addColumn<QString>("in_the_way");

    const QList<ZipMember> members{ZipMember::file("Lib/implant/a.stl", "a"), ZipMember::file("Lib/teeth/t.stl", "t")};
    // The tree entry keep.txt makes a folder named a.stl, just where the member's file would have
    // to go.
    QTest::newRow("folder where a file must go")
        << members << Tree{{"implant/a.stl/keep.txt", "keep"}} << QStringList{"Lib/implant/a.stl"}
        << "implant/a.stl";
    QTest::newRow("file where a folder must be made")
        << members << Tree{{"implant", "a file, not a folder"}} << QStringList{"Lib/implant/a.stl"} << "implant";
    // The obstacle lies two levels above the files. The reason has to name implant, the file that
    // is there, and not the nobel folder that could not be made.
    QTest::newRow("file where an outer folder must be made: every member below it")
        << QList<ZipMember>{ZipMember::file("Lib/implant/nobel/a.stl"), ZipMember::file("Lib/implant/nobel/b.stl"),
                            ZipMember::file("Lib/teeth/t.stl")}
        << Tree{{"implant", "a file, not a folder"}}
        << QStringList{"Lib/implant/nobel/a.stl", "Lib/implant/nobel/b.stl"} << "implant";
}

void tst_LibraryChanges::blocked_member_fails_the_install()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, before);
    QFETCH(QStringList, blocked);
    QFETCH(QString, in_the_way);

    write_zip(m_zip, members);
    QVERIFY(write_tree(m_library, before));
    // Messages show paths with the system's own separators. The library part in front keeps a mere
    // mention of the member's name, Lib/implant/a.stl, from passing as the path in the way.
    const QString native_way = QDir::toNativeSeparators(QStringLiteral("library/") + in_the_way);

    const LibraryChanges changes = compare();
    QStringList blocked_names;
    for (const BlockedMember &member : changes.blocked) {
        blocked_names.append(member.name);
        QVERIFY2(member.reason.contains(native_way), qPrintable(member.reason));
    }
    QCOMPARE(blocked_names, blocked);
    // A blocked member belongs to its own list and must not be promised as new or replaced too.
    QVERIFY(!changes.added.contains(blocked.first()) && !changes.replaced.contains(blocked.first()));

    // QFAIL returns from the test, so the lines after the block are reached only when the install
    // has thrown.
    try {
        install_from_zip(m_zip, m_library);
        QFAIL("the install succeeded");
    } catch (const QvnError &failure) {
        QVERIFY2(failure.description().contains(native_way), qPrintable(failure.description()));
    }
    // teeth/t.stl could have been written by itself; the tree being as before shows that a failing
    // install leaves no part of the archive behind.
    QCOMPARE(read_tree(m_library), before);
}

void tst_LibraryChanges::link_leading_outside_is_blocked()
{
    const QString outside = m_root->filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(outside));
    // The helper gives back an empty text on success and otherwise the reason, which becomes the
    // skip message on systems where no link can be made.
    const QString why_not = make_folder_link_any_way(outside, m_library + QStringLiteral("/implant"));
    if (!why_not.isEmpty())
        QSKIP(qPrintable(why_not));
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/implant/b.stl"),
                      ZipMember::file("Lib/teeth/t.stl")});

    const LibraryChanges changes = compare();
    QCOMPARE(changes.blocked.size(), 2);
    // Both members below the link are blocked, in stored order, while the one in teeth still
    // counts as new.
    QCOMPARE(changes.blocked.at(0).name, QStringLiteral("Lib/implant/a.stl"));
    QCOMPARE(changes.blocked.at(1).name, QStringLiteral("Lib/implant/b.stl"));
    QVERIFY2(changes.blocked.at(0).reason.contains(QStringLiteral("outside the library folder")),
             qPrintable(changes.blocked.at(0).reason));
    QCOMPARE(changes.added, QStringList{"Lib/teeth/t.stl"});

    try {
        install_from_zip(m_zip, m_library);
        QFAIL("the install succeeded");
    } catch (const QvnError &failure) {
        QVERIFY2(failure.description().contains(QStringLiteral("Lib/implant/a.stl")),
                 qPrintable(failure.description()));
    }
    // The link leads here, so a file in this folder would mean that the install had written
    // through it.
    QVERIFY(QDir(outside).isEmpty());
}

void tst_LibraryChanges::missing_library_gets_every_file_new()
{
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/teeth/t.stl")});
    QVERIFY(QDir(m_library).removeRecursively());

    const LibraryChanges changes = compare();
    QCOMPARE(changes.added, QStringList({"Lib/implant/a.stl", "Lib/teeth/t.stl"}));
    // Looking at a library that does not exist must not create it.
    QVERIFY(!QFileInfo::exists(m_library));
}

void tst_LibraryChanges::cancel_stops_the_comparison()
{
    write_zip(m_zip, many_files("Lib/implant", 50));
    const ZipArchive archive(m_zip);
    // Set before the call, so the outcome does not hang on how far the comparison gets before a
    // cancel arrives.
    const std::atomic<bool> cancel = true;
    try {
        compare_with_library(archive, m_library, &cancel);
        QFAIL("the comparison ran to its end");
    } catch (const QvnError &failure) {
        // The kind tells a cancel apart from a real failure, which would throw the same exception
        // type.
        QCOMPARE(failure.failure().kind, FailureKind::Cancelled);
    }
}

QTEST_GUILESS_MAIN(tst_LibraryChanges)
#include "tst_library_changes.moc"
