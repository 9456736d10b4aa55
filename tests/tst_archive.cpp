/*
 * Runs Qt Test cases on zip reading, from opening an archive and listing its names to finding its
 * wrapper folder, querying the folders below it, keeping member offsets and inflating one member.
 * Qt calls a slot ending in _data first to fill a table, then runs the slot of the same name once
 * per row. Archive cases go through archive_of, which writes a real file that ZipArchive then
 * opens, so names take the full path through disk and decoding. The offset and inflater cases need
 * no archive and feed their classes directly. The files share one temporary folder, and a counter
 * keeps their names apart.
 */
#include "archive_layout.h"
#include "member_extents.h"
#include "qvn_error.h"
#include "whole_inflater.h"
#include "zip_archive.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <libdeflate.h>

#include <memory>

using namespace qvn;

namespace {

// Returns a raw deflate stream without a zlib or gzip header, which is the form a zip member's
// data takes. The result feeds the inflater rows.
QByteArray deflated(const QByteArray &bytes)
{
    // The deleter is part of the pointer's type because libdeflate objects must be released by
    // their own free function, not by delete.
    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(6), &libdeflate_free_compressor);
    // The bound is the worst-case output size for this input, so the compressor cannot run out of
    // room. The buffer can stay uninitialized because it is cut to the bytes really written just
    // below.
    QByteArray out(qsizetype(libdeflate_deflate_compress_bound(compressor.get(), size_t(bytes.size()))),
                   Qt::Uninitialized);
    out.truncate(qsizetype(libdeflate_deflate_compress(compressor.get(), bytes.constData(), size_t(bytes.size()),
                                                       out.data(), size_t(out.size()))));
    return out;
}

// The leading 0 is libdeflate's start value for a fresh CRC-32, the checksum that zip stores for
// each member. Empty input gives 0.
quint32 crc_of(const QByteArray &bytes)
{
    return libdeflate_crc32(0, bytes.constData(), size_t(bytes.size()));
}

} // namespace

// One instance serves the whole run, so the temporary folder and the files in it outlive each
// single test and go away with the object.
class tst_Archive : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before use, so the first archive is a1.zip. Since it is not reset between rows, no
    // later archive overwrites an earlier one.
    int m_count = 0;

    // Shorthand for rows where only the names matter. Callers spell out the list type so that the
    // overload is chosen by type.
    QString archive_of(const QByteArrayList &names)
    {
        return archive_of(entries(names));
    }

    // Returns the path rather than an open archive, so a test decides when to open it and can also
    // copy or damage the file first.
    QString archive_of(const QList<ZipMember> &members)
    {
        const QString path = m_dir.filePath(QStringLiteral("a%1.zip").arg(++m_count));
        write_zip(path, members);
        return path;
    }

private slots:
    void names_in_stored_order_decoded_by_the_zip_rule();
    void open_failure_carries_libzip_text_data();
    void open_failure_carries_libzip_text();
    void norm_zip_data();
    void norm_zip();
    void root_prefix_data();
    void root_prefix();
    void level1_folders_data();
    void level1_folders();
    void files_under_data();
    void files_under();
    void any_file_under_data();
    void any_file_under();
    void whole_inflater_data();
    void whole_inflater();
    void data_offsets_data();
    void data_offsets();
};

