// The picture as a working surface: zoom, guides, the pointer readout, the
// picture menu's region entries, drops, keys and recent skins. Runs in the
// program's own look (its font and menu bar rule).
#include "controls/skin_view.h"
#include "program_test.h"
#include "skin/templates.h"
#include "test_pictures.h"
#include "ui/file_drop.h"
#include "ui/look.h"
#include "ui/qt_bridge.h"

#include <QCursor>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QSysInfo>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <tuple>

using namespace orvanta;
using orvanta::testing::ctrlWheel;
using orvanta::testing::ProgramTest;

class TestView : public ProgramTest {
    Q_OBJECT

private slots:
    void initTestCase() { applyProgramLook(); }
    void init() { makeProgram(); }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void everyMenuTitleFitsTheBar();
    void atActualSizeTheWindowAndPictureAreAsBefore();
    void zoomGrowsTheWindowAndIsRemembered();
    void onAScreenTooLowForTheWholeSkinThePictureScrolls();
    void zoomedPixelsAreCrispSquares();
    void theZoomedPictureRepeatsEachPixelAsQtScalesIt();
    void aStrokesChangedPixelsReachTheScreen();
    void thePointerNamesThePixelShownUnderIt_data();
    void thePointerNamesThePixelShownUnderIt();
    void thePicturesLastDevicePixelsNameItsLastPixels();
    void pointerMovesShowTheReadoutAndRepaintNoPicture();
    void atActualSizeTheReadoutShowsWholePartsThatFit();
    void theReadoutFollowsTheSkinUnderAStillPointer();
    void afterAScrollTheReadoutFollowsThePixelUnderThePointer();
    void afterAZoomTheReadoutNamesThePixelUnderTheStillPointer();
    void theReadoutNamesThePixelUnderAPointerBetweenWholePositions_data();
    void theReadoutNamesThePixelUnderAPointerBetweenWholePositions();
    void guidesAreRememberedAndTheGridNeedsFourTimes();
    void pictureMenuOffersTheRegionUnderThePointer();
    void dragOverThePictureTakesLocalFilesAsACopy_data();
    void dragOverThePictureTakesLocalFilesAsACopy();
    void aDragNamesTheFilesOfThisMachineByTheirBytes_data();
    void aDragNamesTheFilesOfThisMachineByTheirBytes();
    void dropsOpenOrImport_data();
    void dropsOpenOrImport();
    void keysAndTooltips();
    void recentSkins();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    SkinView* picture() { return m_fx->form().findChild<SkinView*>(MainWindow::SkinPicture); }
    void move(QPointF at)
    {
        QMouseEvent event(QEvent::MouseMove, at, picture()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(picture(), &event);
    }
    void drop(const QStringList& files, QPoint at)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture(), &enter);
        QVERIFY(enter.isAccepted());
        // A move the source proposes is taken as a copy: the files stay.
        QDropEvent dropped(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(picture(), &dropped);
        QVERIFY(dropped.isAccepted());
        QCOMPARE(dropped.dropAction(), Qt::CopyAction);
        // Opened once the drop is over, so no box holds the drag's source.
        QVERIFY(m_fx->events().isEmpty());
        QCoreApplication::processEvents();
    }
};

void TestView::everyMenuTitleFitsTheBar()
{
    QVERIFY(m_fx->start());
    QMenuBar* bar = m_fx->form().menuBar();
    QCOMPARE(bar->actions().size(), 7);
    // right() is the last column inside the rectangle. In a bar 366 wide a title may end at 365,
    // which is why the comparison is strict.
    for (QAction* menu : bar->actions())
        QVERIFY2(bar->actionGeometry(menu).right() < bar->width(), qPrintable(menu->text()));
}

