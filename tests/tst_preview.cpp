/*
 * Checks how ZIP archives turn into preview tabs, first the ordered plan of folders, then the
 * finished tab titles and lines, and last the one-tab messages for missing or unreadable input.
 * The slots are data-driven: a _data slot fills a table and its partner runs once per row,
 * fetching columns by name. Most rows describe an archive as member names, which archive_of writes
 * as a real ZIP into a temporary folder shared by the test object. The plan tests chain prefix
 * detection and path building, while the others go through preview_content alone.
 */
#include "preview_content.h"
#include "preview_plan.h"
#include "archive_layout.h"
#include "zip_archive.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qvn;

using Plan = QList<PreviewPair>;
using Tabs = QList<PreviewTab>;
// Declaring the element types is enough for addColumn and QFETCH to carry Plan and Tabs, since Qt
// derives the metatype of a QList from its element.
Q_DECLARE_METATYPE(PreviewPair)
Q_DECLARE_METATYPE(PreviewTab)

namespace {

// the extra paths of a host that shows model-creator parts
const QStringList MODELCREATOR_PARTS = {"modelcreator/implants", "modelcreator/attachments", "modelcreator/plates"};
// An empty list still means that a target was chosen; no target at all is std::nullopt, as in
// placeholders().
const QStringList NO_EXTRA_PATHS;

} // namespace

namespace QTest {
// QCOMPARE calls this to print the first differing element of two lists. Qt Test frees the result
// with delete[], so it has to come from qstrdup, which also copies the text before the temporary
// strings die.
template <>
char *toString(const PreviewTab &tab)
{
    return qstrdup(qPrintable(tab.title + QStringLiteral(": ") + tab.lines.join(QStringLiteral(" | "))));
}
template <>
char *toString(const PreviewPair &pair)
{
    return qstrdup(qPrintable(pair.tab_name + QStringLiteral(" <- ") + pair.sub_path));
}
} // namespace QTest

class tst_Preview : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the archives so that rows sharing m_dir never overwrite each other's file; the first
    // one is p1.zip.
    int m_count = 0;

    QString archive_of(const QList<ZipMember> &members)
    {
        const QString path = m_dir.filePath(QStringLiteral("p%1.zip").arg(++m_count));
        write_zip(path, members);
        return path;
    }

    QString archive_of(const QByteArrayList &names)
    {
        return archive_of(entries(names));
    }

private slots:
    // Qt Test finds these slots through the meta-object and pairs them by the _data suffix, so
    // both names of a pair must change together.
    void plan_data();
    void plan();
    void content_data();
    void content();
    void placeholders_data();
    void placeholders();
    void unreadable_archive_data();
    void unreadable_archive();
};

