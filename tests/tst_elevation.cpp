/*
 * Checks, row by row, when the error code of a write probe makes needs_elevation() ask for
 * administrator rights. The data function supplies a folder name, a pretended refusal, the
 * elevation state and the expected answer; the test builds a fresh temporary root for the row,
 * gets or makes the error code and passes it on. Rights are expected only for a permission error
 * met by a process that is not yet elevated.
 */
#include "elevation.h"
#include "write_probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qvn;

// Whether INSTALL must go through a copy with administrator rights.
class tst_Elevation : public QObject {
    Q_OBJECT

private slots:
    void asks_for_rights_only_when_refused_and_not_elevated_data();
    void asks_for_rights_only_when_refused_and_not_elevated();
};

void tst_Elevation::asks_for_rights_only_when_refused_and_not_elevated_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("denied");
    QTest::addColumn<bool>("elevated");
    QTest::addColumn<bool>("needs_rights");

    // no system here denies this process a folder of its own (root, or Wine,
    // writes anywhere): the refusal is the one the probe would report
    QTest::newRow("a writable folder") << QStringLiteral("library") << false << false << false;
    QTest::newRow("a folder this process may not write") << QStringLiteral("library") << true << false << true;
    QTest::newRow("a folder refused to an already elevated process") << QStringLiteral("library") << true << true
                                                                     << false;
    QTest::newRow("a folder that is not there: the copy reports it") << QStringLiteral("gone") << false << false
                                                                     << false;
    QTest::newRow("a file where the folder must be: the copy reports it") << QStringLiteral("file") << false << false
                                                                          << false;
}

void tst_Elevation::asks_for_rights_only_when_refused_and_not_elevated()
{
    QFETCH(QString, folder);
    QFETCH(bool, denied);
    QFETCH(bool, elevated);
    QFETCH(bool, needs_rights);

    // The root gets a folder "library" and a plain file "file"; "gone" is not created, so each
    // folder name in the rows stands for a different state on disk.
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("library")));
    QFile file(root.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    const std::error_code probe =
        denied ? std::make_error_code(std::errc::permission_denied) : probe_write(root.filePath(folder));
    // Confirms the row's premise before the real question: "gone" and "file" must give an error
    // although denied is false, so their needs_rights of false shows that an error other than a
    // refusal does not ask for rights.
    QCOMPARE(bool(probe), denied || folder != QLatin1String("library"));
    QCOMPARE(needs_elevation(probe, elevated), needs_rights);
    // the probe leaves nothing behind
    QCOMPARE(QDir(root.filePath(QStringLiteral("library"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList());
}

QTEST_GUILESS_MAIN(tst_Elevation)
#include "tst_elevation.moc"
