/*
 * Checks that the main window fits a small laptop screen, first by the bare geometry rule and then
 * with a real window. fitted_geometry takes the wanted size without its frame, the frame's margins
 * and the free area, and gives a rectangle only if the window has to be placed or shrunk. main
 * sets up the laptop screen before it creates the QApplication, because Qt learns of its screens
 * when the application starts.
 */
#include "laptop_screen.h"
#include "main_window.h"
#include "window_fit.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace qvn;

class tst_SmallScreen : public QObject {
    Q_OBJECT

private slots:
    void fitted_geometry_rule_data();
    void fitted_geometry_rule();
    void the_window_fits_a_laptop_screen();
};

void tst_SmallScreen::fitted_geometry_rule_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    // empty: the window keeps its size and the window system places it
    QTest::addColumn<QRect>("placed");

    const QSize wanted(980, 700);
    QTest::newRow("a full HD screen: left as it is")
        << wanted << QMargins(8, 31, 8, 8) << QRect(0, 0, 1920, 1040) << QRect();
    // With its frame the window takes 980 + 8 + 8 = 996 by 700 + 31 + 8 = 739, so an exact match
    // still counts as fitting.
    QTest::newRow("exactly enough room: left as it is")
        << wanted << QMargins(8, 31, 8, 8) << QRect(0, 0, 996, 739) << QRect();
    // 739 is more than 720, so the height becomes 720 - 31 - 8 = 681. Of the 1093 - 996 = 97 spare
    // columns 49 go to the left, and the frame's 8 make x 57.
    QTest::newRow("too low by the frame alone: fitted and centred")
        << wanted << QMargins(8, 31, 8, 8) << QRect(0, 0, 1093, 720)
        << QRect(57, 31, 980, 681);
    QTest::newRow("a laptop at 125 %: as high as the free area, centred")
        << wanted << QMargins(8, 31, 8, 8) << LAPTOP_SCREEN << QRect(57, 31, 980, 575);
    // The free area does not start at zero here, so its origin has to be carried into the result.
    QTest::newRow("too narrow and too low, on a second screen")
        << wanted << QMargins() << QRect(1920, 0, 800, 600) << QRect(1920, 0, 800, 600);
    QTest::newRow("a task bar at the top: below it")
        << wanted << QMargins() << QRect(0, 40, 1093, 614) << QRect(57, 40, 980, 614);
}

void tst_SmallScreen::fitted_geometry_rule()
{
    QFETCH(QSize, wanted);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);

    // No value, meaning that the window stays as it is, is compared as the empty rectangle of the
    // table.
    QCOMPARE(fitted_geometry(wanted, frame, available).value_or(QRect()), placed);
}

void tst_SmallScreen::the_window_fits_a_laptop_screen()
{
    // Without the expected screen the checks below would say nothing about a laptop.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), LAPTOP_SCREEN);
    MainWindow window(QIcon(), std::make_shared<QtPrompter>(), [] { return QList<InstallTarget>(); });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY2(LAPTOP_SCREEN.contains(window.frameGeometry()), qPrintable(QDebug::toString(window.frameGeometry())));
    QCOMPARE(window.frameGeometry().center(), LAPTOP_SCREEN.center());
    QCOMPARE(window.frameGeometry().height(), LAPTOP_SCREEN.height());
    // The larger of hint and set minimum in each direction is what the window can shrink to; if
    // that exceeded the screen, fitting could not help.
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    QVERIFY2(smallest.width() <= LAPTOP_SCREEN.width() && smallest.height() <= LAPTOP_SCREEN.height(),
             qPrintable(QDebug::toString(smallest)));
}

int main(int argc, char *argv[])
{
    // Declared before the application, so the folder is removed only after the application has
    // been destroyed.
    QTemporaryDir screens;
    if (!use_laptop_screen(screens))
        return 1;
    QApplication app(argc, argv);
    tst_SmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_small_screen.moc"
