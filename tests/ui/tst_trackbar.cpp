// The slider control: its defaults, when it notifies a change, what happens
// to its handlers' errors, and what each look draws.
#include "controls/trackbar.h"
#include "fake_prompts.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace orvanta;
using orvanta::testing::FakePrompts;

// Qt Test calls init() before and cleanup() after every test and every data row, so each one
// starts with a newly made, visible slider and a count of zero.
class TestTrackbar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newControlHasTheDefaults();
    void notifiesEveryStepAndTheEndOfEachPress_data();
    void notifiesEveryStepAndTheEndOfEachPress();
    void notifiesEachDragMoveAndTheDragsEnd();
    void notifiesTheEndOfBothPressesOfADoubleClick_data();
    void notifiesTheEndOfBothPressesOfADoubleClick();
    void theWheelMovesTheThumbWithIt_data();
    void theWheelMovesTheThumbWithIt();
    void notifiesOnceEachAlsoWhenAHandlerRunsAnEventLoop();
    void theDrawnThumbCanBeDraggedByAnyOfItsPixels_data();
    void theDrawnThumbCanBeDraggedByAnyOfItsPixels();
    void moveHandlerHearsMovesWithoutAButton();
    void pressAndReleaseHandlerErrorsAreDiscarded();
    void moveHandlerErrorsReachTheErrorBox();
    void selectionRangeShowsOnlyWhenEnabled();
    void drawnLooksCoverTheStylesSlider();
    void keepsItsOwnCopyOfTheGlyph();

private:
    // Renders the control into an image, which compares by content. The tests index it with widget
    // coordinates, which requires a device pixel ratio of 1.
    QImage shot() { return m_slider->grab().toImage(); }
    QPoint thumbCentre()
    {
        // Must be asked for again after a change of range, position, size or orientation, since
        // these can move the thumb.
        const TRect t = m_slider->thumbRect();
        return {(t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2};
    }

    // Declared before the slider that is constructed with it, because members are destroyed in
    // reverse order and the slider has to go first.
    FakePrompts m_prompts;
    std::unique_ptr<Trackbar> m_slider;
    int m_changes = 0;
};

void TestTrackbar::init()
{
    // The prompts object lives through the whole run, so entries of an earlier test would
    // otherwise count in this one.
    m_prompts.events.clear();
    m_slider = std::make_unique<Trackbar>(m_prompts);
    m_changes = 0;
    // A test that installs its own OnChange replaces this one and has to count for itself, as
    // several below do.
    m_slider->OnChange = [this](Trackbar&) { ++m_changes; };
    m_slider->show();
    // Waits until the window is on screen, so that layout, mouse events and grabbed images work on
    // a control that is ready.
    QVERIFY(QTest::qWaitForWindowExposed(m_slider.get()));
}

void TestTrackbar::cleanup()
{
    // The slider is destroyed before the check, so a problem reported during its destruction is
    // caught too.
    m_slider.reset();
    QCOMPARE(m_prompts.problems(), std::vector<std::string>());
}

void TestTrackbar::newControlHasTheDefaults()
{
    const Trackbar& s = *m_slider;
    QCOMPARE(s.size(), QSize(150, 45));
    QCOMPARE((std::pair{s.Min(), s.Max()}), (std::pair{0, 10}));
    QCOMPARE((std::pair{s.LineSize(), s.PageSize()}), (std::pair{1, 2}));
    QCOMPARE(s.Position(), 0);
    QCOMPARE(s.Orientation(), TTrackBarOrientation::trHorizontal);
    QCOMPARE(s.TickMarks(), TTickMark::tmBottomRight);
    QCOMPARE(s.TickStyle(), TTickStyle::tsAuto);
    QCOMPARE(s.Frequency(), 1);
    QCOMPARE(s.ThumbLength(), 20);
    QVERIFY(s.SliderVisible() && s.DrawFocusRect() && !s.Enableselrange() && !s.Autohint());
    QCOMPARE(s.Drawstyle(), TrackbarLook::Normal);
    // All but the black border are system colours, which the canvas resolves through the palette,
    // so an untouched control follows the colours of the desktop.
    QCOMPARE(
        (std::vector{s.Color(), s.thumbcolor(), s.trackcolor(), s.color_light(), s.color_shadow(), s.bordercolor()}),
        (std::vector{clBtnFace, clBtnFace, clBtnFace, clBtnHighlight, clBtnShadow, clBlack}));
    QCOMPARE(s.Glyph().Width(), 0);
    QCOMPARE(s.focusPolicy(), Qt::StrongFocus);
}

