/*
 * Runs installs that are meant to fail and checks that the description names cause and place while
 * the library keeps its old files. A test typically writes an archive to m_zip, may damage it,
 * seeds m_library and calls install_failure(), which hands back the description, empty where the
 * install succeeded. A few cases are the counterpart, where the install has to succeed after all.
 * Tests that rest on one system's file rules skip on the others.
 */
#include "install_case.h"
#include "install_from_zip.h"
#include "qvn_error.h"
#include "zip_archive.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <zip.h>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>

#include <thread>
#endif

using namespace qvn;

// How damage() spoils the finished archive before the install reads it. None leaves it as written,
// for rows whose failure comes from the members or from what lies in the library.
enum class Damage { None, Missing, Emptied, NotZip, CutShort, FlipData, LzmaMethod, ZstdMethod, SizeTooSmall, SizeTooLarge };
Q_DECLARE_METATYPE(Damage)

// What happens to the file at the archive's path once the copy opened it.
enum class PathChange { ReplacedByOtherArchive, RenamedAway, Removed };
Q_DECLARE_METATYPE(PathChange)

namespace {

// Works in place on the archive at path, so write_zip() must have run first. The cases from
// FlipData on touch member 0 alone; the rows that use them have exactly one member.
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
    // A ZIP keeps its central directory at the end, so losing the second half takes the directory
    // with it. The install then sees no archive at all rather than a shortened member.
    case Damage::CutShort: {
        QFile file(path);
        file.resize(file.size() / 2);
        break;
    }
    // What notices the flipped byte depends on the member's method: stored bytes come out at full
    // length and only the CRC disagrees, while a deflate stream breaks as it is unpacked.
    case Damage::FlipData:
        flip_byte(path, member_data_offset(path, 0) + 5);
        break;
    case Damage::LzmaMethod:
        set_member_method(path, 0, ZIP_CM_LZMA);
        break;
    case Damage::ZstdMethod:
        // 93 is the method number ZIP gives zstd. The LZMA and zstd rows start from a stored
        // member, so no real data of either kind is needed to see the method refused.
        set_member_method(path, 0, 93);
        break;
    // The rows with a wrong size use a member of 6000 bytes (30 bytes repeated 200 times), so 1000
    // makes the data run on past the declared end and 1000000 makes it stop short.
    case Damage::SizeTooSmall:
        set_member_size(path, 0, 1000);
        break;
    case Damage::SizeTooLarge:
        set_member_size(path, 0, 1000000);
        break;
    }
}

} // namespace

class tst_InstallFailures : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void read_only_file_not_replaced();
    void file_held_by_another_program_data();
    void file_held_by_another_program();

    void failures_data();
    void failures();
    void earliest_failure_reported_after_everything_before_it();
    void full_disk_keeps_the_old_file_data();
    void full_disk_keeps_the_old_file();
    void free_space_counts_every_file_not_left_alone_data();
    void free_space_counts_every_file_not_left_alone();

    void archive_path_changed_after_opening_data();
    void archive_path_changed_after_opening();
    void archive_open_for_writing_elsewhere_refused();
};

// Qt Test calls this before each test and again before each data row, so a row starts from
// make_folders() and not from what the row before it left.
void tst_InstallFailures::init()
{
    make_folders();
}