void TestView::atActualSizeTheWindowAndPictureAreAsBefore()
{
    QVERIFY(m_fx->start());
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(366, 308));
    QCOMPARE(picture()->size(), QSize(256, 256));
    QCOMPARE(m_fx->form().findChild<QWidget*>(MainWindow::SkinPanel)->geometry(), QRect(0, 29, 260, 260));
    QCOMPARE(m_fx->form().findChild<QWidget*>(MainWindow::MadeByLabel)->pos(), QPoint(264, 32));
    QCOMPARE(m_fx->form().findChild<QWidget*>(MainWindow::StatusBar)->geometry(), QRect(0, 289, 366, 19));
    // The toolbar's buttons stand side by side, 8 pixels between groups.
    QList<int> lefts;
    for (const char* button :
         {MainWindow::NewSkinButton, MainWindow::OpenSkinButton, MainWindow::SaveSkinButton, MainWindow::WorkshopButton,
          MainWindow::OptionsButton, MainWindow::AboutButton, MainWindow::HomepageButton, MainWindow::MailButton,
          MainWindow::UpgradeButton, MainWindow::ExitButton})
        lefts << m_fx->form().findChild<QWidget*>(button)->x();
    QCOMPARE(lefts, (QList<int>{0, 23, 46, 77, 108, 139, 170, 193, 216, 247}));
    // The picture shows the skin pixel for pixel.
    m_fx->action("NewSkin1")->trigger();
    m_fx->form().editor().pasteTemplate(BodyPart::Face);
    m_fx->form().refresh();
    const QImage shown = picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, toQImage(m_fx->form().editor().skin()));
}

void TestView::zoomGrowsTheWindowAndIsRemembered()
{
    QVERIFY(m_fx->start());
    act("ZoomIn1")->trigger();
    QCOMPARE(picture()->zoom(), 2);
    QCOMPARE(picture()->size(), QSize(512, 512));
    // Labels and the status bar keep their places beside and below it.
    QCOMPARE(m_fx->form().findChild<QWidget*>(MainWindow::SkinPanel)->geometry(), QRect(0, 29, 516, 516));
    QCOMPARE(m_fx->form().findChild<QWidget*>(MainWindow::ApologyFirstLabel)->pos(), QPoint(520, 56));
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(516 + 106, 29 + 516 + 19));
    for (int i = 0; i < 10; ++i)
        act("ZoomIn1")->trigger();
    QCOMPARE(picture()->zoom(), 8);
    QVERIFY(!act("ZoomIn1")->isEnabled());
    // Too large for the screen: the picture scrolls inside the window.
    QVERIFY(m_fx->form().frameGeometry().height() <= m_fx->form().screen()->availableGeometry().height());
    QCOMPARE(picture()->size(), QSize(2048, 2048));
    act("ZoomOut1")->trigger();
    QCOMPARE(picture()->zoom(), 7);

    // A Ctrl+wheel notch toward the user zooms out too.
    ctrlWheel(picture(), QPointF(5, 5), -1);
    QCOMPARE(picture()->zoom(), 6);

    // The next run opens at that zoom.
    m_fx->program.reset();
    QVERIFY(m_fx->start());
    QCOMPARE(picture()->zoom(), 6);
    act("ActualSize1")->trigger();
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(366, 308));
}

void TestView::onAScreenTooLowForTheWholeSkinThePictureScrolls()
{
    // ctest runs this case on a screen of 800 x 600 at a device pixel ratio
    // of 2 too, which holds 400 x 300: too low for the window with the whole
    // skin shown at 1x.
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    const QRect free = m_fx->form().screen()->availableGeometry();
    QVERIFY(free.contains(m_fx->form().frameGeometry()));
    // Every pixel of the skin can still be scrolled into sight.
    auto* scroller = m_fx->form().findChild<QScrollArea*>();
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    QVERIFY(scroller->viewport()->rect().contains(picture()->mapTo(scroller->viewport(), QPoint(255, 255))));
    QCOMPARE(picture()->size(), QSize(256, 256));
}

void TestView::zoomedPixelsAreCrispSquares()
{
    // ctest runs this case at device pixel ratios 1, 1.25, 1.5 and 2 too.
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    TBitmap skin = test::filled(256, 256, RGB(0, 0, 0));
    skin.SetPixels(3, 2, RGB(255, 0, 0));
    m_fx->form().editor().setSkin(skin, "Test picture");
    m_fx->form().refresh();
    act("ZoomIn1")->trigger();
    act("ZoomIn1")->trigger();
    const qreal ratio = picture()->devicePixelRatioF();
    // What reaches the screen: the widget painted at its device pixels.
    const QImage shown = picture()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(768, 768) * ratio);
    // No blending: every device pixel is red or black, and the red skin pixel
    // is one solid block of whole device pixels where it belongs.
    QRect red;
    int redPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor colour(shown.pixel(x, y));
            QVERIFY2(colour == Qt::black || colour == Qt::red, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
            if (colour == Qt::red) {
                red |= QRect(x, y, 1, 1);
                ++redPixels;
            }
        }
    QCOMPARE(redPixels, red.width() * red.height());
    const qreal side = 3 * ratio;
    for (const auto& [start, length, skinStart] :
         {std::tuple{red.left(), red.width(), 3}, {red.top(), red.height(), 2}}) {
        QVERIFY(length == std::floor(side) || length == std::ceil(side));
        QVERIFY(std::abs(start - skinStart * side) <= 1);
    }
}

