/*
 * Runs install_from_zip() on small made-up archives and compares the resulting folder tree, file
 * contents included, with the expected one. The data rows give the members, the files present
 * beforehand and either the tree or the report expected afterwards; lands() and report() write the
 * archive, lay down the old files, install and compare. Separate tests cover relative and empty
 * library paths, links and pipes already in the library, and file permissions. The folders and the
 * archive path come from InstallCase and are set up again by init().
 */
#include "file_links.h"
#include "install_case.h"
#include "install_from_zip.h"
#include "qvn_error.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <zip.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace qvn;

class tst_Install : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void lands_data();
    void lands();
    void relative_library_folder();
    void empty_library_path_refused();
    void existing_symbolic_link_replaced_not_followed();
    void existing_named_pipe_replaced_not_read_data();
    void existing_named_pipe_replaced_not_read();
    void new_files_get_ordinary_permissions();

    void report_data();
    void report();
};

void tst_Install::init()
{
    // Qt Test calls init() before each data row, so no row sees files that an earlier one
    // installed.
    make_folders();
}

void tst_Install::lands_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<Tree>("after");

    // The expected result of many rows below; "x" is the content of a member made without data of
    // its own.
    const Tree two{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}};

    QTest::newRow("wrapper folder is not recreated")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/teeth/b.stl")} << Tree{}
        << two;
    QTest::newRow("archive without wrapper folder")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl")} << Tree{} << two;
    QTest::newRow("single top-level folder of another name counts as the wrapper")
        << QList<ZipMember>{ZipMember::file("Nobel/a.stl"), ZipMember::file("Nobel/b.stl")} << Tree{}
        << Tree{{"a.stl", "x"}, {"b.stl", "x"}};
    // Here "implant" is itself a folder of the library, so it must stay. Taken for a wrapper, it
    // would be dropped and the files would land as s1.bin and nobel/s2.bin.
    QTest::newRow("single category folder is no wrapper")
        << QList<ZipMember>{ZipMember::file("implant/s1.bin"), ZipMember::file("implant/nobel/s2.bin")} << Tree{}
        << Tree{{"implant/s1.bin", "x"}, {"implant/nobel/s2.bin", "x"}};
    QTest::newRow("single category folder in capitals is no wrapper")
        << QList<ZipMember>{ZipMember::file("TEETH/a.stl")} << Tree{} << Tree{{"TEETH/a.stl", "x"}};
    QTest::newRow("backslash names land like slash names")
        << QList<ZipMember>{ZipMember::file("Lib\\implant\\a.stl"), ZipMember::file("Lib\\teeth\\b.stl")} << Tree{}
        << two;
    // The old content is longer than the new, so bytes left over from writing into the existing
    // file would show in the comparison.
    QTest::newRow("existing file replaced, file absent from the archive kept")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/a.stl", "old and longer"}, {"implant/old.stl", "keep"}}
        << Tree{{"implant/a.stl", "new"}, {"implant/old.stl", "keep"}, {"teeth/b.stl", "x"}};
    QTest::newRow("existing file replaced by an empty member")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", ""), ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/a.stl", "old"}} << Tree{{"implant/a.stl", ""}, {"teeth/b.stl", "x"}};
    // "Lib/" is still dropped as the wrapper although folder entries stand among the members, and
    // neither empty/ nor teeth/ appears afterwards.
    QTest::newRow("stored empty folders are not created")
        << QList<ZipMember>{{"Lib/empty/", {}}, ZipMember::file("Lib/implant/a.stl"), {"Lib/teeth/", {}}}
        << Tree{} << Tree{{"implant/a.stl", "x"}};
    // "teeth/../../y.stl" starts inside the library but folds to "../y.stl", so the whole path has
    // to be judged and not only its first part.
    QTest::newRow("climbs out through .. skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("../x.stl"),
                            ZipMember::file("teeth/../../y.stl"), ZipMember::file("..\\..\\z.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    // "C:x.stl" has no slash after the colon; Windows takes it as relative to the current folder
    // of that drive, so it is no more a library path than "C:/x.stl".
    QTest::newRow("drive names skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("C:/x.stl"),
                            ZipMember::file("C:x.stl"), ZipMember::file("c:\\y.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    // These names do not begin with a drive; it appears only once the dots are folded, as
    // "implant/../c:\\x.stl" becomes "c:\\x.stl". A check of the stored name's start alone would
    // let them through.
    QTest::newRow("drive names after folding skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("./C:/x.stl"),
                            ZipMember::file("./C:x.stl"), ZipMember::file("implant/../c:\\x.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    // Windows reserves device names whatever the letter case or extension, reads a colon as the
    // start of a stream name, and drops a trailing dot or space, so "implant/a.stl." would mean
    // "implant/a.stl". The rows expect the same result on each platform.
    QTest::newRow("names Windows refuses skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("implant/nul.stl"),
                            ZipMember::file("Aux/x.stl"), ZipMember::file("teeth/com1.txt"),
                            ZipMember::file("implant/a.stl:evil"), ZipMember::file("implant/x::$INDEX_ALLOCATION"),
                            ZipMember::file("implant/a.stl."), ZipMember::file("implant /a.stl"),
                            ZipMember::file("teeth/a?.stl"), ZipMember::file("teeth/a|b.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    QTest::newRow("absolute and server names skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("/x.stl"),
                            ZipMember::file("//server/share/y.stl"), ZipMember::file("\\\\server\\share\\z.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    // A dot-dot part alone is no reason to skip a member: this one folds to "b.stl", which is
    // still inside the library.
    QTest::newRow("a/../b stays inside and lands at b")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/../b.stl")} << Tree{}
        << Tree{{"implant/a.stl", "x"}, {"b.stl", "x"}};
    QTest::newRow("white-space name skipped")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/  ")} << Tree{}
        << Tree{{"implant/a.stl", "x"}};
    QTest::newRow("later member of the same name wins")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", "first"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("implant/a.stl", "second")}
        << Tree{} << Tree{{"implant/a.stl", "second"}, {"teeth/b.stl", "x"}};
    // The spellings name the same file once the backslash is read as a separator, so stored order
    // decides here too and "slash" remains.
    QTest::newRow("slash and backslash spellings of one file: the later wins")
        << QList<ZipMember>{ZipMember::file("implant\\a.stl", "backslash"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("implant/a.stl", "slash")}
        << Tree{} << Tree{{"implant/a.stl", "slash"}, {"teeth/b.stl", "x"}};
    // the commit puts files in place folder by folder; one file's two writes
    // keep their order however its folder is spelled
    QTest::newRow("a file written twice through two letter cases of its folder, another folder between")
        << QList<ZipMember>{ZipMember::file("implant/x.stl"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("IMPLANT/a.stl", "first"), ZipMember::file("implant/a.stl", "second")}
        << Tree{}
#ifdef Q_OS_WIN
        << Tree{{"implant/x.stl", "x"}, {"implant/a.stl", "second"}, {"teeth/b.stl", "x"}};
#else
        << Tree{{"implant/x.stl", "x"}, {"implant/a.stl", "second"}, {"IMPLANT/a.stl", "first"}, {"teeth/b.stl", "x"}};
#endif
#ifdef Q_OS_UNIX
    ZipMember link{"implant/link.stl", "/etc/passwd"};
    // The mode marks the member as a symbolic link whose data is its target. The row expects that
    // text as the content of an ordinary file, so no link is made and the target is not opened.
    link.unix_mode = S_IFLNK | 0777;
    QTest::newRow("symbolic link member written as a regular file")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), link, ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/link.stl", "old"}}
        << Tree{{"implant/a.stl", "x"}, {"implant/link.stl", "/etc/passwd"}, {"teeth/b.stl", "x"}};
#endif
    // Byte 0x81 is ü in code page 437. The literal is split after it because the letters "be" are
    // hex digits too and would be read as part of the escape.
    QTest::newRow("code page 437 and UTF-8 names land decoded")
        << QList<ZipMember>{{"teeth/\x81"
                             "ber.stl",
                             "cp437", ZipMember::Encoding::Cp437Raw},
                            {"implant/Z\xc3\xa4hne.stl", "utf-8", ZipMember::Encoding::Utf8Flag}}
        << Tree{} << Tree{{QStringLiteral("teeth/\u00fcber.stl"), "cp437"}, {QStringLiteral("implant/Z\u00e4hne.stl"), "utf-8"}};

    QList<ZipMember> many;
    Tree many_after;
    // Every third file goes to teeth/ and the others to implant/nobel/. Sizes run from 64 to at
    // most 4063 bytes: i = 100 gives 9700 % 4000 + 64 = 1764 bytes in implant/nobel/100.stl.
    for (int i = 0; i < 300; ++i) {
        const QByteArray name = (i % 3 ? "implant/nobel/" : "teeth/") + QByteArray::number(i) + ".stl";
        const QByteArray data = noise(64 + (i * 97) % 4000, quint32(i));
        many.append(ZipMember::file(name, data));
        many_after.insert(QString::fromLatin1(name), data);
    }
    QTest::newRow("hundreds of members all land") << many << Tree{} << many_after;

    // Stored without compression and 17 bytes over 3 MiB, so its end does not fall on a round
    // boundary. The mesh beside it is 44 bytes repeated 80000 times, 3520000 bytes of very
    // repetitive text.
    ZipMember stored{"implant/stored.stl", noise(3 * 1024 * 1024 + 17, 1)};
    stored.method = ZIP_CM_STORE;
    const QByteArray mesh = QByteArray("solid facet normal 0 0 1 vertex 1.5 2.5 3.5 ").repeated(80000);
    // each copy thread reuses one room for a member read whole, grows it
    // and gives back what grew past its kept size
    QList<ZipMember> sizes;
    Tree sizes_after;
    // The sizes go up and down on purpose: the empty member follows one of 5 MiB, and 4000 bytes
    // follow just over 2 MiB, so data left in a reused buffer would show in a later file.
    for (const int size : {100, 300 * 1024, 5 * 1024 * 1024, 0, 2 * 1024 * 1024 + 1, 4000, 4 * 1024 * 1024}) {
        // The name uses the count before the append, so the files are 0.stl to 6.stl.
        const QByteArray name = "implant/" + QByteArray::number(sizes.size()) + ".stl";
        const QByteArray data = noise(size, quint32(size));
        sizes.append(ZipMember::file(name, data));
        sizes_after.insert(QString::fromLatin1(name), data);
    }
    QTest::newRow("members of every size read whole one after another") << sizes << Tree{} << sizes_after;

    QTest::newRow("members larger than a chunk streamed whole")
        << QList<ZipMember>{stored, ZipMember::file("teeth/mesh.stl", mesh)} << Tree{{"teeth/mesh.stl", "old"}}
        << Tree{{"implant/stored.stl", stored.data}, {"teeth/mesh.stl", mesh}};
}

void tst_Install::lands()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, before);
    QFETCH(Tree, after);

    write_zip(m_zip, members);
    QVERIFY(write_tree(m_library, before));

    try {
        install_from_zip(m_zip, m_library);
    } catch (const QvnError &failure) {
        QFAIL(qPrintable(failure.description()));
    }
    // nothing outside the library folder, nothing beside the expected files
    QCOMPARE(read_tree(m_root->path()), below(QStringLiteral("outer/library"), after));
}

void tst_Install::relative_library_folder()
{
    write_zip(m_zip, {ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl")});
    // The current folder belongs to the whole process, so it is put back on both ways out, before
    // QFAIL or QCOMPARE can return from the test. Otherwise later tests would run inside this
    // row's temporary folder.
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_parent));
    try {
        install_from_zip(m_zip, QStringLiteral("library"));
    } catch (const QvnError &failure) {
        QDir::setCurrent(cwd);
        QFAIL(qPrintable(failure.description()));
    }
    QDir::setCurrent(cwd);
    QCOMPARE(read_tree(m_library), (Tree{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}}));
}

void tst_Install::empty_library_path_refused()
{
    // Joined to an empty library path, "/implant/..." would point at the root of the file system.
    // The temporary folder's name makes the file name peculiar to this run, so a file found there
    // can only come from this install.
    const QByteArray unique = QFileInfo(m_root->path()).fileName().toUtf8();
    write_zip(m_zip, {ZipMember::file("implant/" + unique + ".stl"), ZipMember::file("teeth/" + unique + ".stl")});
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_parent));
    // Stays empty if nothing is thrown, and then the comparison with the expected message fails.
    QString description;
    try {
        install_from_zip(m_zip, QString());
    } catch (const QvnError &failure) {
        description = failure.description();
    }
    QDir::setCurrent(cwd);
    QCOMPARE(description, QStringLiteral("No library folder given"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/implant/%1.stl").arg(QString::fromUtf8(unique))));
    // read_tree() shows a folder without files as an entry ending in a slash, so this also proves
    // that nothing was written relative to the current folder.
    QCOMPARE(read_tree(m_parent), (Tree{{"library/", "empty folder"}}));
}

void tst_Install::existing_symbolic_link_replaced_not_followed()
{
    const QString outside = m_root->filePath(QStringLiteral("outside.stl"));
    write_file(outside, "outside");
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/implant")));
    // An empty result means the link was made; otherwise it is the reason, which becomes the skip
    // message.
    const QString no_link = make_file_link(outside, m_library + QStringLiteral("/implant/a.stl"));
    if (!no_link.isEmpty())
        QSKIP(qPrintable(no_link));
    write_zip(m_zip, {ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")});

    install_from_zip(m_zip, m_library);
    // The outside file must keep its own content: writing through the link would have turned it
    // into "new".
    QCOMPARE(read_tree(m_root->path()), (Tree{{"outside.stl", "outside"},
                                             {"outer/library/implant/a.stl", "new"},
                                             {"outer/library/teeth/b.stl", "x"}}));
}

void tst_Install::existing_named_pipe_replaced_not_read_data()
{
    QTest::addColumn<QByteArray>("content");
    // a pipe tells a size of 0 as an empty file does
    QTest::newRow("empty member") << QByteArray();
    QTest::newRow("member with content") << QByteArray("new");
}

// Nobody writes to the pipe: an install that opened it to read would wait
// for ever.
void tst_Install::existing_named_pipe_replaced_not_read()
{
#ifdef Q_OS_UNIX
    QFETCH(QByteArray, content);
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/implant")));
    QCOMPARE(mkfifo(QFile::encodeName(m_library + QStringLiteral("/implant/a.stl")).constData(), 0644), 0);
    write_zip(m_zip, {ZipMember::file("implant/a.stl", content)});

    const InstallReport report = install_from_zip(m_zip, m_library);
    // The pipe counts as an existing file, so the single member is reported as replaced and not as
    // newly written.
    QCOMPARE(report.replaced, 1);
    struct stat placed {};
    // lstat() looks at the entry without opening it. This check has to come before read_tree(),
    // which would wait on a pipe that was still there; QVERIFY returns first in that case.
    QCOMPARE(lstat(QFile::encodeName(m_library + QStringLiteral("/implant/a.stl")).constData(), &placed), 0);
    QVERIFY(S_ISREG(placed.st_mode));
    QCOMPARE(read_tree(m_library), (Tree{{"implant/a.stl", content}}));
#else
    QSKIP("Windows has no named pipes in folders");
#endif
}

void tst_Install::new_files_get_ordinary_permissions()
{
#ifdef Q_OS_UNIX
    write_zip(m_zip, {ZipMember::file("Lib/a.stl")});
    // Serves as the yardstick: both files are made under the same process settings, so no fixed
    // mode has to be assumed.
    write_file(m_library + QStringLiteral("/b.stl"), "made like any new file");
    install_from_zip(m_zip, m_library);
    // a temporary file is private to its owner; the installed one must not be
    QCOMPARE(QFile::permissions(m_library + QStringLiteral("/a.stl")),
             QFile::permissions(m_library + QStringLiteral("/b.stl")));
#else
    QSKIP("file modes are a POSIX matter");
#endif
}

void tst_Install::report_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<InstallReport>("report");

    QTest::newRow("new files written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl")} << Tree{}
        << InstallReport{2, 0, {}};
    QTest::newRow("existing file replaced, counted apart")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/a.stl", "old"}} << InstallReport{1, 1, {}};
    // The names are expected exactly as the archive spells them, backslash included, each with its
    // own reason, and they do not add to the counts of written or replaced files.
    QTest::newRow("unsafe members listed as stored, in stored order")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("..\\x.stl"),
                            ZipMember::file("teeth/nul.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{}
        << InstallReport{2, 0, {{"..\\x.stl", LeftOutReason::LeadsOutside}, {"teeth/nul.stl", LeftOutReason::WindowsName}}};
    // The third member is the first one spelled with a backslash, so three members give a count of
    // 2.
    QTest::newRow("a file the archive holds twice counts once")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("implant\\a.stl")}
        << Tree{} << InstallReport{2, 0, {}};
    // more members than one thread looks at in one go, spread over folders
    QList<ZipMember> many;
    Tree existing;
    // Files are spread over v0, v1 and v2. Every seventh, 100 of the 700, is left out of the
    // existing tree, which gives the 100 written and 600 replaced below.
    for (int i = 0; i < 700; ++i) {
        const QString name = QStringLiteral("implant/v%1/%2.stl").arg(i % 3).arg(i);
        many.append(ZipMember::file(name.toUtf8()));
        if (i % 7)
            existing.insert(name, "old");
    }
    QTest::newRow("hundreds of existing files over several folders, each found")
        << many << existing << InstallReport{100, 600, {}};
    // The first copy must not turn the second into another replacement, nor count as newly
    // written: the file was there before, so the result is 0 and 1.
    QTest::newRow("an existing file the archive holds twice is replaced once")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("implant/a.stl")}
        << Tree{{"implant/a.stl", "old"}} << InstallReport{0, 1, {}};
}

void tst_Install::report()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, before);
    QFETCH(InstallReport, report);
    write_zip(m_zip, members);
    QVERIFY(write_tree(m_library, before));
    const InstallReport got = install_from_zip(m_zip, m_library);
    // Compared field by field, so that a failure tells which part of the report is off.
    QCOMPARE(got.written, report.written);
    QCOMPARE(got.replaced, report.replaced);
    QCOMPARE(got.left_out, report.left_out);
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
