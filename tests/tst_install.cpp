#include "file_entry.h"
#include "file_links.h"
#include "install_case.h"
#include "install_from_zip.h"
#include "install_outcome_text.h"
#include "install_plan.h"
#include "install_target.h"
#include "install_worker.h"
#include "long_path.h"
#include "qvn_error.h"
#include "safe_relative_path.h"
#include "temp_file.h"
#include "temp_names.h"
#include "write_order.h"
#include "write_seams.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <zip.h>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <thread>
#endif

using namespace qvn;

// link -> the folder it leads to
using Links = QMap<QString, QString>;

enum class Damage { None, Missing, Emptied, NotZip, CutShort, FlipData, LzmaMethod, ZstdMethod, SizeTooSmall, SizeTooLarge };
Q_DECLARE_METATYPE(Damage)

// What happens to the file at the archive's path once the copy opened it.
enum class PathChange { ReplacedByOtherArchive, RenamedAway, Removed };
Q_DECLARE_METATYPE(PathChange)

namespace {

const QString REFUSED;

// a worker's signal comes at once; under a busy Wine, starting its thread
// alone may take seconds, so this only bounds a hang
constexpr int WORKER_TIMEOUT_MS = 30000;

void damage(const QString &path, Damage kind)
{
    switch (kind) {
    case Damage::None:
        break;
    case Damage::Missing:
        QFile::remove(path);
        break;
    case Damage::Emptied:
        QFile::remove(path);
        write_file(path, "");
        break;
    case Damage::NotZip:
        QFile::remove(path);
        write_file(path, "these are notes about implants, not an archive\n");
        break;
    case Damage::CutShort: {
        QFile file(path);
        file.resize(file.size() / 2);
        break;
    }
    case Damage::FlipData:
        flip_byte(path, member_data_offset(path, 0) + 5);
        break;
    case Damage::LzmaMethod:
        set_member_method(path, 0, ZIP_CM_LZMA);
        break;
    case Damage::ZstdMethod:
        set_member_method(path, 0, 93);
        break;
    case Damage::SizeTooSmall:
        set_member_size(path, 0, 1000);
        break;
    case Damage::SizeTooLarge:
        set_member_size(path, 0, 1000000);
        break;
    }
}

} // namespace

class tst_Install : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void safe_relative_path_data();
    void safe_relative_path();
    void inside_folder_data();
    void inside_folder();

    void lands_data();
    void lands();
    void relative_library_folder();
    void empty_library_path_refused();
    void existing_symbolic_link_replaced_not_followed();
    void new_files_get_ordinary_permissions();

    void report_data();
    void report();
    void outcome_text_data();
    void outcome_text();
    void deep_names_grow_the_plan_linearly();

    void extended_length_path_data();
    void extended_length_path();
    void long_archive_path_and_destination_install();

    void resolved_path_data();
    void resolved_path();
    void folder_links_data();
    void folder_links();

    void temp_names_known_data();
    void temp_names_known();
    void stale_temp_files_removed_held_ones_kept();
    void read_only_file_not_replaced();
    void file_held_by_another_program_data();
    void file_held_by_another_program();

    void failures_data();
    void failures();
    void earliest_failure_reported_after_everything_before_it();
    void full_disk_keeps_the_old_file_data();
    void full_disk_keeps_the_old_file();

    void archive_path_changed_after_opening_data();
    void archive_path_changed_after_opening();
    void archive_open_for_writing_elsewhere_refused();

    void worker_on_thread_reports_finished_once();
    void worker_on_thread_reports_error_once();
};

void tst_Install::init()
{
    make_folders();
}