void TestView::theZoomedPictureRepeatsEachPixelAsQtScalesIt()
{
    // ctest runs this case at device pixel ratios 1.25, 1.5 and 2 too, where
    // some zooms are not whole device pixels per skin pixel.
    QImage skin = toQImage(test::makePicture(256, 256, PixelFormat::Bit24, 7));
    // Patches at the edges and of odd sizes, as strokes and fills show them:
    // where a skin pixel is whole device pixels, the same as the whole
    // picture scaled anew.
    QImage fewChanged = skin.copy(40, 60, 30, 5);
    fewChanged.setPixel(0, 0, qRgb(1, 2, 3));
    fewChanged.setPixel(17, 2, qRgb(4, 5, 6));
    fewChanged.setPixel(29, 4, qRgb(7, 8, 9));
    const QImage patches[] = {toQImage(test::makePicture(5, 3, PixelFormat::Bit24, 8)),
                              toQImage(test::makePicture(1, 1, PixelFormat::Bit24, 9)),
                              toQImage(test::makePicture(256, 2, PixelFormat::Bit24, 10)), fewChanged};
    const QPoint places[] = {{251, 0}, {0, 255}, {0, 117}, {40, 60}};
    SkinView view;
    view.setSkin(skin);
    for (int zoom = SkinView::MinZoom; zoom <= SkinView::MaxZoom; ++zoom) {
        view.setZoom(zoom);
        const qreal ratio = view.devicePixelRatioF();
        const int side = static_cast<int>(std::lround(256 * zoom * ratio));
        const auto expected = [&] {
            QImage scaled = skin.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            scaled.setDevicePixelRatio(ratio);
            return scaled;
        };
        QVERIFY2(view.scaled() == expected(), qPrintable(QStringLiteral("zoom %1").arg(zoom)));
        if (side % 256 != 0)
            continue;
        for (std::size_t i = 0; i < std::size(patches); ++i) {
            view.updatePixels(patches[i], places[i]);
            QPainter(&skin).drawImage(places[i], patches[i]);
            QVERIFY2(view.scaled() == expected(), qPrintable(QStringLiteral("zoom %1, patch %2").arg(zoom).arg(i)));
        }
    }
}

void TestView::aStrokesChangedPixelsReachTheScreen()
{
    // A line's move across the whole skin: the old line put back, a new one
    // drawn, every other pixel of the patch as it was.
    const QImage skin = toQImage(test::makePicture(256, 256, PixelFormat::Bit24, 11));
    SkinView view;
    view.setSkin(skin);
    view.setZoom(2);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto onScreen = [&view] {
        QCoreApplication::processEvents();
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    QImage patch = skin;
    for (int i = 0; i < 256; ++i) {
        patch.setPixel(i, i, qRgb(255, 255, 255));
        patch.setPixel(255 - i, i, qRgb(0, 0, 0));
    }
    onScreen();
    view.updatePixels(patch, {0, 0});
    const QImage shown = onScreen();
    const QImage expected =
        patch.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, expected);
}

// Above a device pixel ratio of 1 a logical pixel is more than one device
// pixel, and at a fractional ratio a view placed at an odd position in its
// window starts between device pixels while its picture is drawn from a
// whole one. A move at a device pixel must name the skin pixel drawn there.
void TestView::thePointerNamesThePixelShownUnderIt_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<QPoint>("scrolled");
    QTest::newRow("1x, at the window's corner") << 1 << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("1x, one pixel in") << 1 << QPoint(1, 1) << QPoint(0, 0);
    QTest::newRow("2x, odd place") << 2 << QPoint(3, 5) << QPoint(0, 0);
    QTest::newRow("3x, odd place") << 3 << QPoint(7, 1) << QPoint(0, 0);
    QTest::newRow("1x, scrolled one pixel") << 1 << QPoint(0, 0) << QPoint(1, 1);
    QTest::newRow("3x, scrolled past the window's corner") << 3 << QPoint(1, 2) << QPoint(78, 101);
}

