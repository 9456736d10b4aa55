/*
 * Pins down which archive member names may become paths below a folder, and when a path counts as
 * lying inside one. _safe_relative_path returns a variant that holds the cleaned path or a
 * refusal, and the table lists each name with the path expected or REFUSED. The Windows naming
 * rules are expected whatever system the test runs on. _is_inside_folder is checked as a
 * comparison of whole path components.
 */
#include "safe_relative_path.h"

#include <QTest>

#include <variant>

using namespace qvn;

namespace {

// Stands in the expected column for a refusal of whatever kind, so the rows do not pin down the
// reason given.
const QString REFUSED;

} // namespace

class tst_SafeRelativePath : public QObject {
    Q_OBJECT

private slots:
    void safe_relative_path_data();
    void safe_relative_path();
    void inside_folder_data();
    void inside_folder();
};

void tst_SafeRelativePath::safe_relative_path_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain file") << "a.stl" << "a.stl";
    QTest::newRow("nested folders") << "implant/nobel/a.stl" << "implant/nobel/a.stl";
    QTest::newRow("backslashes become slashes") << "implant\\nobel\\a.stl" << "implant/nobel/a.stl";
    QTest::newRow("doubled and trailing slashes dropped") << "implant//a.stl/" << "implant/a.stl";
    QTest::newRow("dot components dropped") << "./implant/./a.stl" << "implant/a.stl";
    // The climb takes away only the a before it, so the path stays at the top level and b is left.
    QTest::newRow("a/../b stays inside at b") << "a/../b" << "b";
    QTest::newRow("climb back into a folder") << "implant/x/../../teeth/b.stl" << "teeth/b.stl";
    // Only a component that is exactly two dots climbs; one that merely begins with them is an
    // ordinary name.
    QTest::newRow("names with dots kept") << "teeth/..b.stl" << "teeth/..b.stl";
    // Near misses of the device names: COM10 has two digits, lpt has none, and con-x and nul_a go
    // on after the reserved letters. A leading dot and a space inside a name are allowed too.
    QTest::newRow("names Windows allows") << "teeth/con-x.stl/COM10/lpt/nul_a.stl/.hidden/a b.c d"
                                          << "teeth/con-x.stl/COM10/lpt/nul_a.stl/.hidden/a b.c d";

    QTest::newRow("empty") << "" << REFUSED;
    QTest::newRow("white space only") << "  \t" << REFUSED;
    QTest::newRow("only a dot") << "." << REFUSED;
    // Folding leaves no component at all, which would name the library folder instead of a file in
    // it.
    QTest::newRow("the library folder itself") << "implant/.." << REFUSED;
    QTest::newRow("leading climb") << "../x" << REFUSED;
    // The depth goes from one to zero with the first climb and below zero with the second, so the
    // name is refused.
    QTest::newRow("climb past the top") << "a/../../x" << REFUSED;
    QTest::newRow("backslash climb") << "..\\..\\x" << REFUSED;
    QTest::newRow("absolute") << "/x" << REFUSED;
    QTest::newRow("absolute with backslash") << "\\x" << REFUSED;
    QTest::newRow("server share") << "//server/share/x" << REFUSED;
    QTest::newRow("server share with backslashes") << "\\\\server\\share\\x" << REFUSED;
    QTest::newRow("device path") << "\\\\?\\C:\\x" << REFUSED;
    QTest::newRow("drive with slash") << "C:/x" << REFUSED;
    QTest::newRow("drive with backslash") << "C:\\x" << REFUSED;
    // Without a slash Windows reads this as x in the current folder of drive C, so it is not
    // relative to the library.
    QTest::newRow("drive-relative") << "C:x" << REFUSED;
    QTest::newRow("bare lower-case drive") << "c:" << REFUSED;
    // Windows drops spaces and dots at the end of a name, so such a component could come to mean
    // something other than what was checked.
    QTest::newRow("dot-dot with a trailing space") << ".. /x" << REFUSED;
    QTest::newRow("three dots") << ".../x" << REFUSED;
    QTest::newRow("colon after the first component") << "teeth/a:b.stl" << REFUSED;
    // NTFS takes what follows the colon as the name of a stream of a.stl, not as part of the file
    // name.
    QTest::newRow("NTFS stream") << "implant/a.stl:evil" << REFUSED;
    QTest::newRow("NTFS index stream") << "implant/x::$INDEX_ALLOCATION/a.stl" << REFUSED;
    // The drive stands first only once the leading dot is dropped, so a check of the raw name's
    // start would miss it; folding implant/.. two rows below does the same.
    QTest::newRow("drive after a dot") << "./C:/x.stl" << REFUSED;
    QTest::newRow("drive-relative after a dot") << "./C:x.stl" << REFUSED;
    QTest::newRow("drive after folding") << "implant/../c:\\x.stl" << REFUSED;
    QTest::newRow("device name alone") << "implant/CON" << REFUSED;
    // Windows reserves device names in either case and with an extension as well, so nul.stl is
    // still the device.
    QTest::newRow("device name in lower case with extension") << "implant/nul.stl" << REFUSED;
    QTest::newRow("device name in mixed case as a folder") << "Aux/a.stl" << REFUSED;
    QTest::newRow("port with extension") << "teeth/com1.txt" << REFUSED;
    QTest::newRow("port zero") << "teeth/LPT0" << REFUSED;
    // The spaces between the name and its extension are ignored too, which leaves prn.
    QTest::newRow("printer with spaces before the extension") << "teeth/prn  .stl" << REFUSED;
    QTest::newRow("device name with trailing dot") << "teeth/nul." << REFUSED;
    // Windows counts the superscript digits one to three as port numbers, so this is a reserved
    // name like COM1.
    QTest::newRow("superscript port") << QStringLiteral("teeth/COM\u00b9.stl") << REFUSED;
    QTest::newRow("superscript printer port") << QStringLiteral("teeth/lpt\u00b3") << REFUSED;
    QTest::newRow("less-than") << "teeth/a<b.stl" << REFUSED;
    QTest::newRow("greater-than") << "teeth/a>b.stl" << REFUSED;
    QTest::newRow("double quote") << "teeth/a\"b.stl" << REFUSED;
    QTest::newRow("pipe") << "teeth/a|b.stl" << REFUSED;
    QTest::newRow("question mark") << "teeth/a?.stl" << REFUSED;
    QTest::newRow("asterisk") << "teeth/*.stl" << REFUSED;
    // This row and the next take both ends of the range of control characters from 1 to 31.
    QTest::newRow("control character") << QStringLiteral("teeth/a\u0001.stl") << REFUSED;
    QTest::newRow("unit separator") << QStringLiteral("teeth/a\u001f.stl") << REFUSED;
    QTest::newRow("name ending in a dot") << "implant/a.stl." << REFUSED;
    QTest::newRow("folder ending in a space") << "implant /a.stl" << REFUSED;
    // NTFS allows 255 characters in one name; this one has 256.
    QTest::newRow("name longer than NTFS allows") << "teeth/" + QString(256, u'a') << REFUSED;
}

void tst_SafeRelativePath::safe_relative_path()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    const SafeRelativePath got = _safe_relative_path(relative);
    QCOMPARE(std::holds_alternative<QString>(got) ? std::get<QString>(got) : REFUSED, expected);
}

void tst_SafeRelativePath::inside_folder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");

    QTest::newRow("file below") << "/l/lib/a.stl" << "/l/lib" << true;
    // The root already ends in a slash, so adding another before comparing would give // and miss
    // /a.stl.
    QTest::newRow("below a root folder") << "/a.stl" << "/" << true;
    QTest::newRow("below a drive root") << "C:/a.stl" << "C:/" << true;
    QTest::newRow("the folder itself") << "/l/lib" << "/l/lib" << false;
    // The path does begin with the text /l/library, so a plain prefix test would accept it; a
    // separator has to follow the folder's name.
    QTest::newRow("sibling sharing the name's start") << "/l/library2/a.stl" << "/l/library" << false;
    QTest::newRow("parent") << "/l" << "/l/lib" << false;
}

void tst_SafeRelativePath::inside_folder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    QCOMPARE(_is_inside_folder(path, folder), inside);
}

QTEST_GUILESS_MAIN(tst_SafeRelativePath)
#include "tst_safe_relative_path.moc"