void tst_Install::safe_relative_path_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain file") << "a.stl" << "a.stl";
    QTest::newRow("nested folders") << "implant/nobel/a.stl" << "implant/nobel/a.stl";
    QTest::newRow("backslashes become slashes") << "implant\\nobel\\a.stl" << "implant/nobel/a.stl";
    QTest::newRow("doubled and trailing slashes dropped") << "implant//a.stl/" << "implant/a.stl";
    QTest::newRow("dot components dropped") << "./implant/./a.stl" << "implant/a.stl";
    QTest::newRow("a/../b stays inside at b") << "a/../b" << "b";
    QTest::newRow("climb back into a folder") << "implant/x/../../teeth/b.stl" << "teeth/b.stl";
    QTest::newRow("names with dots kept") << "teeth/..b.stl" << "teeth/..b.stl";
    QTest::newRow("names Windows allows") << "teeth/con-x.stl/COM10/lpt/nul_a.stl/.hidden/a b.c d"
                                          << "teeth/con-x.stl/COM10/lpt/nul_a.stl/.hidden/a b.c d";

    QTest::newRow("empty") << "" << REFUSED;
    QTest::newRow("white space only") << "  \t" << REFUSED;
    QTest::newRow("only a dot") << "." << REFUSED;
    QTest::newRow("the library folder itself") << "implant/.." << REFUSED;
    QTest::newRow("leading climb") << "../x" << REFUSED;
    QTest::newRow("climb past the top") << "a/../../x" << REFUSED;
    QTest::newRow("backslash climb") << "..\\..\\x" << REFUSED;
    QTest::newRow("absolute") << "/x" << REFUSED;
    QTest::newRow("absolute with backslash") << "\\x" << REFUSED;
    QTest::newRow("server share") << "//server/share/x" << REFUSED;
    QTest::newRow("server share with backslashes") << "\\\\server\\share\\x" << REFUSED;
    QTest::newRow("device path") << "\\\\?\\C:\\x" << REFUSED;
    QTest::newRow("drive with slash") << "C:/x" << REFUSED;
    QTest::newRow("drive with backslash") << "C:\\x" << REFUSED;
    QTest::newRow("drive-relative") << "C:x" << REFUSED;
    QTest::newRow("bare lower-case drive") << "c:" << REFUSED;
    QTest::newRow("dot-dot with a trailing space") << ".. /x" << REFUSED;
    QTest::newRow("three dots") << ".../x" << REFUSED;
    QTest::newRow("colon after the first component") << "teeth/a:b.stl" << REFUSED;
    QTest::newRow("NTFS stream") << "implant/a.stl:evil" << REFUSED;
    QTest::newRow("NTFS index stream") << "implant/x::$INDEX_ALLOCATION/a.stl" << REFUSED;
    QTest::newRow("drive after a dot") << "./C:/x.stl" << REFUSED;
    QTest::newRow("drive-relative after a dot") << "./C:x.stl" << REFUSED;
    QTest::newRow("drive after folding") << "implant/../c:\\x.stl" << REFUSED;
    QTest::newRow("device name alone") << "implant/CON" << REFUSED;
    QTest::newRow("device name in lower case with extension") << "implant/nul.stl" << REFUSED;
    QTest::newRow("device name in mixed case as a folder") << "Aux/a.stl" << REFUSED;
    QTest::newRow("port with extension") << "teeth/com1.txt" << REFUSED;
    QTest::newRow("port zero") << "teeth/LPT0" << REFUSED;
    QTest::newRow("printer with spaces before the extension") << "teeth/prn  .stl" << REFUSED;
    QTest::newRow("device name with trailing dot") << "teeth/nul." << REFUSED;
    QTest::newRow("superscript port") << QStringLiteral("teeth/COM\u00b9.stl") << REFUSED;
    QTest::newRow("superscript printer port") << QStringLiteral("teeth/lpt\u00b3") << REFUSED;
    QTest::newRow("less-than") << "teeth/a<b.stl" << REFUSED;
    QTest::newRow("greater-than") << "teeth/a>b.stl" << REFUSED;
    QTest::newRow("double quote") << "teeth/a\"b.stl" << REFUSED;
    QTest::newRow("pipe") << "teeth/a|b.stl" << REFUSED;
    QTest::newRow("question mark") << "teeth/a?.stl" << REFUSED;
    QTest::newRow("asterisk") << "teeth/*.stl" << REFUSED;
    QTest::newRow("control character") << QStringLiteral("teeth/a\u0001.stl") << REFUSED;
    QTest::newRow("unit separator") << QStringLiteral("teeth/a\u001f.stl") << REFUSED;
    QTest::newRow("name ending in a dot") << "implant/a.stl." << REFUSED;
    QTest::newRow("folder ending in a space") << "implant /a.stl" << REFUSED;
    QTest::newRow("name longer than NTFS allows") << "teeth/" + QString(256, u'a') << REFUSED;
}

void tst_Install::safe_relative_path()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    const SafeRelativePath got = _safe_relative_path(relative);
    QCOMPARE(std::holds_alternative<QString>(got) ? std::get<QString>(got) : REFUSED, expected);
}

void tst_Install::inside_folder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("inside");

    QTest::newRow("file below") << "/l/lib/a.stl" << "/l/lib" << true;
    QTest::newRow("below a root folder") << "/a.stl" << "/" << true;
    QTest::newRow("below a drive root") << "C:/a.stl" << "C:/" << true;
    QTest::newRow("the folder itself") << "/l/lib" << "/l/lib" << false;
    QTest::newRow("sibling sharing the name's start") << "/l/library2/a.stl" << "/l/library" << false;
    QTest::newRow("parent") << "/l" << "/l/lib" << false;
}

void tst_Install::inside_folder()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(bool, inside);
    QCOMPARE(_is_inside_folder(path, folder), inside);
}