void TestView::thePointerNamesThePixelShownUnderIt()
{
    // ctest runs this case at device pixel ratios 1.25, 1.5 and 2 too.
    QFETCH(int, zoom);
    QFETCH(QPoint, place);
    QFETCH(QPoint, scrolled);
    // Each skin pixel's colour names it: red its column, green its row.
    QImage skin(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            skin.setPixel(x, y, qRgb(x, y, 0));
    // In a scroll area smaller than the view, as the main window holds it
    // where the picture does not fit: a scrolled view lies partly left of
    // and above the window's corner.
    const int side = 200;
    QWidget window;
    window.setFixedSize(QSize(side + 20, side + 20));
    window.setStyleSheet(QStringLiteral("background: blue"));
    auto* scroller = new QScrollArea(&window);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setGeometry(QRect(place, QSize(side, side)));
    auto* view = new SkinView;
    view->setSkin(skin);
    view->setZoom(zoom);
    scroller->setWidget(view);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    scroller->horizontalScrollBar()->setValue(scrolled.x());
    scroller->verticalScrollBar()->setValue(scrolled.y());
    QCoreApplication::processEvents();
    const QPoint corner = view->mapTo(&window, QPoint(0, 0));
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = window.devicePixelRatioF();
    // Device pixels along a row and a column through the picture, and its
    // diagonal; the blue window around it is left out.
    QList<QPoint> devices;
    const int across = static_cast<int>(std::ceil((place.x() + side) * ratio));
    for (int d = 0; d < across; ++d)
        devices << QPoint(d, across / 3) << QPoint(across / 2, d) << QPoint(d, d);
    int checked = 0;
    for (const QPoint device : devices) {
        if (!shown.rect().contains(device))
            continue;
        const QRgb colour = shown.pixel(device);
        if (qBlue(colour) != 0)
            continue;
        // As Qt hands on the window system's device pixel: over the ratio in
        // the window, and rounded to a whole logical pixel for the view.
        const QPointF inWindow = QPointF(device) / ratio;
        const QPointF at = QPointF(inWindow.toPoint() - corner);
        QMouseEvent event(QEvent::MouseMove, at, inWindow, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        const QString where = QStringLiteral("device %1, %2").arg(device.x()).arg(device.y());
        QVERIFY2(view->pointer(), qPrintable(where));
        QCOMPARE(*view->pointer(), QPoint(qRed(colour), qGreen(colour)));
        ++checked;
    }
    QVERIFY(checked > side);
}

void TestView::thePicturesLastDevicePixelsNameItsLastPixels()
{
    // ctest runs this case at device pixel ratios 1.25, 1.5 and 2 too, where
    // Qt gives the picture's last device column and row, rounded to whole
    // logical pixels, to the scroll area around it.
    QVERIFY(m_fx->start());
    // Each skin pixel's colour names it, with a blue of its own.
    constexpr int marker = 77;
    TBitmap skin(256, 256, PixelFormat::Bit24);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            skin.SetPixels(x, y, RGB(x, y, marker));
    skin.SaveToFile(m_fx->file("coordinates.bmp"));
    QVERIFY(m_fx->form().editor().openSkinFile(m_fx->file("coordinates.bmp")));
    m_fx->form().refresh();
    QCoreApplication::processEvents();
    QWidget& form = m_fx->form();
    // The window as it paints itself, in device pixels.
    const QImage shown = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = form.devicePixelRatioF();
    const QPoint middle = (QPointF(picture()->mapTo(&form, QPoint(128, 128))) * ratio).toPoint();
    const auto isPicture = [&](QPoint device) { return qBlue(shown.pixel(device)) == marker; };
    QPoint lastColumn(middle.x(), middle.y()), lastRow(middle.x(), middle.y());
    while (isPicture(lastColumn + QPoint(1, 0)))
        lastColumn.rx()++;
    while (isPicture(lastRow + QPoint(0, 1)))
        lastRow.ry()++;
    for (const QPoint device : {lastColumn, lastRow}) {
        const QPointF inWindow = QPointF(device) / ratio;
        QWidget* target = form.childAt(inWindow.toPoint());
        QVERIFY(target);
        const QPointF at = QPointF(inWindow.toPoint() - target->mapTo(&form, QPoint(0, 0)));
        QMouseEvent event(QEvent::MouseMove, at, inWindow, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        const QRgb colour = shown.pixel(device);
        const QString where = QStringLiteral("device %1, %2").arg(device.x()).arg(device.y());
        QVERIFY2(picture()->pointer(), qPrintable(where));
        QCOMPARE(*picture()->pointer(), QPoint(qRed(colour), qGreen(colour)));
    }
}

void TestView::pointerMovesShowTheReadoutAndRepaintNoPicture()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("RegionOutlines1")->setChecked(true);
    for (int i = 0; i < 7; ++i)
        act("ZoomIn1")->trigger();
    const qint64 cached = picture()->scaled().cacheKey();
    move({140 * 8 + 3, 40 * 8 + 3});
    auto* readout = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    const QString text = readout->toolTip().isEmpty() ? readout->text() : readout->toolTip();
    QCOMPARE(text, QStringLiteral("Face  140, 40  #000000"));
    move({30 * 8, 84 * 8});
    QCOMPARE(picture()->scaled().cacheKey(), cached);
    // The "Name: " panel stays as it is.
    QCOMPARE(m_fx->form().findChild<QLabel*>(MainWindow::NamePanel)->text(), QStringLiteral("Name: Untitled.bmp"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture(), &leave);
    QCOMPARE(readout->text(), QString());
}

void TestView::atActualSizeTheReadoutShowsWholePartsThatFit()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    auto* readout = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    const QFontMetrics metrics(readout->font());
    TBitmap skin = test::filled(256, 256, RGB(0, 0, 0));
    skin.SetPixels(100, 10, RGB(0xDD, 0xDD, 0xDD)); // the widest colour in most fonts
    m_fx->form().editor().setSkin(skin, "Test picture");
    for (QPoint pixel : {QPoint(100, 10), QPoint(130, 150), QPoint(30, 84)}) {
        move(pixel);
        QStringList forms;
        for (const std::string& form : pointerReadouts(m_fx->form().editor().skin(), pixel.x(), pixel.y()))
            forms << QString::fromStdString(form);
        // A whole form, never a cut one, and always with the colour; the
        // full readout in the tooltip.
        const QString shown = readout->text();
        QVERIFY2(forms.contains(shown) && shown.contains(QLatin1Char('#')), qPrintable(shown));
        QVERIFY2(metrics.horizontalAdvance(shown) <= readout->contentsRect().width(), qPrintable(shown));
        QCOMPARE(readout->toolTip(), shown == forms.front() ? QString() : forms.front());
    }
}

void TestView::theReadoutFollowsTheSkinUnderAStillPointer()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    move({140, 40});
    auto* readout = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    const auto fullText = [readout] { return readout->toolTip().isEmpty() ? readout->text() : readout->toolTip(); };
    act("Negative1")->trigger();
    QCOMPARE(fullText(), QStringLiteral("Face  140, 40  #FFFFFF"));
    // Undone back to the start there is no skin to read.
    act("Undo1")->trigger();
    act("Undo1")->trigger();
    QCOMPARE(fullText(), QString());
    act("NewSkin1")->trigger();
    QCOMPARE(fullText(), QStringLiteral("Face  140, 40  #000000"));
}

void TestView::afterAScrollTheReadoutFollowsThePixelUnderThePointer()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    for (int i = 0; i < 7; ++i)
        act("ZoomIn1")->trigger();
    auto* scroller = m_fx->form().findChild<QScrollArea*>();
    QVERIFY(scroller->verticalScrollBar()->maximum() > 0);
    const QPoint at(40, 40);
    QCursor::setPos(picture()->mapToGlobal(at));
    move(at);
    auto* readout = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    const auto fullText = [readout] { return readout->toolTip().isEmpty() ? readout->text() : readout->toolTip(); };
    QCOMPARE(fullText(), QStringLiteral("Foot Solb  5, 5  #000000"));
    // The wheel scrolls the picture 8 skin pixels up under the still pointer.
    scroller->verticalScrollBar()->setValue(64);
    QCOMPARE(fullText(), QStringLiteral("Foot Solb  5, 13  #000000"));
}

