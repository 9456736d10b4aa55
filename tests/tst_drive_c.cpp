/*
 * Runs the main window against library folders on drive C: it makes one for each of two dental
 * programs, checks that the window lists both and fills its path field from the chosen one, then
 * drops an archive and installs it into the second. It writes outside its temporary folder, so the
 * case is skipped unless it runs under Wine. The prompter given to the window records its boxes,
 * and the test reads the outcome from that record and from the files on disk.
 */
#include "drop_events.h"
#include "drop_label.h"
#include "main_window.h"
#include "recorder_prompter.h"
#include "zip_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace qvn;

namespace {

// Only a disposable Wine prefix may have folders made in its drive C.
QString why_drive_c_is_not_ours()
{
#ifdef Q_OS_WIN
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version and the one in Windows does not. An empty answer means
    // the test may go ahead; other answers are the reason shown for the skip.
    if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
        return QString();
    return QStringLiteral("this is a real Windows drive C, which a test must not change");
#else
    return QStringLiteral("there is no drive C here");
#endif
}

const QString EXOCAD_LIBRARY = QStringLiteral("C:/exocad/DentalCADApp/library");
const QString EXOPLAN_LIBRARY = QStringLiteral("C:/Program Files/exoplan 3.0/ImplantPlanning/library");

QPushButton *install_button(const QWidget &window)
{
    for (QPushButton *button : window.findChildren<QPushButton *>()) {
        // The mnemonic mark is taken out first, so "&Install" and "install" both match.
        if (button->text().remove(u'&').compare(QStringLiteral("install"), Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

} // namespace

// The program as a user meets it on Windows: the installations found in the
// usual places on drive C, and an archive dropped and installed with the window.
class tst_DriveC : public QObject {
    Q_OBJECT

private slots:
    void finds_installations_and_installs_into_one();
};

void tst_DriveC::finds_installations_and_installs_into_one()
{
    const QString not_ours = why_drive_c_is_not_ours();
    if (!not_ours.isEmpty())
        QSKIP(qPrintable(not_ours));
    QApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(QDir().mkpath(EXOCAD_LIBRARY));
    QVERIFY(QDir().mkpath(EXOPLAN_LIBRARY));
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString archive = work.filePath(QStringLiteral("Implants.zip"));
    write_zip(archive, {ZipMember::file("Implants/implant/x.stl", "implant x"),
                        ZipMember::file("Implants/attachments/y.stl", "attachment y")});

    const auto prompter = std::make_shared<RecorderPrompter>();
    MainWindow window(QIcon(), prompter);
    window.show();

    auto *combo = window.findChild<QComboBox *>();
    QVERIFY(combo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    // The order counts as well as the text: the first entry is the one whose path is expected
    // below, and index 1 is the install target.
    QCOMPARE(items, (QStringList{QStringLiteral("Exocad — exocad  (C:\\exocad\\DentalCADApp\\library)"),
                                 QStringLiteral("Exoplan — exoplan 3.0  "
                                                "(C:\\Program Files\\exoplan 3.0\\ImplantPlanning\\library)")}));
    auto *path = window.findChild<QLineEdit *>();
    QVERIFY(path);
    QCOMPARE(path->text(), QStringLiteral("C:\\exocad\\DentalCADApp\\library"));
    combo->setCurrentIndex(1);
    QCOMPARE(path->text(), QStringLiteral("C:\\Program Files\\exoplan 3.0\\ImplantPlanning\\library"));

    auto *drop = window.findChild<DropLabel *>();
    QVERIFY(drop);
    drop_urls(drop, {QUrl::fromLocalFile(archive)});
    // the drop zone loads the archive once the drop has returned
    QCoreApplication::sendPostedEvents(drop, QEvent::MetaCall);
    QPushButton *install = install_button(window);
    QVERIFY(install);
    QVERIFY(install->isEnabled());
    QTest::mouseClick(install, Qt::LeftButton);
    // The click does not wait for the install. This keeps the event loop running for up to 60 s
    // until the button can be used again.
    QTRY_VERIFY_WITH_TIMEOUT(install->isEnabled(), 60000);

    QCOMPARE(prompter->boxes().size(), 1);
    QCOMPARE(prompter->boxes().first().title, QStringLiteral("Success"));
    // The archive's top folder is left out on the way: Implants/implant/x.stl becomes
    // implant/x.stl in the library.
    QFile implant(EXOPLAN_LIBRARY + QStringLiteral("/implant/x.stl"));
    QVERIFY(implant.open(QIODevice::ReadOnly));
    QCOMPARE(implant.readAll(), QByteArray("implant x"));
    QVERIFY(QFileInfo::exists(EXOPLAN_LIBRARY + QStringLiteral("/attachments/y.stl")));
    // Shows that the install followed the choice in the list, not the first entry. It also needs
    // the folder to have been empty before the run.
    QVERIFY(QDir(EXOCAD_LIBRARY).isEmpty());
}

QTEST_MAIN(tst_DriveC)
#include "tst_drive_c.moc"