void tst_Install::lands_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<Tree>("after");

    const Tree two{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}};

    QTest::newRow("wrapper folder is not recreated")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/teeth/b.stl")} << Tree{}
        << two;
    QTest::newRow("archive without wrapper folder")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl")} << Tree{} << two;
    QTest::newRow("single top-level folder of another name counts as the wrapper")
        << QList<ZipMember>{ZipMember::file("Nobel/a.stl"), ZipMember::file("Nobel/b.stl")} << Tree{}
        << Tree{{"a.stl", "x"}, {"b.stl", "x"}};
    QTest::newRow("single category folder is no wrapper")
        << QList<ZipMember>{ZipMember::file("implant/s1.bin"), ZipMember::file("implant/nobel/s2.bin")} << Tree{}
        << Tree{{"implant/s1.bin", "x"}, {"implant/nobel/s2.bin", "x"}};
    QTest::newRow("single category folder in capitals is no wrapper")
        << QList<ZipMember>{ZipMember::file("TEETH/a.stl")} << Tree{} << Tree{{"TEETH/a.stl", "x"}};
    QTest::newRow("backslash names land like slash names")
        << QList<ZipMember>{ZipMember::file("Lib\\implant\\a.stl"), ZipMember::file("Lib\\teeth\\b.stl")} << Tree{}
        << two;
    QTest::newRow("existing file replaced, file absent from the archive kept")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/a.stl", "old and longer"}, {"implant/old.stl", "keep"}}
        << Tree{{"implant/a.stl", "new"}, {"implant/old.stl", "keep"}, {"teeth/b.stl", "x"}};
    QTest::newRow("existing file replaced by an empty member")
        << QList<ZipMember>{ZipMember::file("implant/a.stl", ""), ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/a.stl", "old"}} << Tree{{"implant/a.stl", ""}, {"teeth/b.stl", "x"}};
    QTest::newRow("stored empty folders are not created")
        << QList<ZipMember>{{"Lib/empty/", {}}, ZipMember::file("Lib/implant/a.stl"), {"Lib/teeth/", {}}}
        << Tree{} << Tree{{"implant/a.stl", "x"}};
    QTest::newRow("climbs out through .. skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("../x.stl"),
                            ZipMember::file("teeth/../../y.stl"), ZipMember::file("..\\..\\z.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    QTest::newRow("drive names skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("C:/x.stl"),
                            ZipMember::file("C:x.stl"), ZipMember::file("c:\\y.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
    QTest::newRow("drive names after folding skipped, the rest written")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("./C:/x.stl"),
                            ZipMember::file("./C:x.stl"), ZipMember::file("implant/../c:\\x.stl"),
                            ZipMember::file("teeth/b.stl")}
        << Tree{} << two;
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
    QTest::newRow("slash and backslash spellings of one file: the later wins")
        << QList<ZipMember>{ZipMember::file("implant\\a.stl", "backslash"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("implant/a.stl", "slash")}
        << Tree{} << Tree{{"implant/a.stl", "slash"}, {"teeth/b.stl", "x"}};
#ifdef Q_OS_UNIX
    ZipMember link{"implant/link.stl", "/etc/passwd"};
    link.unix_mode = S_IFLNK | 0777;
    QTest::newRow("symbolic link member written as a regular file")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), link, ZipMember::file("teeth/b.stl")}
        << Tree{{"implant/link.stl", "old"}}
        << Tree{{"implant/a.stl", "x"}, {"implant/link.stl", "/etc/passwd"}, {"teeth/b.stl", "x"}};
#endif
    QTest::newRow("code page 437 and UTF-8 names land decoded")
        << QList<ZipMember>{{"teeth/\x81"
                             "ber.stl",
                             "cp437", ZipMember::Encoding::Cp437Raw},
                            {"implant/Z\xc3\xa4hne.stl", "utf-8", ZipMember::Encoding::Utf8Flag}}
        << Tree{} << Tree{{QStringLiteral("teeth/\u00fcber.stl"), "cp437"}, {QStringLiteral("implant/Z\u00e4hne.stl"), "utf-8"}};

    QList<ZipMember> many;
    Tree many_after;
    for (int i = 0; i < 300; ++i) {
        const QByteArray name = (i % 3 ? "implant/nobel/" : "teeth/") + QByteArray::number(i) + ".stl";
        const QByteArray data = noise(64 + (i * 97) % 4000, quint32(i));
        many.append(ZipMember::file(name, data));
        many_after.insert(QString::fromLatin1(name), data);
    }
    QTest::newRow("hundreds of members all land") << many << Tree{} << many_after;

    ZipMember stored{"implant/stored.stl", noise(3 * 1024 * 1024 + 17, 1)};
    stored.method = ZIP_CM_STORE;
    const QByteArray mesh = QByteArray("solid facet normal 0 0 1 vertex 1.5 2.5 3.5 ").repeated(80000);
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
    const QByteArray unique = QFileInfo(m_root->path()).fileName().toUtf8();
    write_zip(m_zip, {ZipMember::file("implant/" + unique + ".stl"), ZipMember::file("teeth/" + unique + ".stl")});
    const QString cwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_parent));
    QString description;
    try {
        install_from_zip(m_zip, QString());
    } catch (const QvnError &failure) {
        description = failure.description();
    }
    QDir::setCurrent(cwd);
    QCOMPARE(description, QStringLiteral("No library folder given"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/implant/%1.stl").arg(QString::fromUtf8(unique))));
    QCOMPARE(read_tree(m_parent), (Tree{{"library/", "empty folder"}}));
}

void tst_Install::existing_symbolic_link_replaced_not_followed()
{
    const QString outside = m_root->filePath(QStringLiteral("outside.stl"));
    write_file(outside, "outside");
    QVERIFY(QDir().mkpath(m_library + QStringLiteral("/implant")));
    const QString no_link = make_file_link(outside, m_library + QStringLiteral("/implant/a.stl"));
    if (!no_link.isEmpty())
        QSKIP(qPrintable(no_link));
    write_zip(m_zip, {ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")});

    install_from_zip(m_zip, m_library);
    QCOMPARE(read_tree(m_root->path()), (Tree{{"outside.stl", "outside"},
                                             {"outer/library/implant/a.stl", "new"},
                                             {"outer/library/teeth/b.stl", "x"}}));
}

void tst_Install::new_files_get_ordinary_permissions()
{
#ifdef Q_OS_UNIX
    write_zip(m_zip, {ZipMember::file("Lib/a.stl")});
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
    QTest::newRow("unsafe members listed as stored, in stored order")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("..\\x.stl"),
                            ZipMember::file("teeth/nul.stl"), ZipMember::file("teeth/b.stl")}
        << Tree{}
        << InstallReport{2, 0, {{"..\\x.stl", LeftOutReason::LeadsOutside}, {"teeth/nul.stl", LeftOutReason::WindowsName}}};
    QTest::newRow("a file the archive holds twice counts once")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("teeth/b.stl"),
                            ZipMember::file("implant\\a.stl")}
        << Tree{} << InstallReport{2, 0, {}};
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
    QCOMPARE(got.written, report.written);
    QCOMPARE(got.replaced, report.replaced);
    QCOMPARE(got.left_out, report.left_out);
}

void tst_Install::outcome_text_data()
{
    QTest::addColumn<QList<LeftOutMember>>("left_out");
    QTest::addColumn<QStringList>("lines");

    const QString why = QStringLiteral("not installed (names not allowed on Windows or leading outside the library):");
    const QString outside = QStringLiteral(" (leads outside the library)");
    QList<LeftOutMember> twelve;
    QStringList twelve_lines;
    for (int i = 1; i <= 12; ++i) {
        twelve.append({QStringLiteral("../%1.stl").arg(i), LeftOutReason::LeadsOutside});
        twelve_lines.append(QStringLiteral("../%1.stl").arg(i) + outside);
    }

    QTest::newRow("nothing skipped") << QList<LeftOutMember>{} << QStringList{};
    QTest::newRow("one skipped")
        << QList<LeftOutMember>{{"../x.stl", LeftOutReason::LeadsOutside}}
        << QStringList{"1 file " + why, "../x.stl" + outside};
    QTest::newRow("ten skipped: all named")
        << twelve.first(10) << QStringList{"10 files " + why} + twelve_lines.first(10);
    QTest::newRow("twelve skipped: ten named, the rest counted")
        << twelve
        << QStringList{"12 files " + why} + twelve_lines.first(10)
               + QStringList{QStringLiteral("\u2026 and 2 more")};
    QTest::newRow("a very long name is shortened in its middle")
        << QList<LeftOutMember>{{"implant/" + QString(200, u'a') + "/x.stl", LeftOutReason::WindowsName}}
        << QStringList{"1 file " + why,
                       "implant/" + QString(51, u'a') + QStringLiteral("\u2026") + QString(53, u'a')
                           + "/x.stl (name Windows cannot hold)"};
}

void tst_Install::outcome_text()
{
    QFETCH(QList<LeftOutMember>, left_out);
    QFETCH(QStringList, lines);
    QCOMPARE(left_out_text(left_out).split(u'\n', Qt::SkipEmptyParts), lines);
}

void tst_Install::deep_names_grow_the_plan_linearly()
{
    // a name of 32,000 folders kept every ancestor's path: the square of its length
    const QString deep = QStringLiteral("a/").repeated(32000) + QStringLiteral("x.stl");
    WriteOrder order;
    for (int i = 0; i < 10; ++i)
        order.add(i, QStringLiteral("implant%1/").arg(i) + deep);
    QCOMPARE(order.node_count(), 10 * 32002);

    // too long for any Windows path: left out, and the copy fails at once
    write_zip(m_zip, {ZipMember::file("implant/" + deep.toUtf8())});
    {
        const ZipArchive archive(m_zip);
        const InstallPlan plan = plan_install(archive, m_library);
        QCOMPARE(plan.size(), 0);
        QCOMPARE(plan.left_out().size(), 1);
    }
    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("none of the archive's files can be installed")),
             qPrintable(description.left(300)));
    QVERIFY2(description.size() < 1000, "the name is shortened in the description");
    QCOMPARE(read_tree(m_library), Tree{});
}