void TestTrackbar::notifiesEveryStepAndTheEndOfEachPress_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");
    // A step and the key's release: two notifications, also at the end of
    // the range where the position stays.
    QTest::newRow("right") << 0 << int(Qt::Key_Right) << 1;
    QTest::newRow("page down") << 0 << int(Qt::Key_PageDown) << 2;
    QTest::newRow("end") << 3 << int(Qt::Key_End) << 10;
    // The value cannot change here, yet both notifications are expected. A control that notified
    // only on a new value would fail this row.
    QTest::newRow("right at the end") << 10 << int(Qt::Key_Right) << 10;
}

void TestTrackbar::notifiesEveryStepAndTheEndOfEachPress()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, position);
    // The counting handler from init() is already installed, so the exact count of 2 below also
    // requires that setting the position from code notifies nothing.
    m_slider->SetPosition(start);
    // Starts outside the range, so a handler that never ran cannot pass. Reading the position
    // inside the handler shows that it was updated before the last notification.
    int seen = -1;
    m_slider->OnChange = [&](Trackbar& s) {
        ++m_changes;
        seen = s.Position();
    };
    QTest::keyClick(m_slider.get(), Qt::Key(key));
    QCOMPARE(m_changes, 2);
    QCOMPARE(seen, position);
}

void TestTrackbar::notifiesEachDragMoveAndTheDragsEnd()
{
    // Spreads 101 values over the track instead of 11, so each move of 30 pixels reaches a new
    // position.
    m_slider->SetMax(100);
    const QPoint from = thumbCentre();
    QTest::mousePress(m_slider.get(), Qt::LeftButton, {}, from);
    QCOMPARE(m_changes, 0);
    QTest::mouseMove(m_slider.get(), from + QPoint(30, 0));
    QTest::mouseMove(m_slider.get(), from + QPoint(60, 0));
    QCOMPARE(m_changes, 2);
    QVERIFY(m_slider->Position() > 0);
    // The button is released where the last move ended. The third notification therefore marks the
    // end of the drag and not another change.
    QTest::mouseRelease(m_slider.get(), Qt::LeftButton, {}, from + QPoint(60, 0));
    QCOMPARE(m_changes, 3);
}

void TestTrackbar::notifiesTheEndOfBothPressesOfADoubleClick_data()
{
    QTest::addColumn<bool>("onTheThumb");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("changes");
    // Two page steps and two ends on the channel; on the thumb two ends of
    // drags that went nowhere.
    QTest::newRow("channel") << false << 54 << 4;
    // The position stays at 50, so both notifications come from the releases. In the row above,
    // two page steps of the default size 2 lead from 50 to 54.
    QTest::newRow("thumb") << true << 50 << 2;
}

void TestTrackbar::notifiesTheEndOfBothPressesOfADoubleClick()
{
    QFETCH(bool, onTheThumb);
    QFETCH(int, position);
    QFETCH(int, changes);
    m_slider->SetMax(100);
    m_slider->SetPosition(50);
    // The slider is 150 wide and its thumb stands in the middle, so x = 140 lies on the channel to
    // the right of it and each press pages upward.
    const QPoint at = onTheThumb ? thumbCentre() : QPoint(140, thumbCentre().y());
    // What the window system sends for a double click: the second press
    // comes as a double-click event.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // A release event lists the buttons still down afterwards, which is none, while both kinds
        // of press list the left one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, m_slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(m_slider.get(), &event);
    }
    QCOMPARE(m_slider->Position(), position);
    QCOMPARE(m_changes, changes);
}

void TestTrackbar::theWheelMovesTheThumbWithIt_data()
{
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("notch");
    QTest::addColumn<int>("way");
    // A horizontal slider grows toward the right with a notch away from the
    // user; a vertical one has its Min at the top, so the same notch moves
    // its thumb up, toward Min, as the Up key does.
    QTest::newRow("horizontal, away") << false << 120 << +1;
    QTest::newRow("vertical, away") << true << 120 << -1;
    // A notch is 120 units, and its sign gives the direction. This row is the reverse of the one
    // above, so a fixed direction cannot satisfy both.
    QTest::newRow("vertical, toward") << true << -120 << +1;
}