void tst_InstallFailures::read_only_file_not_replaced()
{
#ifdef Q_OS_WIN
    write_file(m_library + QStringLiteral("/implant/a.stl"), "old");
    QVERIFY(QFile::setPermissions(m_library + QStringLiteral("/implant/a.stl"), QFile::ReadOwner | QFile::ReadUser));
    write_zip(m_zip, {ZipMember::file("implant/a.stl", "new"), ZipMember::file("teeth/b.stl")});
    const QString description = install_failure();
    // Made writable again before the first check: a failing QVERIFY2 returns at once, and Windows
    // does not readily delete a file left read-only.
    QFile::setPermissions(m_library + QStringLiteral("/implant/a.stl"), QFile::ReadOwner | QFile::WriteOwner);
    // Only Wine's ntdll.dll exports wine_get_version. The skip also needs an install that
    // succeeded, so a refusal under Wine is still checked in full.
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

void tst_InstallFailures::file_held_by_another_program_data()
{
    QTest::addColumn<int>("held_ms");
    QTest::addColumn<QByteArray>("after");

    // The install has to outlast a hold of 300 ms and give up on one of 3000 ms, so the time it
    // keeps trying must stay between the two.
    QTest::newRow("let go within a second: replaced") << 300 << QByteArray("new");
    QTest::newRow("held throughout: fails naming it, the old file stays") << 3000 << QByteArray("old");
}

void tst_InstallFailures::file_held_by_another_program()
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
    // install_failure() blocks this thread, so another one has to let go of the file while the
    // install is running.
    std::thread release([handle, held_ms] {
        QThread::msleep(static_cast<unsigned long>(held_ms));
        CloseHandle(handle);
    });
    const QString description = install_failure();
    // Joined before any check: a failing one returns from the function, and destroying a thread
    // not yet joined ends the whole program. The handle is then closed too before the file is read
    // back.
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

// Each row gives the members, the damage, the library before and after, and words the description
// must contain. The two trees are the same in every row, as a failed install changes nothing.
void tst_InstallFailures::failures_data()
{
    QTest::addColumn<QList<ZipMember>>("members");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Tree>("before");
    QTest::addColumn<Tree>("after");
    QTest::addColumn<QStringList>("key_words");

    // implant/a.stl is the file most members aim at, since the wrapper folder Lib is dropped on
    // the way in. teeth/keep.stl is in none of the archives and must simply survive.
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
    // Beside installable files these three would only be left out. Here nothing remains, so the
    // install fails and lists them: one climbs out by its two dots, one is a Windows device name,
    // one names a drive.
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
    // implant/nobel/active does not exist beforehand, so any folder created for this member has to
    // be gone again once the CRC fails.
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
    // The obstacle is one level above the folder wanted: implant is the file, yet the description
    // names implant/nobel, the folder that could not be created.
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
    // The first member makes a.stl a file, the second needs it as a folder. The first could be
    // installed alone, yet the old a.stl must keep its bytes: one failure holds back the whole
    // archive.
    QTest::newRow("archive holds a file and a folder at one place: the later fails, nothing installed")
        << QList<ZipMember>{ZipMember::file("Lib/implant/a.stl", "new"), ZipMember::file("Lib/implant/a.stl/b.stl")}
        << Damage::None << old << old
        << QStringList{"Cannot create folder", QDir::toNativeSeparators("outer/library/implant/a.stl"),
                       "Not a directory"};
    // The library has no b.stl beforehand, so this clash comes from the two members alone.
    QTest::newRow("archive holds a folder and a file at one place: the later fails, nothing installed")
        << QList<ZipMember>{ZipMember::file("Lib/implant/b.stl/c.stl", "new"),
                            ZipMember::file("Lib/implant/b.stl", "other")}
        << Damage::None << old << old
        << QStringList{"Cannot write", QDir::toNativeSeparators("outer/library/implant/b.stl")};
}

void tst_InstallFailures::failures()
{
    QFETCH(QList<ZipMember>, members);
    QFETCH(Damage, damage);
    QFETCH(Tree, before);
    QFETCH(Tree, after);
    QFETCH(QStringList, key_words);

    // The archive is written whole and spoiled afterwards, as damage() alters a finished file. The
    // leading colons pick the function, because the fetched variable hides its name.
    write_zip(m_zip, members);
    ::damage(m_zip, damage);
    QVERIFY(write_tree(m_library, before));

    const QString description = install_failure();
    QVERIFY2(!description.isEmpty(), "the install succeeded");
    for (const QString &word : key_words)
        QVERIFY2(description.contains(word), qPrintable(QStringLiteral("'%1' lacks '%2'").arg(description, word)));
    QVERIFY2(temp_files(m_root->path()).isEmpty(), qPrintable(temp_files(m_root->path()).join(u' ')));
    // Compares everything below the test's root; below() moves the expected tree under
    // outer/library, so a stray file beside the library fails the row as well.
    QCOMPARE(read_tree(m_root->path()), below(QStringLiteral("outer/library"), after));
}

// Members 100 and 60 of 120 are damaged, and the description must name 60 even if 100 is found bad
// first. The message then does not depend on the order in which members are read.
void tst_InstallFailures::earliest_failure_reported_after_everything_before_it()
{
    QList<ZipMember> members;
    Tree before;
    for (int i = 0; i < 120; ++i) {
        ZipMember member = ZipMember::file("Lib/implant/" + QByteArray::number(i) + ".stl", noise(3000, quint32(i)));
        member.method = ZIP_CM_STORE;
        members.append(member);
        // Each member has an old file in its place, so a single one replaced too early would show
        // in the final comparison.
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

void tst_InstallFailures::full_disk_keeps_the_old_file_data()
{
    QTest::addColumn<bool>("believe_the_system");
    QTest::addColumn<QString>("reason");
    QTest::newRow("found before anything is written") << true << QStringLiteral("Not enough free space");
    // the system may tell more than there is, or another program fill the disk
    QTest::newRow("met while staging") << false << QStringLiteral("No space left on device");
}

// Uses a real small disk, because the hook can only fake the figure for free space, not a write
// that fails. Where root or the mount is lacking, the test skips.
void tst_InstallFailures::full_disk_keeps_the_old_file()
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
    // Unmounts however the function ends, as a failing check returns early. It is declared only
    // once the mount has succeeded, so a skip above unmounts nothing.
    struct Unmount {
        QString folder;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {folder}); }
    } unmount{disk};

    m_library = disk + QStringLiteral("/library");
    const Tree old{{"implant/a.stl", "old bytes"}};
    QVERIFY(write_tree(m_library, old));
    // 1 MiB, stored uncompressed, against a disk of 256 KiB: 1048576 bytes cannot fit into 262144.
    ZipMember big{"Lib/implant/a.stl", noise(1024 * 1024, 3)};
    big.method = ZIP_CM_STORE;
    write_zip(m_zip, {big});

    InstallOptions options;
    // Claims 1 TiB free (1 << 40 bytes), so the check made before staging lets the install through
    // and the write itself meets the full disk.
    if (!believe_the_system)
        options.hooks.free_space = [] { return std::optional<std::uint64_t>(1ULL << 40); };
    const QString description = install_failure(options);
    QVERIFY2(description.contains(reason), qPrintable(description));
    // The place named depends on the moment: the library folder when the figure is too low, the
    // file being written when the disk runs full.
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

void tst_InstallFailures::free_space_counts_every_file_not_left_alone_data()
{
    QTest::addColumn<QByteArray>("existing");
    // empty: installed
    QTest::addColumn<QString>("refused");
    const QByteArray content(64 * 1024, 'n');
    QTest::newRow("same content: nothing to write") << content << QString();
    // One byte differs and the size stays, so comparing sizes alone would take the file for
    // unchanged.
    QByteArray same_size = content;
    same_size[100] = 'o';
    // the new file is staged beside the old one, which goes only after the commit
    QTest::newRow("same size, other content") << same_size << QStringLiteral("Not enough free space");
}

void tst_InstallFailures::free_space_counts_every_file_not_left_alone()
{
    QFETCH(QByteArray, existing);
    QFETCH(QString, refused);
    write_file(m_library + QStringLiteral("/implant/a.stl"), existing);
    write_zip(m_zip, {ZipMember::file("implant/a.stl", QByteArray(64 * 1024, 'n'))});
    InstallOptions options;
    // 4096 bytes free against one file of 65536: the install can succeed only by seeing that the
    // same content is already there and needs no space.
    options.hooks.free_space = [] { return std::optional<std::uint64_t>(4096); };

    const QString description = install_failure(options);

    if (refused.isEmpty())
        QVERIFY2(description.isEmpty(), qPrintable(description));
    else
        QVERIFY2(description.contains(refused), qPrintable(description));
    QFile file(m_library + QStringLiteral("/implant/a.stl"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Serves both rows: a refused install keeps the old bytes, and in the other row old and new
    // are the same.
    QCOMPARE(file.readAll(), existing);
}

void tst_InstallFailures::archive_path_changed_after_opening_data()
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
void tst_InstallFailures::archive_path_changed_after_opening()
{
    QFETCH(PathChange, change);
    QFETCH(int, threads);

    // Both archives hold the same 200 names, so only the bytes tell which one a member came from.
    // A file reading "second" would mean that the path was opened again.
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

    // Opened before the path changes, and handed to the copy below in place of a path.
    const ZipArchive archive(m_zip);
    std::error_code error;
    switch (change) {
    case PathChange::ReplacedByOtherArchive:
        // std::filesystem::rename replaces a file already at the target, which QFile::rename
        // refuses to do. With an error_code it reports failure instead of throwing, so either
        // outcome can be checked below.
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

void tst_InstallFailures::archive_open_for_writing_elsewhere_refused()
{
#ifdef Q_OS_WIN
    write_zip(m_zip, {ZipMember::file("Lib/implant/a.stl")});
    // Stays open for writing until the test ends, as an unfinished download would. The bytes could
    // change while they are read, so the install must refuse to begin.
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

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_InstallFailures)
#include "tst_install_failures.moc"