void tst_Install::extended_length_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extended");

    QTest::newRow("drive path") << "C:\\lib\\implant\\a.stl" << "\\\\?\\C:\\lib\\implant\\a.stl";
    QTest::newRow("drive path with forward slashes") << "C:/lib/implant/a.stl" << "\\\\?\\C:\\lib\\implant\\a.stl";
    QTest::newRow("lower-case drive") << "d:/x" << "\\\\?\\d:\\x";
    QTest::newRow("drive root") << "C:/" << "\\\\?\\C:\\";
    QTest::newRow("dot and dot-dot folded") << "C:/lib/./x/../a.stl" << "\\\\?\\C:\\lib\\a.stl";
    QTest::newRow("dot-dot stops at the drive") << "C:/../a.stl" << "\\\\?\\C:\\a.stl";
    QTest::newRow("doubled separators dropped") << "C:\\lib\\\\a.stl" << "\\\\?\\C:\\lib\\a.stl";
    QTest::newRow("server share") << "\\\\server\\share\\lib\\a.stl" << "\\\\?\\UNC\\server\\share\\lib\\a.stl";
    QTest::newRow("server share with forward slashes") << "//server/share/lib" << "\\\\?\\UNC\\server\\share\\lib";
    QTest::newRow("server share named alike") << "\\\\ab\\b\\x" << "\\\\?\\UNC\\ab\\b\\x";
    QTest::newRow("dot-dot stops at the share") << "//server/share/../x" << "\\\\?\\UNC\\server\\share\\x";
    QTest::newRow("already extended") << "\\\\?\\C:\\lib\\a.stl" << "\\\\?\\C:\\lib\\a.stl";
    QTest::newRow("already extended server share") << "\\\\?\\UNC\\s\\sh\\a" << "\\\\?\\UNC\\s\\sh\\a";
    QTest::newRow("device namespace kept") << "\\\\.\\pipe\\x" << "\\\\.\\pipe\\x";
    QTest::newRow("relative path kept") << "lib/a.stl" << "lib\\a.stl";
    QTest::newRow("drive-relative path kept") << "C:lib\\a.stl" << "C:lib\\a.stl";
    QTest::newRow("rooted path without a drive kept") << "/lib/a.stl" << "\\lib\\a.stl";
    QTest::newRow("server without a share kept") << "\\\\server" << "\\\\server";
}

void tst_Install::extended_length_path()
{
    QFETCH(QString, path);
    QFETCH(QString, extended);
    QCOMPARE(qvn::extended_length_path(path), extended);
}

void tst_Install::long_archive_path_and_destination_install()
{
    // over 300 characters: past Win32's plain limit of 260
    QByteArray deep = "Lib/implant";
    while (QDir::cleanPath(m_library + u'/' + QString::fromLatin1(deep)).size() < 320)
        deep += "/nobel_active_internal_hex_" + QByteArray::number(deep.size());
    const QByteArray name = deep + "/implant_4.3x10mm_with_a_long_descriptive_name.stl";
    const QByteArray content = QByteArray("facet normal 0 0 1 ").repeated(500);
    write_zip(m_zip, {ZipMember::file(name, content)});
    write_file(m_library + u'/' + QString::fromLatin1(name.mid(4)), "old");
    // the archive, too, lies past the plain limit
    QString downloads = m_archives->path();
    while (downloads.size() < 280)
        downloads += QStringLiteral("/downloads_of_the_practice_%1").arg(downloads.size());
    QVERIFY(QDir().mkpath(downloads));
    const QString deep_zip = downloads + QStringLiteral("/library.zip");
    QVERIFY(QFile::copy(m_zip, deep_zip));

    const InstallReport report = install_from_zip(deep_zip, m_library);
    QCOMPARE(report.replaced, 1);
    const QString destination = m_library + u'/' + QString::fromLatin1(name.mid(4));
    QVERIFY(QDir::toNativeSeparators(destination).size() > 300);
    QFile file(destination);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    QVERIFY(temp_files(m_root->path()).isEmpty());
}