void TestTrackbar::theWheelMovesTheThumbWithIt()
{
    QFETCH(bool, vertical);
    QFETCH(int, notch);
    QFETCH(int, way);
    if (vertical) {
        m_slider->SetOrientation(TTrackBarOrientation::trVertical);
        // Swaps the default sides of 150 and 45, so the vertical slider has a long way for its
        // thumb.
        m_slider->resize(45, 150);
    }
    // The middle of the range leaves room in both directions, so neither end can hide a move.
    m_slider->SetPosition(5);
    const QPointF at = thumbCentre();
    QWheelEvent wheel(at, m_slider->mapToGlobal(at), {}, {0, notch}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(m_slider.get(), &wheel);
    // The style decides how far a notch goes; the way is the point here.
    QCOMPARE((m_slider->Position() > 5) - (m_slider->Position() < 5), way);
    QVERIFY(m_changes > 0);
}

void TestTrackbar::notifiesOnceEachAlsoWhenAHandlerRunsAnEventLoop()
{
    m_slider->SetMax(100);
    // Nine presses of Right arrive while the first notification's handler
    // runs a nested event loop, as a message box does.
    for (int i = 0; i < 9; ++i) {
        // postEvent() takes ownership of the event and only queues it. None of the eighteen events
        // arrives until an event loop runs, which first happens in the wait further down.
        QCoreApplication::postEvent(m_slider.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier));
        QCoreApplication::postEvent(m_slider.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier));
    }
    bool nested = false;
    m_slider->OnChange = [&](Trackbar&) {
        ++m_changes;
        // Only the first notification opens the nested loop. The others arrive while it runs, call
        // this same handler again and just count.
        if (!std::exchange(nested, true)) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
    };
    // This wait processes events and so starts the whole sequence. It ends once all nine steps
    // have been made, or fails after two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_slider->Position(), 9, 2000);
    // Leaves time for a late duplicate; without it, an extra notification could arrive after the
    // count was checked.
    QTest::qWait(100);
    // Each step and each key's end: eighteen notifications, not one more.
    QCOMPARE(m_changes, 18);
}

void TestTrackbar::theDrawnThumbCanBeDraggedByAnyOfItsPixels_data()
{
    QTest::addColumn<TrackbarLook>("look");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("thumbLength");
    QTest::newRow("Special") << TrackbarLook::Special << false << 20;
    QTest::newRow("Flat") << TrackbarLook::Flat << false << 20;
    QTest::newRow("Flat, vertical") << TrackbarLook::Flat << true << 20;
    // A thumb twice as long needs the 60 pixels across that the test gives the control; the
    // default height of 45 would leave it little room.
    QTest::newRow("Special, long thumb") << TrackbarLook::Special << false << 40;
}

void TestTrackbar::theDrawnThumbCanBeDraggedByAnyOfItsPixels()
{
    QFETCH(TrackbarLook, look);
    QFETCH(bool, vertical);
    QFETCH(int, thumbLength);
    m_slider->SetDrawstyle(look);
    m_slider->SetThumbLength(thumbLength);
    if (vertical) {
        m_slider->SetOrientation(TTrackBarOrientation::trVertical);
        m_slider->resize(60, 150);
    } else {
        m_slider->resize(150, 60);
    }
    m_slider->SetMax(100);
    m_slider->SetPosition(50);
    // Taken once at position 50. It stays valid in the second round because the loop returns to 50
    // before each press.
    const TRect t = m_slider->thumbRect();
    // The drag runs along the slider's own direction, toward Max, so a thumb that was caught ends
    // above 50.
    const QPoint along = vertical ? QPoint(0, 40) : QPoint(40, 0);
    // The first and the last pixel across the drawn thumb, mid-way along.
    for (const QPoint edge : {QPoint(t.Left, t.Top), QPoint(t.Right - 1, t.Bottom - 1)}) {
        m_slider->SetPosition(50);
        const QPoint from =
            vertical ? QPoint(edge.x(), (t.Top + t.Bottom) / 2) : QPoint((t.Left + t.Right) / 2, edge.y());
        QTest::mousePress(m_slider.get(), Qt::LeftButton, {}, from);
        QTest::mouseMove(m_slider.get(), from + along);
        QTest::mouseRelease(m_slider.get(), Qt::LeftButton, {}, from + along);
        // If the press misses the thumb, the message names the pixel, which tells the first edge
        // from the last.
        QVERIFY2(m_slider->Position() > 50,
                 qPrintable(QStringLiteral("pressed at %1, %2").arg(from.x()).arg(from.y())));
    }
}