// Pins down that names() gives decoded but otherwise untouched names: backslashes stay, a trailing
// slash stays, and an empty name keeps its place in the list. Separators are a matter for the
// layout functions.
void tst_Archive::names_in_stored_order_decoded_by_the_zip_rule()
{
    // The members are deliberately not in alphabetical order, so a sorted result would fail. The
    // literal after \x81 is split because b and e are hex digits and would otherwise be read as
    // part of the escape.
    const QString path = archive_of(QList<ZipMember>{
        ZipMember::file("teeth/z.stl"),
        // 0x81 is u-umlaut in code page 437
        {"teeth/\x81" "ber.stl", "x", ZipMember::Encoding::Cp437Raw},
        {"implant/Z\xc3\xa4hne.stl", "x", ZipMember::Encoding::Utf8Flag},
        {"Lib\\implant\\a.stl", "x"},
        {"", "x"},
        {"attachments/", {}},
    });
    const ZipArchive archive(path);
    const QStringList expected = {
        QStringLiteral("teeth/z.stl"),
        QStringLiteral("teeth/\u00fcber.stl"),
        QStringLiteral("implant/Z\u00e4hne.stl"),
        QStringLiteral("Lib\\implant\\a.stl"),
        QString(),
        QStringLiteral("attachments/"),
    };
    QCOMPARE(archive.names(), expected);
}

// Prepares the broken inputs on disk while the table is filled. They are still there when the rows
// run, since the folder belongs to the test object. The text column holds a fragment expected
// somewhere in the error description.
void tst_Archive::open_failure_carries_libzip_text_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");

    const QString text_file = m_dir.filePath(QStringLiteral("notes.zip"));
    QFile file(text_file);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("these are not the bytes of an archive, but they are long enough to look for one");
    file.close();

    const QString good = archive_of(QByteArrayList{"implant/a.stl", "teeth/b.stl"});
    QFile source(good);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    const QString truncated = m_dir.filePath(QStringLiteral("truncated.zip"));
    QFile cut(truncated);
    QVERIFY(cut.open(QIODevice::WriteOnly));
    // A zip without an archive comment ends in a 22-byte end record, which a reader needs to find
    // the directory. Dropping 30 bytes removes that record and the last 8 bytes before it, while
    // the start still looks like a zip.
    cut.write(bytes.left(bytes.size() - 30));
    cut.close();

    const QString folder = m_dir.filePath(QStringLiteral("folder.zip"));
    QVERIFY(QDir().mkpath(folder));

    QTest::newRow("not an archive") << text_file << "Not a zip archive";
    QTest::newRow("truncated archive") << truncated << "Not a zip archive";
    // The empty text is contained in every string, so this row asks for a failure with some
    // description and leaves its wording open.
    QTest::newRow("folder named like an archive") << folder << "";
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("none.zip")) << "No such file";
}

void tst_Archive::open_failure_carries_libzip_text()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    // Only QvnError is caught, so an exception of another type escapes and does not count as a
    // proper open failure.
    try {
        ZipArchive archive(path);
        QFAIL("opened a file that is not a readable archive");
    } catch (const QvnError &failure) {
        // Needed beside the contains check, which an empty description would pass when the
        // expected text is empty.
        QVERIFY(!failure.description().isEmpty());
        QVERIFY2(failure.description().contains(text), qPrintable(failure.description()));
    }
}

void tst_Archive::norm_zip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("slashes unchanged") << "Lib/implant/a.stl" << "Lib/implant/a.stl";
    QTest::newRow("backslashes become slashes") << "Lib\\implant\\a.stl" << "Lib/implant/a.stl";
    // Both kinds of separator end up as slashes, and the trailing one is kept, so a directory
    // entry can still be told from a file afterwards.
    QTest::newRow("mixed separators") << "Lib\\implant/sub\\" << "Lib/implant/sub/";
    QTest::newRow("empty name") << "" << "";
}

void tst_Archive::norm_zip()
{
    QFETCH(QString, name);
    QFETCH(QString, normalised);
    QCOMPARE(_norm_zip(name), normalised);
}