// A zoom, by Ctrl+wheel or a key, or the tool box shown beside the picture,
// puts another pixel under a pointer that stands still: the readout names
// that one at once, and Paste and the brush's outline take it.
void TestView::afterAZoomTheReadoutNamesThePixelUnderTheStillPointer()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    auto* readout = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    const auto fullText = [readout] { return readout->toolTip().isEmpty() ? readout->text() : readout->toolTip(); };
    const auto readoutOf = [this](QPoint pixel) {
        return QString::fromStdString(pointerReadouts(m_fx->form().editor().skin(), pixel.x(), pixel.y()).front());
    };
    const QPoint at(200, 160);
    const auto wheel = [this, at] { ctrlWheel(picture(), at, 1); };
    const struct {
        const char* what;
        std::function<void()> zoom;
        int zoomAfter;
    } zooms[] = {
        {"Ctrl+wheel", wheel, 2},
        {"Ctrl+-", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_Minus, Qt::ControlModifier); }, 1},
        {"Ctrl++", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_Plus, Qt::ControlModifier); }, 2},
        {"Ctrl+T, the picture beside the tool box",
         [this] { QTest::keyClick(&m_fx->form(), Qt::Key_T, Qt::ControlModifier); }, 2},
    };
    QCursor::setPos(picture()->mapToGlobal(at));
    move(at);
    QCOMPARE(fullText(), readoutOf(at));
    for (const auto& z : zooms) {
        z.zoom();
        QVERIFY2(picture()->zoom() == z.zoomAfter, z.what);
        // The window may have moved to stay on the screen as it grew.
        const QPoint in = picture()->mapFromGlobal(QCursor::pos());
        QVERIFY2(picture()->rect().contains(in), z.what);
        const QPoint pixel(in.x() / z.zoomAfter, in.y() / z.zoomAfter);
        QVERIFY2(picture()->pointer() == pixel, z.what);
        QVERIFY2(fullText() == readoutOf(pixel), qPrintable(fullText()));
    }
}