void tst_Install::resolved_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("resolved");

    QTest::newRow("existing folder") << "outer/library" << "outer/library";
    QTest::newRow("missing tail kept") << "outer/library/implant/nobel" << "outer/library/implant/nobel";
    QTest::newRow("dot-dot folded") << "outer/library/../library/implant" << "outer/library/implant";
}

void tst_Install::resolved_path()
{
    QFETCH(QString, path);
    QFETCH(QString, resolved);
    // the temporary folder itself may lie behind a link
    const QString root = qvn::resolved_path(m_root->path());
    QVERIFY(!root.isEmpty());
    const QString got = qvn::resolved_path(m_root->filePath(path));
    QVERIFY2(is_same_or_below(got, root) && got.size() == root.size() + 1 + resolved.size(), qPrintable(got));
    QCOMPARE(got.mid(root.size() + 1), resolved);
}

void tst_Install::folder_links_data()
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
    QTest::newRow("link to a folder beside the library is outside")
        << QStringList{"outer/library2"} << Links{{"outer/library/teeth", "outer/library2"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{} << QStringList{"teeth/b.stl", "library2"};
    QTest::newRow("folder linked inside the library keeps working")
        << QStringList{"outer/library/common"} << Links{{"outer/library/teeth", "outer/library/common"}}
        << library << QList<ZipMember>{ZipMember::file("teeth/b.stl"), ZipMember::file("implant/a.stl")}
        << Tree{{"outer/library/common/b.stl", "x"}, {"outer/library/implant/a.stl", "x"}} << QStringList{};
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

void tst_Install::folder_links()
{
    QFETCH(QStringList, folders);
    QFETCH(Links, links);
    QFETCH(QString, library);
    QFETCH(QList<ZipMember>, members);
    QFETCH(Tree, after);
    QFETCH(QStringList, failure);

    QVERIFY(QDir(m_library).removeRecursively());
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
    if (failure.isEmpty())
        QVERIFY2(description.isEmpty(), qPrintable(description));
    for (const QString &word : failure)
        QVERIFY2(description.contains(word), qPrintable(QStringLiteral("'%1' lacks '%2'").arg(description, word)));

    Tree files;
    for (auto [path, bytes] : read_tree(m_root->path()).asKeyValueRange()) {
        if (!bytes.startsWith("symbolic link to ") && !path.endsWith(u'/'))
            files.insert(path, bytes);
    }
    QCOMPARE(files, after);
}

void tst_Install::temp_names_known_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("temporary");

    const QString id = QStringLiteral("0123456789abcdef");
    QTest::newRow("a staged file") << staged_name(id, 0) << true;
    QTest::newRow("a staged file of a large archive") << staged_name(id, 123456) << true;
    QTest::newRow("by the id alone, as older versions named them")
        << TEMP_NAME_PREFIX + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX << true;
    QTest::newRow("a file moved aside") << aside_name(id, 7) << false;
    QTest::newRow("capital hex digits") << TEMP_NAME_PREFIX + QStringLiteral("00000000DEADBEEF") + TEMP_NAME_SUFFIX
                                        << false;
    QTest::newRow("an id one digit short") << TEMP_NAME_PREFIX + id.chopped(1) + TEMP_NAME_SUFFIX << false;
    QTest::newRow("an id one digit long") << TEMP_NAME_PREFIX + id + u'0' + TEMP_NAME_SUFFIX << false;
    QTest::newRow("a dash without a position") << TEMP_NAME_PREFIX + id + u'-' + TEMP_NAME_SUFFIX << false;
    QTest::newRow("a position that is no number") << TEMP_NAME_PREFIX + id + QStringLiteral("-7a") + TEMP_NAME_SUFFIX
                                                  << false;
    QTest::newRow("a position in Arabic-Indic digits")
        << TEMP_NAME_PREFIX + id + QStringLiteral("-\u0663") + TEMP_NAME_SUFFIX << false;
    QTest::newRow("something before the prefix") << u'x' + staged_name(id, 0) << false;
    QTest::newRow("something after the suffix") << staged_name(id, 0) + u'~' << false;
    QTest::newRow("prefix and suffix alone") << TEMP_NAME_PREFIX + TEMP_NAME_SUFFIX << false;
    QTest::newRow("the journal") << JOURNAL_NAME.toString() << false;
}

void tst_Install::temp_names_known()
{
    QFETCH(QString, name);
    QFETCH(bool, temporary);

    QCOMPARE(is_temp_name(name), temporary);
}

void tst_Install::stale_temp_files_removed_held_ones_kept()
{
    const QString implant = m_library + QStringLiteral("/implant");
    const QString stale = implant + u'/' + TEMP_NAME_PREFIX + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX;
    const QString look_alike = implant + u'/' + TEMP_NAME_PREFIX + QStringLiteral("notes") + TEMP_NAME_SUFFIX;
    const QString elsewhere = m_library + QStringLiteral("/teeth/") + TEMP_NAME_PREFIX
        + QStringLiteral("00000000deadbeef") + TEMP_NAME_SUFFIX;
    write_file(stale, "left by a copy that was killed");
    write_file(look_alike, "not ours");
    write_file(elsewhere, "in a folder this copy does not write into");
    // another copy still writing into the same folder
    std::error_code error;
    auto implant_folder = std::make_shared<const HeldFolder>(open_library_folder(implant, error));
    QVERIFY(!error);
    const TempFile running(std::move(implant_folder), staged_name(QStringLiteral("0123456789abcdef"), 7),
                           implant + QStringLiteral("/b.stl"));
    QStringList held = temp_files(implant);
    held.removeAll(stale);
    held.removeAll(look_alike);
    QCOMPARE(held.size(), 1);

    write_zip(m_zip, {ZipMember::file("implant/a.stl"), ZipMember::file("attachments/c.stl")});
    install_from_zip(m_zip, m_library);

    QVERIFY(!QFileInfo::exists(stale));
    QVERIFY(QFileInfo::exists(look_alike));
    QVERIFY(QFileInfo::exists(elsewhere));
    QVERIFY(QFileInfo::exists(held.first()));
}

void tst_Install::read_only_file_not_replaced()
{
#ifdef Q_OS_WIN
    write_file(m_library + QStringLiteral("/implant/a.stl"), "old");
    QVERIFY(QFile::setPermissions(m_library + QStringLiteral("/implant/a.stl"), QFile::ReadOwner | QFile::ReadUser));
    write_zip(m_zip, {ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")});
    const QString description = install_failure();
    QFile::setPermissions(m_library + QStringLiteral("/implant/a.stl"), QFile::ReadOwner | QFile::WriteOwner);
    const bool under_wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (description.isEmpty() && under_wine)
        QSKIP("Wine 8 replaces a read-only file by renaming, where Windows refuses it");
    QVERIFY2(description.contains(QStringLiteral("read-only")), qPrintable(description));
    QVERIFY2(description.contains(QDir::toNativeSeparators(QStringLiteral("implant/a.stl"))), qPrintable(description));
    QFile old(m_library + QStringLiteral("/implant/a.stl"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
#else
    QSKIP("on POSIX systems a rename replaces a read-only file: the folder's permission decides");
#endif
}

void tst_Install::file_held_by_another_program_data()
{
    QTest::addColumn<int>("held_ms");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("let go within a second: replaced") << 300 << QByteArray("new");
    QTest::newRow("held throughout: fails naming it, the old file stays") << 3000 << QByteArray("old");
}

void tst_Install::file_held_by_another_program()
{
#ifdef Q_OS_WIN
    QFETCH(int, held_ms);
    QFETCH(QByteArray, after);
    const QString held = m_library + QStringLiteral("/implant/a.stl");
    write_file(held, "old");
    // as the CAD program holds a file: reading, letting nobody delete or rename it
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(held).utf16()),
                                      GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY(handle != INVALID_HANDLE_VALUE);
    write_zip(m_zip, {ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")});
    std::thread release([handle, held_ms] {
        QThread::msleep(static_cast<unsigned long>(held_ms));
        CloseHandle(handle);
    });
    const QString description = install_failure();
    release.join();
    if (after == "new") {
        QVERIFY2(description.isEmpty(), qPrintable(description));
    } else {
        QVERIFY2(description.contains(QDir::toNativeSeparators(held)), qPrintable(description));
    }
    QFile file(held);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), after);
#else
    QSKIP("POSIX systems let a file be replaced while another program holds it");
#endif
}

void tst_Install::failures_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<Tree>("after");
    QTest::addColumn<QStringList>("key_words");

    const Tree old{{"implant/a.stl", "old bytes"}, {"teeth/keep.stl", "keep"}};
    const QByteArray content = QByteArray("facet normal 0 0 1 outer loop ").repeated(200);
    const ZipMember member = ZipMember::file("Lib/implant/a.stl", content);
    ZipMember stored = member;
    stored.method = ZIP_CM_STORE;
    ZipMember encrypted = member;
    encrypted.password = "secret";

    QTest::newRow("archive missing")
        << QList<ZipMember>{member} << Damage::Missing << old << old << QStringList{"in.zip", "No such file"};
    QTest::newRow("empty file of 0 bytes")
        << QList<ZipMember>{member} << Damage::Emptied << old << old << QStringList{"in.zip", "empty"};
    QTest::newRow("archive without members")
        << QList<ZipMember>{} << Damage::None << old << old << QStringList{"in.zip", "no files to install"};
    QTest::newRow("archive of folders only")
        << QList<ZipMember>{{"Lib/", {}}, {"Lib/implant/", {}}} << Damage::None << old << old
        << QStringList{"in.zip", "no files to install"};
    QTest::newRow("every file unsafe")
        << QList<ZipMember>{ZipMember::file("../x.stl"), ZipMember::file("implant/con.stl"),
                            ZipMember::file("C:/y.stl")}
        << Damage::None << old << old
        << QStringList{"in.zip", "none of the archive's files can be installed", "3 files not installed",
                       "../x.stl", "implant/con.stl", "C:/y.stl"};
    QTest::newRow("not a ZIP archive")
        << QList<ZipMember>{member} << Damage::NotZip << old << old << QStringList{"in.zip", "Not a zip archive"};
    QTest::newRow("archive cut short")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", noise(20000, 2))} << Damage::CutShort << old << old
        << QStringList{"in.zip", "Not a zip archive"};
    QTest::newRow("member with a bad CRC")
        << QList<ZipMember>{stored} << Damage::FlipData << old << old
        << QStringList{"Lib/implant/a.stl", "CRC error"};
    ZipMember stored_in_new_folders{"Lib/implant/nobel/active/a.stl", content};
    stored_in_new_folders.method = ZIP_CM_STORE;
    QTest::newRow("bad CRC in new folders: the folders are taken away again")
        << QList<ZipMember>{stored_in_new_folders} << Damage::FlipData << old << old
        << QStringList{"Lib/implant/nobel/active/a.stl", "CRC error"};
    QTest::newRow("member with a damaged deflate stream")
        << QList<ZipMember>{member} << Damage::FlipData << old << old
        << QStringList{"Lib/implant/a.stl", "Zlib error"};
    QTest::newRow("encrypted member")
        << QList<ZipMember>{encrypted} << Damage::None << old << old
        << QStringList{"Lib/implant/a.stl", "No password provided"};
    QTest::newRow("member compressed with LZMA")
        << QList<ZipMember>{stored} << Damage::LzmaMethod << old << old
        << QStringList{"Lib/implant/a.stl", "Compression method not supported"};
    QTest::newRow("member compressed with zstd")
        << QList<ZipMember>{stored} << Damage::ZstdMethod << old << old
        << QStringList{"Lib/implant/a.stl", "Compression method not supported"};
    QTest::newRow("data runs past the declared size")
        << QList<ZipMember>{member} << Damage::SizeTooSmall << old << old
        << QStringList{"Lib/implant/a.stl", "runs past the member's declared size"};
    QTest::newRow("data ends before the declared size")
        << QList<ZipMember>{member} << Damage::SizeTooLarge << old << old
        << QStringList{"Lib/implant/a.stl", "ends before the member's declared size"};

    const Tree file_as_folder{{"implant", "a file, not a folder"}};
    QTest::newRow("regular file where a folder must be created")
        << QList<ZipMember>{member} << Damage::None << file_as_folder << file_as_folder
        << QStringList{"Cannot create folder", QDir::toNativeSeparators("outer/library/implant"), "Not a directory"};
    const Tree file_as_parent{{"implant", "a file, not a folder"}};
    QTest::newRow("regular file where an outer folder must be created")
        << QList<ZipMember>{ZipMember::file("Lib/implant/nobel/a.stl")} << Damage::None << file_as_parent
        << file_as_parent
        << QStringList{"Cannot create folder", QDir::toNativeSeparators("outer/library/implant/nobel"),
                       "Not a directory"};
    const Tree folder_as_file{{"implant/a.stl/keep.txt", "keep"}};
    QTest::newRow("folder where a file must be written")
        << QList<ZipMember>{member} << Damage::None << folder_as_file << folder_as_file
        << QStringList{"Cannot write", QDir::toNativeSeparators("outer/library/implant/a.stl")};
    QTest::newRow("archive holds a file and a folder at one place: the later fails, nothing installed")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "new"), ZipMember::file("Lib/implant/a.stl/b.stl")}
        << Damage::None << old << old
        << QStringList{"Cannot create folder", QDir::toNativeSeparators("outer/library/implant/a.stl"),
                       "Not a directory"};
    QTest::newRow("archive holds a folder and a file at one place: the later fails, nothing installed")
        << QList<ZipMember>{ZipMember::file("Lib/implant/b.stl/c.stl", "new"),
                            ZipMember::file("Lib/implant/b.stl", "other")}
        << Damage::None << old << old
        << QStringList{"Cannot write", QDir::toNativeSeparators("outer/library/implant/b.stl")};
}

void tst_Install::failures()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Damage, damage);
    QFETCH(Tree, before);
    QFETCH(Tree, after);
    QFETCH(QStringList, key_words);

    write_zip(m_zip, members);
    ::damage(m_zip, damage);
    QVERIFY(write_tree(m_library, before));

    const QString description = install_failure();
    QVERIFY2(!description.isEmpty(), "the install succeeded");
    for (const QString &word : key_words)
        QVERIFY2(description.contains(word), qPrintable(QStringLiteral("'%1' lacks '%2'").arg(description, word)));
    QVERIFY2(temp_files(m_root->path()).isEmpty(), qPrintable(temp_files(m_root->path()).join(u' ')));
    QCOMPARE(read_tree(m_root->path()), below(QStringLiteral("outer/library"), after));
}