// The rows fix the rule for a wrapper: a single top-level folder that holds the files and is not
// itself a category folder. An empty string means there is no wrapper.
void tst_Archive::root_prefix_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("root_prefix");

    QTest::newRow("wrapper folder") << QByteArrayList{"Lib/implant/a.stl", "Lib/teeth/b.stl"} << "Lib";
    QTest::newRow("categories at top level") << QByteArrayList{"implant/a.stl", "teeth/b.stl"} << "";
    // Both files share the top folder implant, yet taking it as the wrapper would hide the
    // category, so the expected prefix is empty.
    QTest::newRow("single category folder is no wrapper")
        << QByteArrayList{"implant/a.stl", "implant/b.stl"} << "";
    // The category check ignores letter case: Teeth is recognised just like teeth. Telling top
    // folders apart does not ignore it, as the row with Lib and lib shows.
    QTest::newRow("single category folder in other letter case is no wrapper")
        << QByteArrayList{"Teeth/a.stl", "Teeth/sub/b.stl"} << "";
    QTest::newRow("single modelcreator folder is no wrapper")
        << QByteArrayList{"ModelCreator/plates/p.stl"} << "";
    QTest::newRow("single folder of another name is the wrapper")
        << QByteArrayList{"Nobel/a.stl", "Nobel/b.stl"} << "Nobel";
    QTest::newRow("folder named like a category's sub-folder is the wrapper")
        << QByteArrayList{"plates/implant/a.stl"} << "plates";
    // Extra/ is a directory entry, not a file, so it does not count as a second top folder and Lib
    // remains the wrapper.
    QTest::newRow("directory entry beside the wrapper")
        << QByteArrayList{"Lib/implant/a.stl", "Extra/"} << "Lib";
    QTest::newRow("files at top level") << QByteArrayList{"a.stl", "b.stl"} << "";
    QTest::newRow("backslash names") << QByteArrayList{"Lib\\implant\\a.stl", "Lib\\teeth\\b.stl"} << "Lib";
    // Empty path parts are dropped: /Lib//implant/a.stl counts as Lib, implant, a.stl and so
    // agrees with the second name on Lib.
    QTest::newRow("leading and doubled slashes") << QByteArrayList{"/Lib//implant/a.stl", "Lib/teeth/b.stl"}
                                                 << "Lib";
    QTest::newRow("no file entries") << QByteArrayList{"Lib/", "Lib/implant/"} << "";
    QTest::newRow("empty archive") << QByteArrayList{} << "";
    QTest::newRow("empty name ignored") << QByteArrayList{"", "Lib/implant/a.stl"} << "Lib";
    QTest::newRow("letter case makes two folders") << QByteArrayList{"Lib/a/x.stl", "lib/a/y.stl"} << "";
    QTest::newRow("single top-level file is no folder") << QByteArrayList{"readme.txt"} << "";
    // Both names give the same first part, a.stl, but nothing lies below it. One distinct first
    // part is therefore not enough to make a folder.
    QTest::newRow("file stored twice at top level") << QByteArrayList{"a.stl", "a.stl"} << "";
    // The first parts agree on Lib, but one entry is a file of exactly that name and lies outside
    // any folder, so there is no common wrapper.
    QTest::newRow("file standing where the wrapper would be")
        << QByteArrayList{"Lib", "Lib/implant/a.stl"} << "";
}

void tst_Archive::root_prefix()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QString, root_prefix);
    const ZipArchive archive(archive_of(names));
    QCOMPARE(detect_zip_root_prefix(archive), root_prefix);
}

