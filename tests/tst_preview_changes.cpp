/*
 * Checks how the planned changes of an install are put into words: changes_summary turns a
 * LibraryChanges into one line, and marked_tabs writes each file's fate behind its line in a
 * preview's tabs. The five lists of LibraryChanges are filled by position: files added, replaced,
 * unchanged, left out with a reason, and failing with a reason. The two table tests compare exact
 * text row by row, so a change of wording must be made here too. The last test covers members that
 * get tabs of their own after those of the archive.
 */
#include "preview_changes.h"

#include <QTest>

using namespace qvn;

class tst_PreviewChanges : public QObject {
    Q_OBJECT

private slots:
    void summary_data();
    void summary();
    void marks_data();
    void marks();
    void refused_members_get_tabs_of_their_own();
};

void tst_PreviewChanges::summary_data()
{
    QTest::addColumn<LibraryChanges>("changes");
    QTest::addColumn<QString>("line");

    // Makes distinct names by number, so names(2, "a") gives a0 and a1; the expected lines show
    // only how many there are.
    const auto names = [](int count, const QString &stem) {
        QStringList list;
        for (int i = 0; i < count; ++i)
            list.append(stem + QString::number(i));
        return list;
    };
    QTest::newRow("an update: every count, and the members left out")
        << LibraryChanges{names(9, "a"), names(3, "r"), names(5, "u"), {{"CON.stl", LeftOutReason::WindowsName}}, {}}
        << "Will add 9, replace 3, leave 5 unchanged; 1 left out";
    QTest::newRow("nothing left out: no mention of it")
        << LibraryChanges{names(2, "a"), {}, {}, {}, {}} << "Will add 2, replace 0, leave 0 unchanged";
    // With nothing to add or replace, the sentence changes its form instead of counting two zeros.
    QTest::newRow("the same library again")
        << LibraryChanges{{}, {}, names(17, "u"), {}, {}} << "Already installed: all 17 files are unchanged";
    QTest::newRow("the same library again, with members it never installs")
        << LibraryChanges{{}, {}, names(17, "u"), {{"../x", LeftOutReason::LeadsOutside}}, {}}
        << "Already installed: all 17 files are unchanged; 1 left out";
    QTest::newRow("thousands grouped as in the program's other counts")
        << LibraryChanges{names(1234, "a"), {}, {}, {}, {}} << "Will add 1,234, replace 0, leave 0 unchanged";
    // A failing member outranks the counts: three files could be added, yet the line speaks only
    // of the one that cannot be written.
    QTest::newRow("a member the library stands in the way of: INSTALL would fail")
        << LibraryChanges{names(3, "a"), {}, {}, {}, {{"Lib/implant/a.stl", "in the way"}}}
        << "INSTALL would fail: 1 file cannot be written into this library (see “Would fail”)";
    // The same left-out member is merely counted when 17 other files are installable; here nothing
    // else remains, so the whole install would fail.
    QTest::newRow("only names never installed: INSTALL would fail")
        << LibraryChanges{{}, {}, {}, {{"../x", LeftOutReason::LeadsOutside}}, {}}
        << "INSTALL would fail: no file of the archive can be installed";
}

void tst_PreviewChanges::summary()
{
    QFETCH(LibraryChanges, changes);
    QFETCH(QString, line);

    QCOMPARE(changes_summary(changes), line);
}

void tst_PreviewChanges::marks_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<LibraryChanges>("changes");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("each line by what becomes of its file")
        << QStringList{"a.stl", "b.stl", "c.stl"}
        << LibraryChanges{{"Lib/implant/b.stl"}, {"Lib/implant/c.stl"}, {"Lib/implant/a.stl"}, {}, {}}
        << QStringList{"a.stl — unchanged", "b.stl — new", "c.stl — replaced"};
    // Tab lines hold bare file names, so both paths fall on the one line a.stl; the new file wins
    // over the unchanged one.
    QTest::newRow("one name in two sub-folders: the most telling change")
        << QStringList{"a.stl"}
        << LibraryChanges{{"Lib/implant/nobel/a.stl"}, {}, {"Lib/implant/camlog/a.stl"}, {}, {}}
        << QStringList{"a.stl — new"};
    QTest::newRow("a file of another tab leaves the line alone")
        << QStringList{"a.stl"} << LibraryChanges{{"Lib/teeth/a.stl"}, {}, {}, {}, {}} << QStringList{"a.stl"};
    QTest::newRow("the line of the files not listed keeps its words")
        << QStringList{"a.stl", "... (550 more files)"}
        << LibraryChanges{{"Lib/implant/a.stl"}, {}, {}, {}, {}}
        << QStringList{"a.stl — new", "... (550 more files)"};
    // The path is Lib\implant\a.stl, while the tab's folder is written Lib/implant/, so the two
    // separators have to count as equal.
    QTest::newRow("a name stored with backslashes")
        << QStringList{"a.stl"} << LibraryChanges{{}, {"Lib\\implant\\a.stl"}, {}, {}, {}}
        << QStringList{"a.stl — replaced"};
    QTest::newRow("left out and failing members, marked so")
        << QStringList{"CON.stl", "a.stl"}
        << LibraryChanges{{}, {}, {}, {{"Lib/implant/CON.stl", LeftOutReason::WindowsName}},
                          {{"Lib/implant/a.stl", "in the way"}}}
        << QStringList{"CON.stl — left out", "a.stl — fails"};
}

void tst_PreviewChanges::marks()
{
    QFETCH(QStringList, lines);
    QFETCH(LibraryChanges, changes);
    QFETCH(QStringList, marked);

    // One tab goes with one folder prefix, Lib/implant/, which decides the paths that can mark its
    // lines. value(0) gives an empty tab if none comes back, so the comparison fails instead of
    // reading past the end.
    const ArchivePreview preview{{PreviewTab{"implant", lines}}, {"Lib/implant/"}, nullptr};
    QCOMPARE(marked_tabs(preview, changes).value(0).lines, marked);
}

void tst_PreviewChanges::refused_members_get_tabs_of_their_own()
{
    // The placeholder's text is no file name, so its tab must come back unchanged although
    // Lib/a.stl is to be added.
    const ArchivePreview placeholder{{PreviewTab{"Preview", {"(No previewable folders found in ZIP)"}}}, {QString()},
                                     nullptr};
    const LibraryChanges changes{{"Lib/a.stl"}, {}, {}, {{"Lib/nul", LeftOutReason::WindowsName}},
                                 {{"Lib/b/c.stl", "b is a file where the install must make a folder"}}};

    const QList<PreviewTab> tabs = marked_tabs(placeholder, changes);
    // A failed comparison leaves the function, so the at() calls below are reached only when three
    // tabs exist.
    QCOMPARE(tabs.size(), 3);
    QCOMPARE(tabs.at(0), placeholder.tabs.at(0));
    QCOMPARE(tabs.at(1), (PreviewTab{"Left out", {"Lib/nul (name Windows cannot hold)"}}));
    QCOMPARE(tabs.at(2),
             (PreviewTab{"Would fail", {"Lib/b/c.stl (b is a file where the install must make a folder)"}}));
}

QTEST_GUILESS_MAIN(tst_PreviewChanges)
#include "tst_preview_changes.moc"