void tst_Install::earliest_failure_reported_after_everything_before_it()
{
    QList<ZipMember> members;
    Tree before;
    for (int i = 0; i < 120; ++i) {
        ZipMember member = ZipMember::file("Lib/implant/" + QByteArray::number(i) + ".stl", noise(3000, quint32(i)));
        member.method = ZIP_CM_STORE;
        members.append(member);
        before.insert(QStringLiteral("implant/%1.stl").arg(i), "old");
    }
    write_zip(m_zip, members);
    flip_byte(m_zip, member_data_offset(m_zip, 100) + 9);
    flip_byte(m_zip, member_data_offset(m_zip, 60) + 9);
    QVERIFY(write_tree(m_library, before));

    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("Lib/implant/60.stl: CRC error")), qPrintable(description));

    // all or nothing: the members before it were staged, never put in place
    QCOMPARE(read_tree(m_library), before);
}

void tst_Install::full_disk_keeps_the_old_file_data()
{
    QTest::addColumn<bool>("believe_the_system");
    QTest::addColumn<QString>("reason");
    QTest::newRow("found before anything is written") << true << QStringLiteral("Not enough free space");
    // the system may tell more than there is, or another program fill the disk
    QTest::newRow("met while staging") << false << QStringLiteral("No space left on device");
}