// The prefix is given by hand here instead of being detected, which keeps these rows independent
// of the detection rule.
void tst_Archive::level1_folders_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("root_prefix");
    QTest::addColumn<QStringList>("folders");

    QTest::newRow("below the wrapper") << QByteArrayList{"Lib/teeth/b.stl", "Lib/implant/a.stl"} << "Lib"
                                       << QStringList{"implant", "teeth"};
    QTest::newRow("without wrapper") << QByteArrayList{"teeth/b.stl", "implant/a.stl"} << ""
                                     << QStringList{"implant", "teeth"};
    // Detection would return an empty prefix for these names. Passing implant anyway shows that
    // files directly below the prefix add no folders.
    QTest::newRow("single folder taken as wrapper has none")
        << QByteArrayList{"implant/a.stl", "implant/b.stl"} << "implant" << QStringList{};
    QTest::newRow("files at top level") << QByteArrayList{"a.stl", "b.stl"} << "" << QStringList{};
    // After the prefix, Lib/teeth/ leaves just teeth with nothing below it, so it is not listed.
    // The next row has sub below teeth, and that is enough even without a file.
    QTest::newRow("bare directory entry makes no folder")
        << QByteArrayList{"Lib/teeth/", "Lib/implant/a.stl"} << "Lib" << QStringList{"implant"};
    QTest::newRow("directory entry one level down makes a folder")
        << QByteArrayList{"Lib/teeth/sub/", "Lib/implant/a.stl"} << "Lib" << QStringList{"implant", "teeth"};
    QTest::newRow("upper case sorts first")
        << QByteArrayList{"Lib/implant/a.stl", "Lib/Implant/b.stl", "Lib/bar/c.stl"} << "Lib"
        << QStringList{"Implant", "bar", "implant"};
    // The expected order is U+FF41 before U+1F9B7. Comparing UTF-16 units, as QString does by
    // default, would reverse it, because the second character starts with the surrogate 0xD83E,
    // which is below 0xFF41.
    QTest::newRow("sorted by code point beyond the basic plane")
        << QByteArrayList{"Lib/\xf0\x9f\xa6\xb7/a.stl", "Lib/\xef\xbd\x81/b.stl"} << "Lib"
        << QStringList{QStringLiteral("\uff41"), QString::fromUtf8("\xf0\x9f\xa6\xb7")};
    QTest::newRow("backslashes") << QByteArrayList{"Lib\\teeth\\b.stl", "Lib\\implant\\a.stl"} << "Lib"
                                 << QStringList{"implant", "teeth"};
}

void tst_Archive::level1_folders()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QString, root_prefix);
    QFETCH(QStringList, folders);
    const ZipArchive archive(archive_of(names));
    QCOMPARE(list_zip_level1_folders(archive, root_prefix), folders);
}

void tst_Archive::files_under_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<QString>("sub_path");
    // Qt Test requires a row's values to match the column types exactly, hence the qsizetype casts
    // on plain numbers in the rows below.
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<qsizetype>("total");


    QList<ZipMember> thousand = many_files("Lib/implant", 1000);
    // A file outside the queried folder; the expected total stays 1000, not 1001.
    thousand.append(ZipMember::file("Lib/teeth/t.stl"));
    QStringList first450;
    for (int i = 0; i < 450; ++i)
        first450.append(QStringLiteral("%1.stl").arg(i));
    // Sorting comes after the choice of the first 450 in stored order, so the list holds 0.stl to
    // 449.stl but as text, with 10.stl before 2.stl. Picking from a fully sorted list would give
    // other names.
    std::sort(first450.begin(), first450.end());
    QTest::newRow("limit stops collecting, not counting") << thousand << "implant" << qsizetype(450) << first450
                                                           << qsizetype(1000);

    // Three files lie below teeth, but two share the base name x.stl. The list shows it once,
    // while the total still counts both.
    QTest::newRow("equal base names collapse")
        << entries({"Lib/teeth/a/x.stl", "Lib/teeth/b/x.stl", "Lib/teeth/c.stl", "Lib/implant/y.stl"}) << "teeth"
        << qsizetype(500) << QStringList{"c.stl", "x.stl"} << qsizetype(3);
    QTest::newRow("sub-paths match case-sensitively")
        << entries({"Lib/Implant/x.stl", "Lib/implant/y.stl"}) << "implant" << qsizetype(500)
        << QStringList{"y.stl"} << qsizetype(1);
    QTest::newRow("backslash names") << entries({"Lib\\teeth\\b.stl", "Lib\\teeth\\sub\\a.stl", "Lib\\bar\\c.stl"})
                                     << "teeth" << qsizetype(500) << QStringList{"a.stl", "b.stl"} << qsizetype(2);
    QTest::newRow("slashes around the sub-path are dropped")
        << entries({"Lib/teeth/b.stl", "Lib/bar/c.stl"}) << "/teeth/" << qsizetype(500) << QStringList{"b.stl"}
        << qsizetype(1);
    QTest::newRow("nested sub-path") << entries({"Lib/modelcreator/plates/p.stl", "Lib/modelcreator/other/o.stl"})
                                     << "modelcreator/plates" << qsizetype(500) << QStringList{"p.stl"}
                                     << qsizetype(1);
    QTest::newRow("directory entries are not files")
        << entries({"Lib/teeth/", "Lib/teeth/sub/", "Lib/teeth/a.stl", "Lib/bar/c.stl"}) << "teeth"
        << qsizetype(500) << QStringList{"a.stl"} << qsizetype(1);
    // Lib/teeth2/a.stl also begins with the text Lib/teeth, so a match must end at a separator and
    // not merely share the leading characters.
    QTest::newRow("prefix of a longer folder name does not match")
        << entries({"Lib/teeth2/a.stl", "Lib/teeth/b.stl"}) << "teeth" << qsizetype(500) << QStringList{"b.stl"}
        << qsizetype(1);
    QTest::newRow("nothing below") << entries({"Lib/teeth/b.stl", "Lib/bar/c.stl"}) << "implant" << qsizetype(500)
                                   << QStringList{} << qsizetype(0);
}