// Names ending in a slash are directory entries. They hold no file, so a folder such as Lib/x/ is
// expected to give no tab.
void tst_Preview::plan_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QStringList>("extra_paths");
    QTest::addColumn<Plan>("plan");

    // Covers the usual case where title and sub path are equal; the lower-case ortho folder is the
    // exception and is spelled out.
    const auto same = [](const QString &name) { return PreviewPair{name, name}; };

    QTest::newRow("fixed order, not archive order") << QByteArrayList{"Lib/teeth/x.stl", "Lib/implant/y.stl"}
                                                    << MODELCREATOR_PARTS << Plan{same("implant"), same("teeth")};
    // The members stand in exactly the reverse of the expected order, so a plan that followed the
    // archive would fail.
    QTest::newRow("all fixed categories in their order")
        << QByteArrayList{"prosthetictoothpresets/a", "prosthetictoothsets/a", "ortho/a", "retentions/a",
                          "bolts/a", "bar/a", "articulator/a", "teeth/a", "attachments/a", "surgicalguide/a",
                          "implant/a"}
        << NO_EXTRA_PATHS
        << Plan{same("implant"), same("surgicalguide"), same("attachments"), same("teeth"), same("articulator"),
                same("bar"), same("bolts"), same("retentions"), {"orthO", "ortho"}, same("prosthetictoothsets"),
                same("prosthetictoothpresets")};
    QTest::newRow("ortho tab ends in a capital O") << QByteArrayList{"Lib/ortho/a.stl"} << MODELCREATOR_PARTS
                                                   << Plan{{"orthO", "ortho"}};
    // The title and sub path keep the archive's own spelling, Implant, rather than the lower-case
    // category name.
    QTest::newRow("capitalised category found by the level-1 pass")
        << QByteArrayList{"Lib/Implant/a.stl", "Lib/x/"} << MODELCREATOR_PARTS << Plan{same("Implant")};
    QTest::newRow("both letter cases give one tab")
        << QByteArrayList{"Lib/Implant/b.stl", "Lib/implant/a.stl"} << MODELCREATOR_PARTS << Plan{same("implant")};
    QTest::newRow("modelcreator plates among the extra paths")
        << QByteArrayList{"Lib/modelcreator/plates/p.stl", "Lib/x/"} << MODELCREATOR_PARTS
        << Plan{same("modelcreator/plates")};
    QTest::newRow("modelcreator plates without extra paths")
        << QByteArrayList{"Lib/modelcreator/plates/p.stl", "Lib/x/"} << NO_EXTRA_PATHS << Plan{};
    // Shows all three groups at once: fixed categories, then extra paths, then unknown folders.
    // The archive lists plates first, yet the expected order is that of MODELCREATOR_PARTS.
    QTest::newRow("extra paths after the fixed categories, in their order")
        << QByteArrayList{"modelcreator/plates/p.stl", "modelcreator/implants/i.stl",
                          "modelcreator/attachments/a.stl", "teeth/t.stl", "zebra/z.stl"}
        << MODELCREATOR_PARTS
        << Plan{same("teeth"), same("modelcreator/implants"), same("modelcreator/attachments"),
                same("modelcreator/plates"), same("zebra")};
    QTest::newRow("extra paths in the order given")
        << QByteArrayList{"modelcreator/implants/i.stl", "modelcreator/plates/p.stl", "teeth/t.stl"}
        << QStringList{"modelcreator/plates", "modelcreator/implants"}
        << Plan{same("teeth"), same("modelcreator/plates"), same("modelcreator/implants")};
    QTest::newRow("other modelcreator folder gets no tab")
        << QByteArrayList{"Lib/modelcreator/other/x.stl", "Lib/x/"} << MODELCREATOR_PARTS << Plan{};
    QTest::newRow("ModelCreator in any case gets no tab of its own")
        << QByteArrayList{"Lib/ModelCreator/other/x.stl", "Lib/implant/a.stl"} << NO_EXTRA_PATHS
        << Plan{same("implant")};
    QTest::newRow("unknown category follows the fixed ones")
        << QByteArrayList{"Lib/custom/x.stl", "Lib/implant/a.stl"} << MODELCREATOR_PARTS
        << Plan{same("implant"), same("custom")};
    QTest::newRow("files only at top level") << QByteArrayList{"a.stl", "b.stl"} << MODELCREATOR_PARTS << Plan{};
    // If implant were stripped as a wrapper, its subfolder would become the category. A sole top
    // folder that is itself a category must therefore stay.
    QTest::newRow("single category folder gets its tab")
        << QByteArrayList{"implant/s1.bin", "implant/nobel/s2.bin"} << NO_EXTRA_PATHS << Plan{same("implant")};
    // The special title orthO belongs to the lower-case folder only; ORTHO is kept as it is, and
    // is still recognised as a category instead of a wrapper.
    QTest::newRow("single category folder in capitals gets its tab")
        << QByteArrayList{"ORTHO/a.stl"} << MODELCREATOR_PARTS << Plan{same("ORTHO")};
    QTest::newRow("single modelcreator folder among the extra paths")
        << QByteArrayList{"modelcreator/plates/p.stl"} << MODELCREATOR_PARTS << Plan{same("modelcreator/plates")};
    // Stripping modelcreator here would leave plates as an unknown category with its own tab, so
    // the empty plan proves that the folder was kept and then left out.
    QTest::newRow("single modelcreator folder is no wrapper without extra paths either")
        << QByteArrayList{"modelcreator/plates/p.stl"} << NO_EXTRA_PATHS << Plan{};
    QTest::newRow("single folder of another name is a wrapper")
        << QByteArrayList{"Nobel/implant/a.stl"} << MODELCREATOR_PARTS << Plan{same("implant")};
    QTest::newRow("folder holding only directory entries")
        << QByteArrayList{"Lib/teeth/sub/", "Lib/implant/a.stl"} << MODELCREATOR_PARTS << Plan{same("implant")};
}

