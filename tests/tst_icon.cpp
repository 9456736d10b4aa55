#include <QIcon>
#include <QImageReader>
#include <QTest>

#include <algorithm>

// The program looks for its icon beside its own executable.
class tst_Icon : public QObject {
    Q_OBJECT

private slots:
    void icon_beside_the_program_has_every_windows_size();
};

void tst_Icon::icon_beside_the_program_has_every_windows_size()
{
    const QString path = QStringLiteral(QVN_INSTALLER_DIR "/assets/qvn.ico");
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
