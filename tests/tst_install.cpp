#include "file_links.h"
#include "install_from_zip.h"
#include "install_target.h"
#include "install_worker.h"
#include "qvn_error.h"
#include "replace_file.h"
#include "safe_relative_path.h"
#include "zip_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <zip.h>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace qvn;

// Relative path with '/' separators -> content of every file below a folder.
using Tree = QMap<QString, QByteArray>;

enum class Damage { None, Missing, NotZip, CutShort, FlipData, LzmaMethod, ZstdMethod, SizeTooSmall, SizeTooLarge };
Q_DECLARE_METATYPE(Damage)

// What happens to the file at the archive's path once the copy opened it.
enum class PathChange { ReplacedByOtherArchive, RenamedAway, Removed };
Q_DECLARE_METATYPE(PathChange)

namespace {

const QString REFUSED;

QByteArray noise(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray bytes((size + 3) / 4 * 4, Qt::Uninitialized);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(size);
    return bytes;
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        QFAIL(qPrintable(QStringLiteral("cannot write %1").arg(path)));
}

void write_tree(const QString &root, const Tree &tree)
{
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        write_file(root + u'/' + it.key(), it.value());
}

// Symbolic links and folders left without any file show up as entries the
// copy must never produce.
Tree read_tree(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        if (info.isSymLink()) {
            tree.insert(relative, "symbolic link to " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            if (QDir(info.filePath()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                tree.insert(relative + u'/', "empty folder");
        } else {
            QFile file(info.filePath());
            tree.insert(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable");
        }
    }
    return tree;
}

Tree below(const QString &folder, const Tree &tree)
{
    if (tree.isEmpty())
        return {{folder + u'/', "empty folder"}};
    Tree prefixed;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        prefixed.insert(folder + u'/' + it.key(), it.value());
    return prefixed;
}

QStringList temp_files(const QString &root)
{
    QStringList found;
    QDirIterator it(root, {TEMP_NAME_PREFIX + u'*' + TEMP_NAME_SUFFIX}, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

void damage(const QString &path, Damage kind)
{
    switch (kind) {
    case Damage::None:
        break;
    case Damage::Missing:
        QFile::remove(path);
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

class tst_Install : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> m_root;
    std::optional<QTemporaryDir> m_archives;
    QString m_parent;
    QString m_library;
    QString m_zip;

    // An install that is expected to fail; its description, or empty after
    // an unexpected success.
    QString install_failure()
    {
        try {
            install_from_zip(m_zip, m_library);
        } catch (const QvnError &failure) {
            return failure.description();
        }
        return {};
    }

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

    void failures_data();
    void failures();
    void earliest_failure_reported_after_everything_before_it();
    void full_disk_keeps_the_old_file();

    void archive_path_changed_after_opening_data();
    void archive_path_changed_after_opening();
    void archive_open_for_writing_elsewhere_refused();

    void worker_on_thread_reports_finished_once();
    void worker_on_thread_reports_error_once();
};

void tst_Install::init()
{
    m_root.emplace();
    m_archives.emplace();
    QVERIFY(m_root->isValid() && m_archives->isValid());
    // the library sits two levels down, so that a climb of up to two ".."
    // would land inside m_root and be seen
    m_parent = m_root->filePath(QStringLiteral("outer"));
    m_library = m_parent + QStringLiteral("/library");
    QVERIFY(QDir().mkpath(m_library));
    m_zip = m_archives->filePath(QStringLiteral("in.zip"));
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
    QTest::newRow("colon after the first component kept") << "teeth/a:b.stl" << "teeth/a:b.stl";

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
}

void tst_Install::safe_relative_path()
{
    QFETCH(QString, relative);
    QFETCH(QString, expected);
    QCOMPARE(_safe_relative_path(relative).value_or(REFUSED), expected);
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
    QTest::newRow("single top-level folder counts as the wrapper")
        << QList<ZipMember>{ZipMember::file("implant/a.stl"), ZipMember::file("implant/b.stl")} << Tree{}
        << Tree{{"a.stl", "x"}, {"b.stl", "x"}};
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
    QTest::newRow("empty archive writes nothing") << QList<ZipMember>{} << Tree{} << Tree{};
    QTest::newRow("archive of folders only writes nothing")
        << QList<ZipMember>{{"Lib/", {}}, {"Lib/implant/", {}}} << Tree{} << Tree{};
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
    write_tree(m_library, before);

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
    write_zip(m_zip, {ZipMember::file("implant/a.stl")});
    write_file(m_library + QStringLiteral("/b.stl"), "made like any new file");
    install_from_zip(m_zip, m_library);
    // a temporary file is private to its owner; the installed one must not be
    QCOMPARE(QFile::permissions(m_library + QStringLiteral("/a.stl")),
             QFile::permissions(m_library + QStringLiteral("/b.stl")));
#else
    QSKIP("file modes are a POSIX matter");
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
    QTest::newRow("archive holds a file and a folder at one place: the later fails")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "new"), ZipMember::file("Lib/implant/a.stl/b.stl")}
        << Damage::None << old << Tree{{"implant/a.stl", "new"}, {"teeth/keep.stl", "keep"}}
        << QStringList{"Cannot create folder", QDir::toNativeSeparators("outer/library/implant/a.stl"),
                       "Not a directory"};
    QTest::newRow("archive holds a folder and a file at one place: the later fails")
        << QList<ZipMember>{ZipMember::file("Lib/implant/b.stl/c.stl", "new"),
                            ZipMember::file("Lib/implant/b.stl", "other")}
        << Damage::None << old << Tree{{"implant/a.stl", "old bytes"}, {"implant/b.stl/c.stl", "new"},
                                       {"teeth/keep.stl", "keep"}}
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
    write_tree(m_library, before);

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
    write_tree(m_library, before);

    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("Lib/implant/60.stl: CRC error")), qPrintable(description));

    const Tree after = read_tree(m_library);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < 120; ++i) {
        const QByteArray bytes = after.value(QStringLiteral("implant/%1.stl").arg(i));
        if (i < 60)
            QCOMPARE(bytes, members.at(i).data);
        else if (i == 60 || i == 100)
            QCOMPARE(bytes, QByteArray("old"));
        else
            QVERIFY2(bytes == "old" || bytes == members.at(i).data, qPrintable(QString::number(i)));
    }
}

void tst_Install::full_disk_keeps_the_old_file()
{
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
    write_tree(m_library, old);
    ZipMember big{"Lib/implant/a.stl", noise(1024 * 1024, 3)};
    big.method = ZIP_CM_STORE;
    write_zip(m_zip, {big});

    const QString description = install_failure();
    QVERIFY2(description.contains(QStringLiteral("No space left on device")), qPrintable(description));
    QVERIFY2(description.contains(QDir::toNativeSeparators(m_library + QStringLiteral("/implant/a.stl"))),
             qPrintable(description));
    QCOMPARE(read_tree(m_library), old);
#else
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
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl"), ZipMember::file("Lib/teeth/b.stl")});
    QThread thread;
    auto *worker = new InstallWorker(m_zip, InstallTarget(KIND_EXOCAD, m_parent, m_library));
    worker->moveToThread(&thread);
    connect(&thread, &QThread::started, worker, &InstallWorker::run);
    connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    QSignalSpy finished(worker, &InstallWorker::finished);
    QSignalSpy error(worker, &InstallWorker::error);

    thread.start();
    QVERIFY(finished.wait());
    thread.quit();
    QVERIFY(thread.wait());

    QCOMPARE(finished.count(), 1);
    QCOMPARE(error.count(), 0);
    QCOMPARE(read_tree(m_library), (Tree{{"implant/a.stl", "x"}, {"teeth/b.stl", "x"}}));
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
    QVERIFY(error.wait());
    thread.quit();
    QVERIFY(thread.wait());

    QCOMPARE(error.count(), 1);
    QCOMPARE(finished.count(), 0);
    const QString text = error.at(0).at(0).toString();
    QVERIFY2(text.contains(QStringLiteral("Not a zip archive")) && text.contains(QStringLiteral("in.zip")),
             qPrintable(text));
    QCOMPARE(read_tree(m_library), Tree{});
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
