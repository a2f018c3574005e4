// Placing windows on the screen: centred, and never with the title bar out
// of reach, also where the window is larger than the screen.
#include "ui/placement.h"

#include <QScreen>
#include <QWidget>
#include <QtTest>

using namespace orvanta;

class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    void centringKeepsTheTitleBarOnTheScreen_data();
    void centringKeepsTheTitleBarOnTheScreen();
    void aWindowPastTheEdgeMovesBackWithItsTitleBarInSight_data();
    void aWindowPastTheEdgeMovesBackWithItsTitleBarInSight();
};

namespace {

QRect freeArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a window lands along one side of the free area.
enum Lands { Centred, Stays, Near, Far };

// What a window of this outer size ends at, along one side of the screen.
int landing(Lands lands, int from, int screenStart, int screenLength, int freeStart, int freeLength, int outer)
{
    switch (lands) {
    case Centred: return screenStart + CenterOffset(screenLength, outer);
    case Stays: return from;
    case Near: return freeStart;
    case Far: return freeStart + freeLength - outer;
    }
    return 0;
}

} // namespace

// Sizes are given by what they leave of the screen's free area: a negative
// margin is a window that much larger than it.
void TestPlacement::centringKeepsTheTitleBarOnTheScreen_data()
{
    QTest::addColumn<QSize>("margin");
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::newRow("fits") << QSize(100, 60) << +Centred << +Centred;
    QTest::newRow("too tall") << QSize(100, -90) << +Centred << +Near;
    QTest::newRow("too wide") << QSize(-31, 60) << +Near << +Centred;
    QTest::newRow("too large") << QSize(-200, -3) << +Near << +Near;
}

void TestPlacement::centringKeepsTheTitleBarOnTheScreen()
{
    QFETCH(QSize, margin);
    QFETCH(int, across);
    QFETCH(int, down);
    const QRect area = freeArea();
    QWidget window;
    window.resize(area.size() - margin);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    centerOnScreen(&window);
    const QRect screen = window.screen()->geometry();
    const QSize outer = window.frameGeometry().size();
    const QPoint expected(
        landing(Lands(across), 0, screen.left(), screen.width(), area.left(), area.width(), outer.width()),
        landing(Lands(down), 0, screen.top(), screen.height(), area.top(), area.height(), outer.height()));
    QCOMPARE(window.frameGeometry().topLeft(), expected);
}

void TestPlacement::aWindowPastTheEdgeMovesBackWithItsTitleBarInSight_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("at"); // from the free area's corner
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    const QSize free = freeArea().size();
    QTest::newRow("on the screen") << QSize(200, 100) << QPoint(10, 20) << +Stays << +Stays;
    QTest::newRow("past the bottom right")
        << QSize(200, 100) << QPoint(free.width() - 150, free.height() - 20) << +Far << +Far;
    QTest::newRow("above and left") << QSize(200, 100) << QPoint(-30, -40) << +Near << +Near;
    QTest::newRow("taller than the screen, low") << QSize(200, free.height() + 50) << QPoint(10, 30) << +Stays << +Near;
    QTest::newRow("larger than the screen, high") << free + QSize(40, 50) << QPoint(-60, -70) << +Near << +Near;
}

void TestPlacement::aWindowPastTheEdgeMovesBackWithItsTitleBarInSight()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, at);
    QFETCH(int, across);
    QFETCH(int, down);
    const QRect area = freeArea();
    QWidget window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QPoint from = area.topLeft() + at;
    window.move(from);
    keepOnScreen(&window);
    const QSize outer = window.frameGeometry().size();
    const QPoint expected(landing(Lands(across), from.x(), 0, 0, area.left(), area.width(), outer.width()),
                          landing(Lands(down), from.y(), 0, 0, area.top(), area.height(), outer.height()));
    QCOMPARE(window.frameGeometry().topLeft(), expected);
}

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