// The detected prefix is passed on, so a wrong wrapper decision shows up here as a wrong plan. The
// comparison includes the order of the pairs.
void tst_Preview::plan()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QStringList, extra_paths);
    QFETCH(Plan, plan);
    const ZipArchive archive(archive_of(names));
    QCOMPARE(build_preview_paths(archive, detect_zip_root_prefix(archive), extra_paths), plan);
}

void tst_Preview::content_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<QStringList>("extra_paths");
    QTest::addColumn<Tabs>("tabs");

    QList<ZipMember> thousand = many_files("Lib/implant", 1000);
    thousand.append(ZipMember::file("Lib/teeth/t.stl"));
    QStringList implant_lines;
    for (int i = 0; i < 450; ++i)
        implant_lines.append(QStringLiteral("%1.stl").arg(i));
    // The limit applies before sorting: files 0 to 449 are chosen, then ordered as strings, giving
    // 0.stl, 1.stl, 10.stl, 100.stl. So 450.stl is absent although it would sort before 5.stl. The
    // count, 1000 - 450 = 550, is appended afterwards to stay last.
    std::sort(implant_lines.begin(), implant_lines.end());
    implant_lines.append(QStringLiteral("... (550 more files)"));
    QTest::newRow("1000 files: 450 names and the rest counted")
        << thousand << NO_EXTRA_PATHS << Tabs{{"implant", implant_lines}, {"teeth", {"t.stl"}}};

    // The teeth folder holds 8 + 2 = 10 files but only 9 distinct base names. The remainder is
    // files minus names shown, 10 - 9 = 1, so a duplicate adds to the count even though no name
    // was cut off.
    QList<ZipMember> ten = many_files("teeth", 8);
    ten.append(ZipMember::file("teeth/a/same.stl"));
    ten.append(ZipMember::file("teeth/b/same.stl"));
    ten.append(ZipMember::file("bar/b.stl"));
    QTest::newRow("shared base name counted once")
        << ten << MODELCREATOR_PARTS
        << Tabs{{"teeth",
                 {"0.stl", "1.stl", "2.stl", "3.stl", "4.stl", "5.stl", "6.stl", "7.stl", "same.stl",
                  "... (1 more files)"}},
                {"bar", {"b.stl"}}};

    // One archive serves two rows, so the extra paths alone decide whether p.stl is shown; without
    // them it appears under no tab.
    const QList<ZipMember> modelcreator = {ZipMember::file("Lib/implant/a.stl"),
                                           ZipMember::file("Lib/modelcreator/plates/p.stl")};
    QTest::newRow("modelcreator tabs among the extra paths")
        << modelcreator << MODELCREATOR_PARTS << Tabs{{"implant", {"a.stl"}}, {"modelcreator/plates", {"p.stl"}}};
    QTest::newRow("no modelcreator tabs without extra paths")
        << modelcreator << NO_EXTRA_PATHS << Tabs{{"implant", {"a.stl"}}};

    // An empty plan yields one explanatory tab, not an empty list.
    QTest::newRow("nothing previewable")
        << QList<ZipMember>{ZipMember::file("a.stl"), ZipMember::file("b.stl")} << MODELCREATOR_PARTS
        << Tabs{{"Preview", {"(No previewable folders found in ZIP)"}}};
    QTest::newRow("empty archive") << QList<ZipMember>{} << MODELCREATOR_PARTS
                                   << Tabs{{"Preview", {"(No previewable folders found in ZIP)"}}};
    // Byte 0x81 is u with diaeresis in code page 437. The literal is split because b and e are hex
    // digits and would otherwise be read as part of the escape.
    QTest::newRow("code page 437 name")
        << QList<ZipMember>{{"teeth/\x81" "ber.stl", "x", ZipMember::Encoding::Cp437Raw}, ZipMember::file("bar/b")}
        << MODELCREATOR_PARTS << Tabs{{"teeth", {QStringLiteral("\u00fcber.stl")}}, {"bar", {"b"}}};
}