void tst_Install::full_disk_keeps_the_old_file()
{
    QFETCH(bool, believe_the_system);
    QFETCH(QString, reason);
#ifdef Q_OS_UNIX
    if (geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    const QString disk = m_root->filePath(QStringLiteral("disk"));
    QVERIFY(QDir().mkpath(disk));
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: %1")
                             .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed())));
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{disk};

    m_library = disk + QStringLiteral("/library");
    const Tree old{{"implant/a.stl", "old bytes"}};
    QVERIFY(write_tree(m_library, old));
    ZipMember big{"Lib/implant/a.stl", noise(1024 * 1024, 3)};
    big.method = ZIP_CM_STORE;
    write_zip(m_zip, {big});

    if (!believe_the_system)
        write_seams().free_space = [] { return std::optional<std::uint64_t>(1ULL << 40); };
    const QString description = install_failure();
    write_seams() = {};
    QVERIFY2(description.contains(reason), qPrintable(description));
    QVERIFY2(description.contains(QDir::toNativeSeparators(
                 believe_the_system ? m_library : m_library + QStringLiteral("/implant/a.stl"))),
             qPrintable(description));
    QCOMPARE(read_tree(m_library), old);
#else
    Q_UNUSED(believe_the_system);
    Q_UNUSED(reason);
    QSKIP("mounting a small tmpfs needs a POSIX system");