void TestTrackbar::moveHandlerHearsMovesWithoutAButton()
{
    std::vector<QPoint> heard;
    m_slider->OnMouseMove = [&](Trackbar&, Qt::KeyboardModifiers, int x, int y) { heard.emplace_back(x, y); };
    // Built by hand so that it states no button at all, neither as its cause nor as held down. The
    // handler must receive the point in the control's own coordinates.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 9), m_slider->mapToGlobal(QPointF(7, 9)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(m_slider.get(), &move);
    QCOMPARE(heard, std::vector<QPoint>{QPoint(7, 9)});
}

void TestTrackbar::pressAndReleaseHandlerErrorsAreDiscarded()
{
    m_slider->OnMouseDown = [](Trackbar&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        throw std::runtime_error("press");
    };
    m_slider->OnMouseUp = [](Trackbar&, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        throw std::runtime_error("release");
    };
    // Both handlers throw, and the drag between them still has to work: a press that broke off at
    // the exception would leave the position at 0.
    const QPoint from = thumbCentre();
    QTest::mousePress(m_slider.get(), Qt::LeftButton, {}, from);
    QTest::mouseMove(m_slider.get(), from + QPoint(40, 0));
    QTest::mouseRelease(m_slider.get(), Qt::LeftButton, {}, from + QPoint(40, 0));
    QVERIFY(m_slider->Position() > 0);
    // No prompt may appear, in contrast to errors from the move handler, which the next test
    // expects to see.
    QVERIFY(m_prompts.events.empty());
}

void TestTrackbar::moveHandlerErrorsReachTheErrorBox()
{
    m_slider->OnMouseMove = [](Trackbar&, Qt::KeyboardModifiers, int, int) { throw std::runtime_error("moved"); };
    QTest::mouseMove(m_slider.get(), QPoint(5, 5));
    // One move gives exactly one entry. The exception's text "moved" is expected with a full stop
    // added.
    QCOMPARE(m_prompts.events, std::vector<std::string>{"error: moved."});
}

void TestTrackbar::selectionRangeShowsOnlyWhenEnabled()
{
    const QImage plain = shot();
    m_slider->SetSelStart(2);
    m_slider->SetSelEnd(7);
    // The limits are stored but must not change the picture yet. The range 2 to 7 shows only after
    // the next call.
    QCOMPARE(shot(), plain);
    m_slider->SetEnableselrange(true);
    QVERIFY(shot() != plain);
}

void TestTrackbar::drawnLooksCoverTheStylesSlider()
{
    const QImage normal = shot();
    // The colours are not drawn in the Normal look.
    m_slider->Setthumbcolor(RGB(200, 0, 0));
    // The thumb colour is already set at this point, and the Special look below has to use it
    // without being told again.
    QCOMPARE(shot(), normal);
    m_slider->SetDrawstyle(TrackbarLook::Special);
    const QImage special = shot();
    const TRect thumb = m_slider->thumbRect();
    // Four pixels in from the corner lies past the outline and the light edge, in the filling. The
    // corner itself, checked next, belongs to the outline in the default border colour.
    QCOMPARE(special.pixelColor(thumb.Left + 4, thumb.Top + 4), QColor(200, 0, 0));
    QCOMPARE(special.pixelColor(thumb.Left, thumb.Top), QColor(Qt::black));
    m_slider->SetDrawstyle(TrackbarLook::Flat);
    QVERIFY(shot() != special);
}

void TestTrackbar::keepsItsOwnCopyOfTheGlyph()
{
    TBitmap glyph(4, 4, PixelFormat::Bit24);
    m_slider->SetGlyph(glyph);
    // The original is changed after it was handed over. A control that shared its pixels would now
    // return red instead of the black it was given.
    glyph.SetPixels(1, 1, RGB(255, 0, 0));
    QCOMPARE(m_slider->Glyph().Pixels(1, 1), RGB(0, 0, 0));
}

QTEST_MAIN(TestTrackbar)
#include "tst_trackbar.moc"