// Unlike the folder test, this one uses the detected prefix, so a change in the detection rule can
// make these rows fail too. The sub-path is given relative to that prefix.
void tst_Archive::files_under()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(QString, sub_path);
    QFETCH(qsizetype, limit);
    QFETCH(QStringList, names);
    QFETCH(qsizetype, total);
    const ZipArchive archive(archive_of(members));
    const auto [listed, counted] = list_files_under(archive, detect_zip_root_prefix(archive), sub_path, limit);
    QCOMPARE(listed, names);
    QCOMPARE(counted, total);
}

// The answer must agree with the file listing: directory entries do not count, letter case
// matters, and files at any depth below the sub-path do.
void tst_Archive::any_file_under_data()
{
    QTest::addColumn<QByteArrayList>("names");
    QTest::addColumn<QString>("sub_path");
    QTest::addColumn<bool>("any");

    QTest::newRow("file below") << QByteArrayList{"Lib/teeth/a.stl", "Lib/bar/"} << "teeth" << true;
    QTest::newRow("only a directory entry below") << QByteArrayList{"Lib/teeth/a.stl", "Lib/bar/x/"} << "bar"
                                                  << false;
    QTest::newRow("other letter case") << QByteArrayList{"Lib/Teeth/a.stl", "Lib/bar/b.stl"} << "teeth" << false;
    QTest::newRow("deeper file counts") << QByteArrayList{"Lib/teeth/x/y/a.stl", "Lib/bar/b.stl"} << "teeth"
                                        << true;
}

void tst_Archive::any_file_under()
{
    QFETCH(QByteArrayList, names);
    QFETCH(QString, sub_path);
    QFETCH(bool, any);
    const ZipArchive archive(archive_of(names));
    QCOMPARE(_zip_has_any_file_under(archive, detect_zip_root_prefix(archive), sub_path), any);
}

// Generates a main without a GUI application, so no display is needed. It can stand before the
// remaining definitions because the class is already complete and its slots are declared.
QTEST_GUILESS_MAIN(tst_Archive)
void tst_Archive::data_offsets_data()
{
    QTest::addColumn<quint64>("archive_size");
    QTest::addColumn<QList<quint64>>("offsets");

    // The size is one byte short of 4 GiB, and the offset 0xfffffff0 lies close to the top of what
    // 32 bits can hold.
    QTest::newRow("archive under 4 GiB") << quint64(0xffffffffu) << QList<quint64>{0, 30, 0xfffffff0u};
    // The size is 5 GiB. Kept in 32 bits, 0x100000000 would become 0, and 4.5 GiB plus 7 would
    // become 0x20000007, so either loss shows up in the comparison.
    QTest::newRow("archive of 4 GiB and more")
        << (quint64(5) << 30) << QList<quint64>{30, 0x100000000u, (quint64(9) << 29) + 7};
}