#endif
}

void tst_Install::archive_path_changed_after_opening_data()
{
    QTest::addColumn<PathChange>("change");
    QTest::addColumn<int>("threads");

    QTest::newRow("replaced by another archive, one thread") << PathChange::ReplacedByOtherArchive << 1;
    QTest::newRow("replaced by another archive, four threads") << PathChange::ReplacedByOtherArchive << 4;
    QTest::newRow("renamed away, four threads") << PathChange::RenamedAway << 4;
    // a thread that opened the archive again by its path would fail here
    QTest::newRow("removed, eight threads") << PathChange::Removed << 8;
}

// Every member comes from the archive as the copy opened it, however many
// threads copy: they all read through that one open file (and one central
// directory), never the path again. Windows refuses the change itself.
void tst_Install::archive_path_changed_after_opening()
{
    QFETCH(PathChange, change);
    QFETCH(int, threads);

    QList<ZipMember> first;
    QList<ZipMember> second;
    Tree expected;
    for (int i = 0; i < 200; ++i) {
        const QByteArray name = "Lib/implant/" + QByteArray::number(i) + ".stl";
        first.append(ZipMember::file(name, "first " + noise(500 + i, quint32(i)).toHex()));
        second.append(ZipMember::file(name, "second"));
        expected.insert(QStringLiteral("implant/%1.stl").arg(i), first.last().data);
    }
    write_zip(m_zip, first);
    const QString other = m_archives->filePath(QStringLiteral("other.zip"));
    write_zip(other, second);

    const ZipArchive archive(m_zip);
    std::error_code error;
    switch (change) {
    case PathChange::ReplacedByOtherArchive:
        std::filesystem::rename(QFileInfo(other).filesystemFilePath(), QFileInfo(m_zip).filesystemFilePath(), error);
        break;
    case PathChange::RenamedAway:
        std::filesystem::rename(QFileInfo(m_zip).filesystemFilePath(), QFileInfo(other).filesystemFilePath(), error);
        break;
    case PathChange::Removed:
        std::filesystem::remove(QFileInfo(m_zip).filesystemFilePath(), error);
        break;
    }
#ifdef Q_OS_WIN
    QVERIFY2(error, "Windows let another program change the archive while the copy had it open");
#else
    QVERIFY2(!error, error.message().c_str());
#endif

    install_from_archive(archive, m_library, threads);
    QCOMPARE(read_tree(m_library), expected);
}

void tst_Install::archive_open_for_writing_elsewhere_refused()
{
#ifdef Q_OS_WIN
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl")});
    QFile download(m_zip);
    QVERIFY(download.open(QIODevice::ReadWrite));

    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("Another program has the archive open"))
                 && description.contains(QDir::toNativeSeparators(m_zip)),
             qPrintable(description));
    QCOMPARE(read_tree(m_library), Tree{});
#else
    QSKIP("only Windows lets the copy keep other programs from writing the archive it reads");
#endif
}

void tst_Install::worker_on_thread_reports_finished_once()
{
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/../x.stl"),
                      ZipMember::file("Lib/teeth/b.stl")});
    QVERIFY(write_tree(m_library, {{"teeth/b.stl", "old"}, {"teeth/c.stl", "old"}}));
    QThread thread;
    auto *worker = new InstallWorker(m_zip, InstallTarget(KIND_EXOCAD, m_parent, m_library));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, &InstallWorker::run);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    QSignalSpy finished(worker, &InstallWorker::finished);
    QSignalSpy error(worker, &InstallWorker::error);

    thread.start();
    QVERIFY(finished.wait(WORKER_TIMEOUT_MS));
    thread.quit();
    QVERIFY(thread.wait());

    QCOMPARE(finished.count(), 1);
    QCOMPARE(error.count(), 0);
    QCOMPARE(read_tree(m_library), (Tree{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}, {"teeth/c.stl", "old"}}));
    const auto report = finished.at(0).at(0).value<InstallReport>();
    QCOMPARE(report.written, 1);
    QCOMPARE(report.replaced, 1);
    QCOMPARE(report.left_out, (QList<LeftOutMember>{{"Lib/../x.stl", LeftOutReason::LeadsOutside}}));
}

void tst_Install::worker_on_thread_reports_error_once()
{
    write_file(m_zip, "not an archive");
    QThread thread;
    auto *worker = new InstallWorker(m_zip, InstallTarget(KIND_EXOPLAN, m_parent, m_library));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, &InstallWorker::run);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    QSignalSpy finished(worker, &InstallWorker::finished);
    QSignalSpy error(worker, &InstallWorker::error);

    thread.start();
    QVERIFY(error.wait(WORKER_TIMEOUT_MS));
    thread.quit();
    QVERIFY(thread.wait());

    QCOMPARE(error.count(), 1);
    QCOMPARE(finished.count(), 0);
    const auto failure = error.at(0).at(0).value<Failure>();
    QCOMPARE(failure.kind, FailureKind::Damaged);
    QVERIFY2(failure.technical.contains(QStringLiteral("Not a zip archive")) && failure.subject.endsWith("in.zip"),
             qPrintable(failure.technical));
    QCOMPARE(read_tree(m_library), Tree{});
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
