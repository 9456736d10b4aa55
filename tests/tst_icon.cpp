#include "resource_path.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QTest>

#include <algorithm>

// The program looks for its icon beside its own executable, and falls back
// on the copy compiled into it.
class tst_Icon : public QObject {
    Q_OBJECT

private slots:
    void icon_has_every_windows_size_data();
    void icon_has_every_windows_size();
};

void tst_Icon::icon_has_every_windows_size_data()
{
    QTest::addColumn<QString>("path");
    // the Windows test bundle carries the program and its icon beside the tests
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/assets/qvn.ico");
    QTest::newRow("beside the program")
        << (QFileInfo::exists(bundled) ? bundled : QStringLiteral(QVN_INSTALLER_DIR "/assets/qvn.ico"));
    QTest::newRow("compiled in") << qvn::EMBEDDED_ICON_PATH;
}

void tst_Icon::icon_has_every_windows_size()
{
    QFETCH(QString, path);
    QImageReader reader(path);
    QList<int> sizes;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.width(), image.height());
        sizes.append(image.width());
    }
    std::sort(sizes.begin(), sizes.end());
    QCOMPARE(sizes, QList<int>({16, 32, 48, 256}));
    QVERIFY(!QIcon(path).isNull());
}

QTEST_MAIN(tst_Icon)
#include "tst_icon.moc"