// A pointer that reports positions between whole device pixels (a tablet, a
// fractional scale): the readout names the pixel the position falls in, and
// only while that is a pixel of the picture.
void TestView::theReadoutNamesThePixelUnderAPointerBetweenWholePositions_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<QString>("readout");
    QTest::newRow("1x, left of the picture") << 1 << QPointF(-0.4, 10) << QString();
    QTest::newRow("1x, in its last column") << 1 << QPointF(255.6, 10) << QStringLiteral("Face  255, 10  #000000");
    QTest::newRow("8x, above the picture") << 8 << QPointF(40, -0.3) << QString();
    QTest::newRow("8x, in its last pixel") << 8 << QPointF(2047.7, 2047.7) << QStringLiteral("255, 255  #000000");
    QTest::newRow("3x, in its first pixel") << 3 << QPointF(0.2, 0.2) << QStringLiteral("Foot Solb  0, 0  #000000");
}

void TestView::theReadoutNamesThePixelUnderAPointerBetweenWholePositions()
{
    QFETCH(int, zoom);
    QFETCH(QPointF, at);
    QFETCH(QString, readout);
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    for (int i = 1; i < zoom; ++i)
        act("ZoomIn1")->trigger();
    QCOMPARE(picture()->zoom(), zoom);
    move(at);
    auto* panel = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
    QCOMPARE(panel->toolTip().isEmpty() ? panel->text() : panel->toolTip(), readout);
}

void TestView::guidesAreRememberedAndTheGridNeedsFourTimes()
{
    QVERIFY(m_fx->start());
    QVERIFY(!act("RegionOutlines1")->isChecked());
    // At zoom 1 the grid cannot be chosen. Three steps make it 4, the first zoom at which this
    // test expects it.
    QVERIFY(!act("PixelGrid1")->isEnabled());
    act("RegionOutlines1")->trigger();
    for (int i = 0; i < 3; ++i)
        act("ZoomIn1")->trigger();
    QVERIFY(act("PixelGrid1")->isEnabled());
    act("PixelGrid1")->trigger();
    m_fx->program.reset();
    // The checks in the second run show that both settings were stored, the grid's included.
    QVERIFY(m_fx->start());
    QVERIFY(act("RegionOutlines1")->isChecked());
    QVERIFY(act("PixelGrid1")->isChecked());
}

void TestView::pictureMenuOffersTheRegionUnderThePointer()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    QMenu* menu = m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu);
    emit picture()->customContextMenuRequested(QPoint(130, 150)); // Face and Shirt
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text();
    menu->close();
    QCOMPARE(entries.mid(0, 12),
             (QStringList{"Select Face", "Import into Face...", "Export Face...", "Paste Cindermark into Face",
                          "Paste into Face", "Select Shirt", "Import into Shirt...", "Export Shirt...",
                          "Paste Cindermark into Shirt", "Paste into Shirt", "", "&Undo New Skin"}));
    // They run the same commands as the submenus below.
    menu->actions().at(3)->trigger();
    const TBitmap design = loadTemplate(BodyPart::Face, m_fx->templatesDir());
    QCOMPARE(m_fx->form().editor().skin().Pixels(128, 0), design.Pixels(0, 0));
    // In a gap nothing is offered beyond the usual entries.
    emit picture()->customContextMenuRequested(QPoint(30, 84));
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("&Undo Paste Cindermark into Face"));
    menu->close();
    // The menu key with the pointer off the picture opens it at the
    // picture's corner, where the pointer is in no region; over the picture
    // it offers the region under the pointer.
    for (const auto& [pointer, first] : {std::pair{QPoint(-40, 10), QStringLiteral("&Undo Paste Cindermark into Face")},
                                         std::pair{QPoint(70, 70), QStringLiteral("Select Hand")}}) {
        QCursor::setPos(picture()->mapToGlobal(pointer));
        QTest::keyClick(&m_fx->form(), Qt::Key_Menu);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->actions().at(0)->text(), first);
        menu->close();
    }
}