// Where a member's stored bytes begin comes back whole, also past 4 GiB.
void tst_Archive::data_offsets()
{
    QFETCH(quint64, archive_size);
    QFETCH(QList<quint64>, offsets);

    // Takes the archive size and the number of offsets up front. Offsets are then appended in
    // order, and each is read back by its position.
    DataOffsets kept(archive_size, quint64(offsets.size()));
    for (const quint64 offset : offsets)
        kept.push_back(offset);
    for (qsizetype index = 0; index < offsets.size(); ++index)
        QCOMPARE(kept.at(quint64(index)), std::optional<std::uint64_t>(offsets[index]));
    // The index just past the last offset must give an empty result rather than a value.
    QVERIFY(!kept.at(quint64(offsets.size())));
}

#include "tst_archive.moc"

void tst_Archive::whole_inflater_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qsizetype>("declared_size");
    QTest::addColumn<quint32>("declared_crc");
    QTest::addColumn<bool>("accepted");

    // The phrase has 43 characters, so the content is 12900 bytes. The size rows declare 12899 and
    // 12901 against it.
    const QByteArray content = QByteArray("facet normal 0 0 1 outer loop vertex 1 2 3 ").repeated(300);
    const QByteArray stream = deflated(content);
    QByteArray damaged = stream;
    // XOR with a nonzero value is certain to change the byte. Writing to the copy detaches it, so
    // the intact stream used by the other rows is unaffected.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);

    QTest::newRow("intact") << stream << content.size() << crc_of(content) << true;
    // The checksum matches the first 12899 bytes, so a decoder that stopped at the declared size
    // would find it correct. Only noticing the extra byte leads to a refusal.
    QTest::newRow("data runs past the declared size")
        << stream << content.size() - 1 << crc_of(content.chopped(1)) << false;
    // The checksum belongs to content one byte longer, in line with the declared 12901, while the
    // stream yields 12900 bytes. The short output must be refused.
    QTest::newRow("data ends before the declared size")
        << stream << content.size() + 1 << crc_of(content + 'x') << false;
    // Flipping the lowest bit leaves size and stream right, so the checksum is the sole reason for
    // refusal.
    QTest::newRow("CRC differs") << stream << content.size() << (crc_of(content) ^ 1u) << false;
    QTest::newRow("damaged stream") << damaged << content.size() << crc_of(content) << false;
    QTest::newRow("stream cut short") << stream.left(stream.size() / 2) << content.size() << crc_of(content) << false;
    // Deflating nothing still yields a short valid stream, so a member of size 0 has to be decoded
    // and accepted, with a checksum of 0.
    QTest::newRow("empty member") << deflated({}) << qsizetype(0) << crc_of({}) << true;
}

// The fast decoder never accepts what the streaming reader would refuse; a
// refused member is read again by the streaming reader, which describes it.
void tst_Archive::whole_inflater()
{
    QFETCH(QByteArray, stream);
    QFETCH(qsizetype, declared_size);
    QFETCH(quint32, declared_crc);
    QFETCH(bool, accepted);

    // A new inflater for each row keeps a refused stream from influencing the next one.
    WholeInflater inflater;
    // The buffer is exactly as large as declared, which is how the decoder learns the expected
    // size; no separate argument carries it.
    QByteArray out(declared_size, Qt::Uninitialized);
    QCOMPARE(inflater.inflate(stream.constData(), size_t(stream.size()), out.data(), size_t(out.size()), declared_crc),
             accepted);
}
