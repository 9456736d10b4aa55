/*
 * Checks extended_length_path as a plain rewriting of text, from a table of Windows paths, and
 * then runs an install in which both the archive and the destination lie deeper than Win32's plain
 * path limit. InstallCase supplies the folders, which init() sets up before each test or row.
 */
#include "install_case.h"
#include "install_from_zip.h"
#include "long_path.h"
#include "zip_fixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace qvn;

class tst_LongPath : public InstallCase {
    Q_OBJECT

private slots:
    void init();

    void extended_length_path_data();
    void extended_length_path();
    void long_archive_path_and_destination_install();
};

void tst_LongPath::init()
{
    make_folders();
}

void tst_LongPath::extended_length_path_data()
{
    // The rows are text alone: none of these paths has to exist. In the source each backslash is
    // written twice.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extended");

    QTest::newRow("drive path") << "C:\\lib\\implant\\a.stl" << "\\\\?\\C:\\lib\\implant\\a.stl";
    QTest::newRow("drive path with forward slashes") << "C:/lib/implant/a.stl" << "\\\\?\\C:\\lib\\implant\\a.stl";
    QTest::newRow("lower-case drive") << "d:/x" << "\\\\?\\d:\\x";
    QTest::newRow("drive root") << "C:/" << "\\\\?\\C:\\";
    // Windows does not resolve dot segments behind the extended prefix, so they have to be folded
    // before it is put in front.
    QTest::newRow("dot and dot-dot folded") << "C:/lib/./x/../a.stl" << "\\\\?\\C:\\lib\\a.stl";
    QTest::newRow("dot-dot stops at the drive") << "C:/../a.stl" << "\\\\?\\C:\\a.stl";
    QTest::newRow("doubled separators dropped") << "C:\\lib\\\\a.stl" << "\\\\?\\C:\\lib\\a.stl";
    // The two leading backslashes give way to the prefix and UNC; server and share follow
    // unchanged.
    QTest::newRow("server share") << "\\\\server\\share\\lib\\a.stl" << "\\\\?\\UNC\\server\\share\\lib\\a.stl";
    QTest::newRow("server share with forward slashes") << "//server/share/lib" << "\\\\?\\UNC\\server\\share\\lib";
    QTest::newRow("server share named alike") << "\\\\ab\\b\\x" << "\\\\?\\UNC\\ab\\b\\x";
    QTest::newRow("dot-dot stops at the share") << "//server/share/../x" << "\\\\?\\UNC\\server\\share\\x";
    QTest::newRow("already extended") << "\\\\?\\C:\\lib\\a.stl" << "\\\\?\\C:\\lib\\a.stl";
    QTest::newRow("already extended server share") << "\\\\?\\UNC\\s\\sh\\a" << "\\\\?\\UNC\\s\\sh\\a";
    QTest::newRow("device namespace kept") << "\\\\.\\pipe\\x" << "\\\\.\\pipe\\x";
    QTest::newRow("relative path kept") << "lib/a.stl" << "lib\\a.stl";
    // Such a path depends on the drive's current folder, so it has no fixed absolute form to
    // extend.
    QTest::newRow("drive-relative path kept") << "C:lib\\a.stl" << "C:lib\\a.stl";
    QTest::newRow("rooted path without a drive kept") << "/lib/a.stl" << "\\lib\\a.stl";
    QTest::newRow("server without a share kept") << "\\\\server" << "\\\\server";
}

void tst_LongPath::extended_length_path()
{
    QFETCH(QString, path);
    QFETCH(QString, extended);
    QCOMPARE(qvn::extended_length_path(path), extended);
}

void tst_LongPath::long_archive_path_and_destination_install()
{
    // over 300 characters: past Win32's plain limit of 260
    QByteArray deep = "Lib/implant";
    // Each added folder carries the length so far in its name, hex_11 and then hex_40, so no two
    // are alike.
    while (QDir::cleanPath(m_library + u'/' + QString::fromLatin1(deep)).size() < 320)
        deep += "/nobel_active_internal_hex_" + QByteArray::number(deep.size());
    const QByteArray name = deep + "/implant_4.3x10mm_with_a_long_descriptive_name.stl";
    const QByteArray content = QByteArray("facet normal 0 0 1 ").repeated(500);
    write_zip(m_zip, {ZipMember::file(name, content)});
    // Cutting 4 characters drops "Lib/", the part that does not reach the library. An old file
    // there makes the install replace at a long path, not just create.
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
    // Guards the test itself: with a shorter destination it would pass without touching the limit.
    QVERIFY(QDir::toNativeSeparators(destination).size() > 300);
    QFile file(destination);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // No temporary file may be left behind, however deep it was made.
    QVERIFY(temp_files(m_root->path()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_LongPath)
#include "tst_long_path.moc"