void tst_Preview::content()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(QStringList, extra_paths);
    QFETCH(Tabs, tabs);
    QCOMPARE(preview_content(archive_of(members), extra_paths), tabs);
}

void tst_Preview::placeholders_data()
{
    QTest::addColumn<bool>("with_archive");
    QTest::addColumn<bool>("archive_still_there");
    QTest::addColumn<bool>("with_target");
    QTest::addColumn<QString>("line");

    // With both inputs missing, the archive message wins over the one about the target.
    QTest::newRow("no archive and no target") << false << false << false << "(Load a ZIP to preview contents)";
    QTest::newRow("no archive") << false << false << true << "(Load a ZIP to preview contents)";
    QTest::newRow("archive gone since loading") << true << false << true << "(Load a ZIP to preview contents)";
    QTest::newRow("no target") << true << true << false << "(Select a detected installation first)";
}

void tst_Preview::placeholders()
{
    QFETCH(bool, with_archive);
    QFETCH(bool, archive_still_there);
    QFETCH(bool, with_target);
    QFETCH(QString, line);

    // The archive is written for each row, even when its path is then withheld, so the flags can
    // vary independently.
    const QString path = archive_of(QByteArrayList{"implant/a.stl", "teeth/b.stl"});
    if (!archive_still_there)
        QVERIFY(QFile::remove(path));
    const std::optional<QString> zip_path = with_archive ? std::optional(path) : std::nullopt;
    const std::optional<QStringList> extra_paths = with_target ? std::optional(MODELCREATOR_PARTS) : std::nullopt;
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(preview_content(zip_path, extra_paths), (Tabs{{"Preview", {line}}}));
}

// The inputs are made while the table is built and outlast it, because m_dir belongs to the test
// object. Their names cannot clash with the numbered ones from archive_of.
void tst_Preview::unreadable_archive_data()
{
    QTest::addColumn<QString>("path");

    const QString text_file = m_dir.filePath(QStringLiteral("text.zip"));
    QFile file(text_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text, not an archive");
    // Closing flushes the text to disk before the test opens the same path.
    file.close();
    const QString folder = m_dir.filePath(QStringLiteral("archive.zip"));
    QVERIFY(QDir().mkpath(folder));

    QTest::newRow("not an archive") << text_file;
    QTest::newRow("folder named archive.zip") << folder;
}

void tst_Preview::unreadable_archive()
{
    QFETCH(QString, path);
    const Tabs tabs = preview_content(path, MODELCREATOR_PARTS);
    // The size is checked before indexing; a failed QCOMPARE returns from the slot, so the lines
    // below never read past the end.
    QCOMPARE(tabs.size(), 1);
    QCOMPARE(tabs[0].title, QStringLiteral("Preview"));
    QCOMPARE(tabs[0].lines.size(), 1);
    QVERIFY2(tabs[0].lines[0].startsWith(QStringLiteral("(ZIP error: ")), qPrintable(tabs[0].lines[0]));
    QVERIFY(tabs[0].lines[0].endsWith(QLatin1Char(')')));
    // The reason's wording is left open, but it must not be empty: a bare frame would have exactly
    // this length and fail.
    QVERIFY(tabs[0].lines[0].size() > QStringLiteral("(ZIP error: )").size());
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_Preview)
#include "tst_preview.moc"