void TestView::dragOverThePictureTakesLocalFilesAsACopy_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<int>("actions");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.bmp"));
    const QUrl web(QStringLiteral("https://example.org/a.bmp"));
    const int copy = Qt::CopyAction, copyOrMove = Qt::CopyAction | Qt::MoveAction;
    QTest::newRow("one file") << QList<QUrl>{file} << copy << int(Qt::NoModifier) << true;
    QTest::newRow("move proposed") << QList<QUrl>{file} << copyOrMove << int(Qt::ShiftModifier) << true;
    QTest::newRow("move only") << QList<QUrl>{file} << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
    QTest::newRow("web address") << QList<QUrl>{web} << copy << int(Qt::NoModifier) << false;
}

void TestView::dragOverThePictureTakesLocalFilesAsACopy()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(int, actions);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    QVERIFY(m_fx->start());
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(60, 60);
    QDragEnterEvent enter(at, Qt::DropActions(actions), &data, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(picture(), &enter);
    QDragMoveEvent move(at, Qt::DropActions(actions), &data, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    QApplication::sendEvent(picture(), &move);
    QCOMPARE(enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction, taken ? Qt::CopyAction : Qt::IgnoreAction);
    QCOMPARE(move.isAccepted() ? move.dropAction() : Qt::IgnoreAction, taken ? Qt::CopyAction : Qt::IgnoreAction);
    QDragLeaveEvent leave;
    QApplication::sendEvent(picture(), &leave);
}

void TestView::aDragNamesTheFilesOfThisMachineByTheirBytes_data()
{
    QTest::addColumn<QByteArray>("uriList");
    QTest::addColumn<QByteArrayList>("files"); // none: the drag is not taken
    QTest::newRow("escapes") << QByteArray("file:///tmp/a%20b%25c.bmp\r\n") << QByteArrayList{"/tmp/a b%c.bmp"};
    QTest::newRow("a name that is not UTF-8")
        << QByteArray("file:///tmp/a%FF.bmp\r\n") << QByteArrayList{"/tmp/a\xFF.bmp"};
    QTest::newRow("two files") << QByteArray("file:///tmp/a.bmp\r\nfile:///tmp/b.png\r\n")
                               << QByteArrayList{"/tmp/a.bmp", "/tmp/b.png"};
    QTest::newRow("localhost") << QByteArray("file://localhost/tmp/a.bmp\r\n") << QByteArrayList{"/tmp/a.bmp"};
    QTest::newRow("this machine by name") << "file://" + QSysInfo::machineHostName().toUtf8() + "/tmp/a.bmp\r\n"
                                          << QByteArrayList{"/tmp/a.bmp"};
    QTest::newRow("another machine") << QByteArray("file://elsewhere.example.org/tmp/a.bmp\r\n") << QByteArrayList{};
    QTest::newRow("no folder") << QByteArray("file:a.bmp\r\n") << QByteArrayList{};
    QTest::newRow("a web address among files")
        << QByteArray("file:///tmp/a.bmp\r\nhttps://example.org/b.bmp\r\n") << QByteArrayList{};
}

void TestView::aDragNamesTheFilesOfThisMachineByTheirBytes()
{
    QFETCH(QByteArray, uriList);
    QFETCH(QByteArrayList, files);
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    QByteArrayList found;
    for (const std::string& file : localFiles(&data))
        found << QByteArray::fromStdString(file);
    QCOMPARE(found, files);
}

void TestView::dropsOpenOrImport_data()
{
    QTest::addColumn<QList<QSize>>("pictures");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("events");
    // A picture of the full 256 x 256 is opened as the skin. One of the Hand's size goes into the
    // region under the pointer, and two files are refused before either is used.
    QTest::newRow("a skin") << QList<QSize>{{256, 256}} << QPoint(5, 5) << QStringList{};
    QTest::newRow("the Hand") << QList<QSize>{{38, 33}} << QPoint(60, 60) << QStringList{};
    QTest::newRow("two files") << QList<QSize>{{4, 4}, {4, 4}} << QPoint(60, 60)
                               << QStringList{"error: Drop one picture at a time."};
}

void TestView::dropsOpenOrImport()
{
    QFETCH(QList<QSize>, pictures);
    QFETCH(QPoint, at);
    QFETCH(QStringList, events);
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    QStringList files;
    for (const QSize& size : pictures) {
        files << QString::fromStdString(m_fx->file(qPrintable(QStringLiteral("drop%1.bmp").arg(files.size()))));
        test::filled(size.width(), size.height(), RGB(0, 0, 255)).SaveToFile(files.last().toStdString());
    }
    drop(files, at);
    QCOMPARE(m_fx->events(), events);
    const TColor corner = m_fx->form().editor().skin().Pixels(56, 51);
    QCOMPARE(corner, events.isEmpty() ? RGB(0, 0, 255) : RGB(0, 0, 0));
    if (pictures.first() == QSize(256, 256)) {
        QCOMPARE(m_fx->form().editor().document().DisplayName, std::string("drop0.bmp"));
        QCOMPARE(m_fx->form().findChild<QLabel*>(MainWindow::NamePanel)->text(), QStringLiteral("Name: drop0.bmp"));
    }
}

void TestView::keysAndTooltips()
{
    QVERIFY(m_fx->start());
    const std::pair<const char*, QKeySequence> keys[] = {
        {"NewSkin1", QKeySequence::New},         {"OpenSkin1", QKeySequence::Open},
        {"SaveSkin1", QKeySequence::Save},       {"Exit1", QKeySequence("Ctrl+Q")},
        {"ZoomIn1", QKeySequence("Ctrl++")},     {"ZoomOut1", QKeySequence("Ctrl+-")},
        {"ActualSize1", QKeySequence("Ctrl+0")}, {"RegionOutlines1", QKeySequence("Ctrl+R")},
        {"PixelGrid1", QKeySequence("Ctrl+G")},
    };
    for (const auto& [name, key] : keys)
        QCOMPARE(act(name)->shortcut(), key);
    // No two entries share a key.
    QSet<QString> taken;
    for (QAction* a : m_fx->form().findChildren<QAction*>())
        for (const QKeySequence& key : a->shortcuts()) {
            QVERIFY2(!taken.contains(key.toString()), qPrintable(key.toString()));
            taken << key.toString();
        }
    auto* newButton = m_fx->form().findChild<QToolButton*>(MainWindow::NewSkinButton);
    QCOMPARE(newButton->toolTip(),
             QStringLiteral("New Skin (%1)").arg(QKeySequence(QKeySequence::New).toString(QKeySequence::NativeText)));
}

void TestView::recentSkins()
{
    QVERIFY(m_fx->start());
    // An "&" of a name is shown, not taken for the entry's key.
    const std::string first = m_fx->file("R&D first.bmp"), second = m_fx->file("second.bmp");
    for (const std::string& path : {first, second}) {
        test::filled(256, 256, RGB(9, 9, 9)).SaveToFile(path);
        m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", path == first ? "" : first, path);
        act("OpenSkin1")->trigger();
    }
    // It follows Save Skin: the entries before it keep their places.
    QStringList file;
    for (QAction* entry : m_fx->form().menuBar()->actions().at(0)->menu()->actions())
        file << entry->objectName();
    QCOMPARE(file.mid(0, 4), (QStringList{"NewSkin1", "OpenSkin1", "SaveSkin1", MainWindow::OpenRecentMenu}));
    QMenu* recent = act(MainWindow::OpenRecentMenu)->menu();
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 2);
    QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 second.bmp"));
    // A file that is gone says so and leaves the list.
    std::filesystem::remove(second);
    recent->actions().at(0)->trigger();
    QCOMPARE(m_fx->events().size(), 1);
    QVERIFY(m_fx->events().first().startsWith(QStringLiteral("error: Cannot open file")));
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 R&&D first.bmp"));
    recent->actions().at(0)->trigger();
    QCOMPARE(m_fx->form().editor().document().DisplayName, std::string("R&D first.bmp"));
}

QTEST_MAIN(TestView)
#include "tst_view.moc"
