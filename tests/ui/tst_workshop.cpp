// The Workshop and its Preview: the pointer inspector, the overlay (opened
// or dropped), the colour list with its swatches and colour replacement.
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"
#include "program_test.h"
#include "test_pictures.h"
#include "ui/dialog_builder.h"

#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

using namespace orvanta;
using orvanta::test::filled;
using orvanta::testing::ProgramTest;

namespace {

// Red sits in the low byte of a TColor, so this value is listed as 255 or 0x000000FF, and only the
// HTML notation puts red first (#FF0000).
const TColor Red = RGB(255, 0, 0);
// A blue that marks a picture's pixels among the window's own colours.
constexpr int Marker = 77;

} // namespace

// Each case, and each row of a _data function, runs between init() and cleanup(), so it gets a
// program of its own with the Workshop open. A case queues the answers to the dialogs it will
// cause in m_fx->prompts, in the order they will be asked, then clicks or sends events, and then
// reads the widgets, the Workshop's picture or the skin. Errors the program reports turn up as
// texts in m_fx->events().
class TestWorkshop : public ProgramTest {
    Q_OBJECT

private slots:
    // QtTest calls init() and cleanup() by name around each case and each data row, so they have
    // to stay private slots with these names.
    void init();
    void cleanup() { finishProgram(Expect::NoProblems); }

    void inspectorShowsThePixelUnderThePointer();
    void inspectorNamesThePixelUnderThePointerAtAnyScale();
    void theValuesFollowThePictureUnderAStillPointer();
    void valueLabelsTakeTheWindowsFontWhereItFits();
    void openImageRefusesPicturesOver256_data();
    void openImageRefusesPicturesOver256();
    void overlayNearTheCornerIsClipped();
    void twoClicksThenOkPutTwoOverlaysIn();
    void enumerateListsEveryPixel_data();
    void enumerateListsEveryPixel();
    void distinctListsEachColourOnceAndCountsThemInTheCaption();
    void everyEntryShowsASwatchOfItsColour();
    void anEntryPicksTheColourToReplace_data();
    void anEntryPicksTheColourToReplace();
    void replaceColorsNeedsBothDialogsAndAnOpenPreviewFollows();
    void valueTextsCanBeSelectedWithTheMouseAndCopied();
    void dragOverThePictureTakesLocalFilesAsACopy_data();
    void dragOverThePictureTakesLocalFilesAsACopy();
    void dropOnThePictureOpensOneImageAsTheOverlay_data();
    void dropOnThePictureOpensOneImageAsTheOverlay();
    void anotherDocumentGivesTheWorkshopAFreshStart_data();
    void anotherDocumentGivesTheWorkshopAFreshStart();
    void anUndoToAnotherDocumentKeepsTheWorkshopsChanges();
    void aSaveOverTheSkinsFileLeavesTheSkinModified();
    void okKeepsWhatWasDoneToTheSkinMeanwhile_data();
    void okKeepsWhatWasDoneToTheSkinMeanwhile();
    void okAfterItsOwnChangesWereUndoneKeepsTheSkin();

private:
    // The program keeps ownership of the window. The pointer is good only while the started
    // program lives, so fetch it anew in each case.
    WorkshopWindow* workshop() { return m_fx->program->workshop.get(); }
    // Belongs to the Workshop window and can be asked for while hidden; a case checks isVisible()
    // or activeIs() to learn whether a press opened it.
    PreviewDialog* preview() { return &m_fx->program->workshop->preview(); }
    // The Preview's picture bears the same object name, so the search has to start from the window
    // that is meant.
    QWidget* picture() { return workshop()->findChild<QWidget*>(PictureName); }
    // The label is used without a null check: a name that no QLabel in the window bears crashes
    // the case instead of failing it.
    QString text(const char* name) { return workshop()->findChild<QLabel*>(name)->text(); }
    // The handler runs before click() returns, so dialog answers have to be queued before this
    // call. A disabled button ignores the call.
    void click(QWidget* window, const char* name) { window->findChild<QPushButton*>(name)->click(); }
    bool activeIs(QWidget* window)
    {
        // Activation comes through the event loop, so this keeps events running until the window
        // was the last one activated, for 2 seconds at most. It holds at once if that window
        // already was the last, so to see a second activation another window has to be activated
        // in between.
        return QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == window; }, 2000);
    }
    // Positions are in the picture's own logical coordinates and may lie outside it, as during a
    // drag with the button held.
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) { mouseOn(picture(), type, at, buttons); }
    void mouseOn(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
    {
        // Qt wants the button that caused the event, none for a move, apart from the buttons held
        // after it. That is why a release is sent with Qt::NoButton as the buttons and a press
        // with Qt::LeftButton.
        QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        // Goes straight to the widget, past the window system, so neither the real pointer nor
        // what lies above the widget matters.
        QApplication::sendEvent(widget, &event);
    }
    QListView* colorList() { return workshop()->findChild<QListView*>(WorkshopWindow::ColorListBox); }
    // Enumerate with the notation and Hex style chosen; returns the list laid
    // out, ready to be clicked.
    QListView* enumerate(int notation, int style)
    {
        // Index -1 leaves a box with nothing chosen.
        workshop()->findChild<QComboBox*>(WorkshopWindow::NotationBox)->setCurrentIndex(notation);
        workshop()->findChild<QComboBox*>(WorkshopWindow::HexStyleBox)->setCurrentIndex(style);
        click(workshop(), WorkshopWindow::EnumerateButton);
        // Item views put their layout off until events run; done here, the places of the rows do
        // not depend on when that happens.
        colorList()->doItemsLayout();
        return colorList();
    }
    // Drags the data over the picture, an enter and then a move; the action
    // both accepted, or Qt::IgnoreAction.
    Qt::DropAction dragOver(const QMimeData& data, Qt::DropActions actions, Qt::KeyboardModifiers modifiers)
    {
        // A full drag is an enter, moves, then a leave or a drop. This sends the first two; the
        // caller ends the drag with one of the others.
        QDragEnterEvent enter(DropPoint, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(picture(), &enter);
        // A widget that refused the enter gets no moves in a real drag, so none is sent.
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDragMoveEvent move(DropPoint, actions, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(picture(), &move);
        // A move that changes the action the enter accepted counts as a refusal, so a caller that
        // gets CopyAction knows that both steps agreed on it.
        return move.isAccepted() && move.dropAction() == enter.dropAction() ? move.dropAction() : Qt::IgnoreAction;
    }
    static constexpr QPoint DropPoint{20, 20};
    // Loads an overlay through Open Image.
    void openOverlay(const TBitmap& overlay)
    {
        // The file has to be there before the click, because the button's handler asks for a name
        // and reads that file before click() returns.
        overlay.SaveToFile(m_fx->file("overlay.bmp"));
        m_fx->prompts.expectFile(FileDialog::Open, "", "", m_fx->file("overlay.bmp"));
        click(workshop(), WorkshopWindow::OpenImageButton);
    }
};

// Brings each case to the same start: a new, wholly black skin, with the Workshop open on it and
// active. Many checks count on that black, such as replacing colour 0 or finding white after
// Negative.
void TestWorkshop::init()
{
    // Checked first, because the lines below use m_fx; a failed check in init() keeps the case
    // from running.
    QVERIFY(startProgram(StartWith::NewSkin));
    m_fx->action("Workshop1")->trigger();
    QVERIFY(activeIs(workshop()));
}

void TestWorkshop::inspectorShowsThePixelUnderThePointer()
{
    // The local picture hides the member picture() for the rest of the case; mouse() still reaches
    // the widget, as it calls the member itself.
    TBitmap picture(256, 256, PixelFormat::Bit24);
    picture.SetPixels(12, 200, RGB(255, 128, 0));
    workshop()->workshop().setPicture(picture);
    mouse(QEvent::MouseMove, {12, 200}, Qt::NoButton);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [12 - 200]"));
    // With red in the low byte, 255,128,0 is 0 * 65536 + 128 * 256 + 255 = 33023, or 0x000080FF.
    QCOMPARE((QStringList{text(WorkshopWindow::HexLabel), text(WorkshopWindow::NumberLabel),
                          text(WorkshopWindow::RgbLabel), text(WorkshopWindow::DollarLabel)}),
             (QStringList{"HeX: 0x000080FF", "Number: 33023", "RGB: 255,128,0", "HeX: $000080FF"}));
    QCOMPARE(workshop()->findChild<QWidget*>(WorkshopWindow::SwatchPanel)->palette().color(QPalette::Window),
             QColor(255, 128, 0));
    // A position between whole ones (a tablet, a fractional scale) lies in
    // the pixel it falls in, not in the one it rounds to.
    mouse(QEvent::MouseMove, {12.6, 200.6}, Qt::NoButton);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [12 - 200]"));
    QCOMPARE(text(WorkshopWindow::RgbLabel), QStringLiteral("RGB: 255,128,0"));

    // A held button keeps the moves coming after the pointer left the
    // picture; outside it reads as 0xFFFFFFFF.
    mouse(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    // Y 300 is below the last row, 255, and x -4 is left of column 0. The caption gives the
    // position as it is, not pulled back to the edge.
    mouse(QEvent::MouseMove, {-4, 300}, Qt::LeftButton);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [-4 - 300]"));
    // 0xFFFFFFFF read as a signed 32-bit number is -1, and each of its three colour bytes is 255.
    // The RGB text alone thus looks like white; the number and the hex texts tell the two apart.
    QCOMPARE((QStringList{text(WorkshopWindow::HexLabel), text(WorkshopWindow::NumberLabel),
                          text(WorkshopWindow::RgbLabel), text(WorkshopWindow::DollarLabel)}),
             (QStringList{"HeX: 0xFFFFFFFF", "Number: -1", "RGB: 255,255,255", "HeX: $FFFFFFFF"}));
    // Moving with the button held leaves the pressed position alone; it still is the 3 of the
    // press.
    QCOMPARE(workshop()->workshop().ClickX, 3);
    // No overlay was loaded, so the press only noted its position and opened no Preview.
    QVERIFY(!preview()->isVisible());
    mouse(QEvent::MouseButtonRelease, {-4, 300}, Qt::NoButton);
    // Presses cut fractions off as moves do: 5.7 and 6.5 give 5 and 6, where rounding would give 6
    // and 7.
    mouse(QEvent::MouseButtonPress, {5.7, 6.5}, Qt::LeftButton);
    QCOMPARE(workshop()->workshop().ClickX, 5);
    QCOMPARE(workshop()->workshop().ClickY, 6);
}

void TestWorkshop::inspectorNamesThePixelUnderThePointerAtAnyScale()
{
    // ctest runs this case at device pixel ratios 1.25, 1.5 and 2 too. Qt
    // hands the picture the pointer through whole logical pixels, rounded,
    // and at a fractional ratio the picture starts between device pixels:
    // each device pixel that shows a picture pixel must name that pixel, for
    // a move and for a press, wherever Qt delivers the event.
    TBitmap coordinates(256, 256, PixelFormat::Bit24);
    // Each picture pixel carries its own position: x in red, y in green, both fitting a byte as
    // they stop at 255. A pixel read back from the screen so tells which picture pixel it shows,
    // with no scale arithmetic in the test.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            coordinates.SetPixels(x, y, RGB(x, y, Marker));
    workshop()->workshop().setPicture(coordinates);
    workshop()->showPicture();
    // Lets the window paint the new picture before the screen is grabbed.
    QCoreApplication::processEvents();
    // The grab is in device pixels, while widget positions are logical, so positions below are
    // multiplied or divided by the ratio.
    const QImage shown =
        workshop()->screen()->grabWindow(workshop()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = workshop()->devicePixelRatioF();
    // Device pixels along a row and a column through the picture, its
    // diagonal, and its last row and column.
    const QRect area(QPointF(picture()->mapTo(workshop(), QPoint(0, 0)) * ratio).toPoint() - QPoint(2, 2),
                     QSize(256, 256) * ratio + QSize(4, 4));
    QList<QPoint> devices;
    // The area starts 2 device pixels before the picture and is 4 larger, so offset height - 3 is
    // the picture's last row. At ratio 1.25 the picture takes 320 pixels and the area 324: 324 - 3
    // - 2 = 319. As the area is square, d serves for rows and columns alike.
    for (int d = 0; d < area.width(); ++d)
        devices << area.topLeft() + QPoint(d, area.height() / 3) << area.topLeft() + QPoint(area.width() / 2, d)
                << area.topLeft() + QPoint(d, d) << area.topLeft() + QPoint(d, area.height() - 3)
                << area.topLeft() + QPoint(area.width() - 3, d);
    int checked = 0;
    for (const QPoint device : devices) {
        const QRgb colour = shown.pixel(device);
        // Passes over the margin around the picture and whatever else lacks the marker in its blue
        // byte.
        if (qBlue(colour) != Marker)
            continue;
        const QPointF inWindow = QPointF(device) / ratio;
        // Finds the receiver by the rounded position, as Qt does. At 1.25, device x 101 is 80.8 in
        // the window and becomes 81, and at the picture's edge such rounding can land on a
        // neighbouring widget.
        QWidget* target = workshop()->childAt(inWindow.toPoint());
        QVERIFY(target);
        // The local position is whole, from the rounded point, while inWindow keeps the fraction
        // (80.8 against 81). Only the window position still tells the exact device pixel, so both
        // have to reach the handler as they are.
        const QPointF at = QPointF(inWindow.toPoint() - target->mapTo(workshop(), QPoint(0, 0)));
        const auto send = [&](QEvent::Type type, Qt::MouseButton button) {
            QMouseEvent event(type, at, inWindow, target->mapToGlobal(at), button,
                              type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        // Put on both sides of the comparisons, so that a failure among the many samples names its
        // device pixel.
        const QString where = QStringLiteral("device %1, %2: ").arg(device.x()).arg(device.y());
        // Emptied first: neighbouring device pixels may show the same picture pixel, and a move
        // that did nothing would otherwise pass on the caption of the one before.
        workshop()->setWindowTitle(QString());
        send(QEvent::MouseMove, Qt::NoButton);
        // The colour is the expected answer: one of 80, 17, 77 has to give "Workshop [80 - 17]".
        QCOMPARE(where + workshop()->windowTitle(),
                 where + QStringLiteral("Workshop [%1 - %2]").arg(qRed(colour)).arg(qGreen(colour)));
        // -1 is no position in the picture, so a press that is not taken cannot pass on the values
        // of the sample before.
        workshop()->workshop().ClickX = workshop()->workshop().ClickY = -1;
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::LeftButton);
        QCOMPARE(
            where +
                QStringLiteral("pressed %1, %2").arg(workshop()->workshop().ClickX).arg(workshop()->workshop().ClickY),
            where + QStringLiteral("pressed %1, %2").arg(qRed(colour)).arg(qGreen(colour)));
        ++checked;
    }
    // Guards against a loop that checked nothing, say because the picture was not on the screen.
    // At ratio 1 the five lines offer 5 * 256 = 1,280 samples.
    QVERIFY(checked > 256);

    // A move Qt makes itself when a window appears under a still pointer
    // (the Preview, after a press) comes with no position in the window: a
    // place whose device pixel is whole at every ratio here.
    const QPoint inWindow(112, 128);
    // 112 and 128 become 140 and 160 at 1.25, 168 and 192 at 1.5, 224 and 256 at 2, so no rounding
    // is involved.
    const QRgb under = shown.pixel((QPointF(inWindow) * ratio).toPoint());
    const QPointF at(inWindow - picture()->mapTo(workshop(), QPoint(0, 0)));
    // The window position -1, -1 means that there is none. Taken as a real place it would name a
    // pixel outside the picture; the handler has to go by the local position here.
    QMouseEvent made(QEvent::MouseMove, at, QPointF(-1, -1), picture()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picture(), &made);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [%1 - %2]").arg(qRed(under)).arg(qGreen(under)));
}

// The pointer is moved once, before the changes. After that each new value has to come from the
// change of the picture itself: Replace Colors, Undo and Redo.
void TestWorkshop::theValuesFollowThePictureUnderAStillPointer()
{
    const TColor orange = RGB(255, 128, 0), blue = RGB(0, 0, 255);
    TBitmap picture(256, 256, PixelFormat::Bit24);
    picture.SetPixels(12, 200, orange);
    workshop()->workshop().setPicture(picture);
    workshop()->showPicture();
    mouse(QEvent::MouseMove, {12, 200}, Qt::NoButton);
    const QString caption = workshop()->windowTitle();
    // Reads the labels and the swatch anew at each call; the caption is kept apart, since it must
    // not change.
    const auto values = [&] {
        return QStringList{
            text(WorkshopWindow::HexLabel), text(WorkshopWindow::RgbLabel),
            workshop()->findChild<QWidget*>(WorkshopWindow::SwatchPanel)->palette().color(QPalette::Window).name()};
    };
    const QStringList orangeValues{"HeX: 0x000080FF", "RGB: 255,128,0", "#ff8000"};
    const QStringList blueValues{"HeX: 0x00FF0000", "RGB: 0,0,255", "#0000ff"};
    QCOMPARE(values(), orangeValues);
    // The arguments are the dialog's title, the colour it has to start with and the answer, where
    // std::nullopt cancels. The two dialogs come in this order.
    m_fx->prompts.expectColor("Colour to replace", 0, orange);
    m_fx->prompts.expectColor("Replace with", 0, blue);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    QCOMPARE(values(), blueValues);
    // Sent to the Workshop window, this takes back the Workshop's own change, not a step of the
    // main window.
    QTest::keyClick(workshop(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(values(), orangeValues);
    QTest::keyClick(workshop(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(values(), blueValues);
    // The caption still names the pixel, or what Enumerate put there.
    QCOMPARE(workshop()->windowTitle(), caption);
}

void TestWorkshop::valueLabelsTakeTheWindowsFontWhereItFits()
{
    // The widest texts expected of each label; the hex ones use D as a wide digit, since the
    // letters matter in a proportional font.
    const std::pair<const char*, QString> widest[] = {{WorkshopWindow::HexLabel, "HeX: 0xDDDDDDDD"},
                                                      {WorkshopWindow::DollarLabel, "HeX: $DDDDDDDD"},
                                                      {WorkshopWindow::NumberLabel, "Number: 16777215"},
                                                      {WorkshopWindow::RgbLabel, "RGB: 255,255,255"}};
    const int column = workshop()->width() - 440;
    // The bound text hides the member function text() inside the loop.
    for (const auto& [name, text] : widest) {
        const QFont font = workshop()->findChild<QLabel*>(name)->font();
        // Whatever font a label has, its widest text has to fit the column.
        QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= column, name);
        // A label may leave the window's font only where that font is too wide; where it fits, the
        // label has to have exactly that one.
        if (QFontMetrics(workshop()->font()).horizontalAdvance(text) <= column)
            QCOMPARE(font, workshop()->font());
    }
}

// An empty event list stands for an accepted picture. The limit is inclusive: 256 passes, 257 does
// not. A picture too large both ways gets one message of its own, not the two others.
void TestWorkshop::openImageRefusesPicturesOver256_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("exactly 256") << QSize(256, 256) << QStringList{};
    QTest::newRow("too wide") << QSize(257, 10)
                              << QStringList{"error: Images width is too big. Width must be maximum 256."};
    QTest::newRow("too high") << QSize(10, 257)
                              << QStringList{"error: Images height is too big. Height must be maximum 256."};
    QTest::newRow("both") << QSize(300, 300)
                          << QStringList{"error: The image is too big. Image must be maximum 256 x 256."};
}

void TestWorkshop::openImageRefusesPicturesOver256()
{
    QFETCH(QSize, size);
    QFETCH(QStringList, events);
    openOverlay(filled(size.width(), size.height(), Red));
    QCOMPARE(m_fx->events(), events);
    // A refused picture leaves the overlay as it was before, here empty with width 0.
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), events.isEmpty() ? 256 : 0);
    // The dialog starts empty again next time (the fake checks it).
    openOverlay(filled(4, 4, Red));
    // A refusal does not block the next try: a picture of fitting size still loads after it.
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), 4);
}

// The overlay's top left corner goes to the pressed pixel. Of 20 x 20 pixels placed at 250, 250
// only columns and rows 250 to 255 fit, so a 6 x 6 corner stays and the picture keeps its size.
void TestWorkshop::overlayNearTheCornerIsClipped()
{
    openOverlay(filled(20, 20, Red));
    mouse(QEvent::MouseButtonPress, {250, 250}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    const TBitmap& shown = preview()->overlayPreview().picture();
    QCOMPARE(shown.Width(), 256);
    QCOMPARE(shown.Pixels(250, 250), Red);
    QCOMPARE(shown.Pixels(255, 255), Red);
    // One column left of the press, so the overlay was cut off and not shifted inwards to fit.
    QCOMPARE(shown.Pixels(249, 255), RGB(0, 0, 0));
    QVERIFY(m_fx->events().isEmpty());
}

// The Preview shows the overlay as pending; a further press in the Workshop keeps the one before
// and adds another. Only the Preview's OK puts them into the Workshop's picture, and only the
// Workshop's OK puts that into the skin.
void TestWorkshop::twoClicksThenOkPutTwoOverlaysIn()
{
    openOverlay(filled(5, 5, Red));
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    // Going back first matters for the test too: the next activeIs(preview()) would otherwise be
    // met by the first activation.
    workshop()->activateWindow();
    QVERIFY(activeIs(workshop()));
    mouse(QEvent::MouseButtonPress, {100, 40}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    click(preview(), PreviewDialog::OkButton);
    QVERIFY(!preview()->isVisible());
    // A 5 x 5 overlay pressed at 10, 10 covers 10 to 14, so 14 is red and 15 still black; the one
    // at 100, 40 ends at 104, 44.
    const TBitmap& result = workshop()->workshop().picture();
    QCOMPARE(result.Pixels(14, 14), Red);
    QCOMPARE(result.Pixels(104, 44), Red);
    QCOMPARE(result.Pixels(15, 15), RGB(0, 0, 0));
    // OK in the Workshop hands it to the skin.
    click(workshop(), WorkshopWindow::OkButton);
    QCOMPARE(m_fx->form().editor().skin().Pixels(104, 44), Red);
}

// The second box matters only to Hex: Numbers lists with no style chosen, while Hex without one
// lists nothing. An empty entry list here means that Enumerate does nothing at all.
void TestWorkshop::enumerateListsEveryPixel_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("entries");
    // Red (0,0), green (0,1), blue (1,0), white (1,1): column by column.
    QTest::newRow("Hex, Microsoft") << 0 << 0 << QStringList{"0x000000FF", "0x0000FF00", "0x00FF0000", "0x00FFFFFF"};
    // The number has blue in its high byte, so blue is 0x00FF0000 or 255 * 65536 = 16711680. HTML
    // turns the order round and writes the same blue as #0000FF.
    QTest::newRow("Hex, Borland") << 0 << 1 << QStringList{"$000000FF", "$0000FF00", "$00FF0000", "$00FFFFFF"};
    QTest::newRow("Numbers") << 1 << -1 << QStringList{"255", "65280", "16711680", "16777215"};
    QTest::newRow("HTML") << 2 << 1 << QStringList{"#FF0000", "#00FF00", "#0000FF", "#FFFFFF"};
    QTest::newRow("RGB") << 3 << 0 << QStringList{"255, 0, 0", "0, 255, 0", "0, 0, 255", "255, 255, 255"};
    // Each colour once, equal counts by value: here the same order.
    QTest::newRow("Distinct") << 4 << -1
                              << QStringList{"#FF0000  1 px", "#00FF00  1 px", "#0000FF  1 px", "#FFFFFF  1 px"};
    QTest::newRow("Hex, no style") << 0 << -1 << QStringList{};
    QTest::newRow("nothing chosen") << -1 << 0 << QStringList{};
}

void TestWorkshop::enumerateListsEveryPixel()
{
    QFETCH(int, notation);
    QFETCH(int, style);
    QFETCH(QStringList, entries);
    TBitmap picture(2, 2, PixelFormat::Bit24);
    picture.SetPixels(0, 0, Red);
    picture.SetPixels(0, 1, RGB(0, 255, 0));
    picture.SetPixels(1, 0, RGB(0, 0, 255));
    picture.SetPixels(1, 1, RGB(255, 255, 255));
    workshop()->workshop().setPicture(picture);
    workshop()->findChild<QComboBox*>(WorkshopWindow::NotationBox)->setCurrentIndex(notation);
    workshop()->findChild<QComboBox*>(WorkshopWindow::HexStyleBox)->setCurrentIndex(style);
    // A known caption, so the rows that list nothing can show that Enumerate left it alone.
    workshop()->setWindowTitle(QStringLiteral("Workshop [1 - 1]"));
    click(workshop(), WorkshopWindow::EnumerateButton);

    QAbstractItemModel* model = workshop()->findChild<QListView*>(WorkshopWindow::ColorListBox)->model();
    QStringList listed;
    for (int row = 0; row < model->rowCount(); ++row)
        listed << model->index(row, 0).data().toString();
    QCOMPARE(listed, entries);
    // The picture has four pixels and four colours, so this does not tell which of them is
    // counted; the Distinct case does.
    QCOMPARE(workshop()->windowTitle(),
             entries.isEmpty() ? QStringLiteral("Workshop [1 - 1]") : QStringLiteral("Tintavel [DEMO] - 4 Colors"));
    // Each entry's swatch and its colour for a double-click.
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::white};
    // The colours stand in the order of the entries. Where nothing is listed there are no rows and
    // the loop checks nothing.
    for (int row = 0; row < model->rowCount(); ++row)
        QCOMPARE(model->index(row, 0).data(Qt::DecorationRole).value<QColor>(), colours[row]);
}

// Distinct sorts by count, the most frequent colour first: 65,536 pixels less 3 red and 1 blue
// leave 65,532 black. The caption counts the colours, not the pixels.
void TestWorkshop::distinctListsEachColourOnceAndCountsThemInTheCaption()
{
    // Other cases choose Distinct by its index, 4, so its place in the box matters as well as its
    // name.
    QCOMPARE(workshop()->findChild<QComboBox*>(WorkshopWindow::NotationBox)->count(), 5);
    QCOMPARE(workshop()->findChild<QComboBox*>(WorkshopWindow::NotationBox)->itemText(4), QStringLiteral("Distinct"));
    TBitmap picture = filled(256, 256, RGB(0, 0, 0));
    for (const auto& [x, y] : {std::pair{0, 0}, {255, 255}, {7, 9}})
        picture.SetPixels(x, y, Red);
    picture.SetPixels(100, 3, RGB(0, 0, 255));
    workshop()->workshop().setPicture(picture);
    QAbstractItemModel* model = enumerate(4, -1)->model();
    QStringList listed;
    for (int row = 0; row < model->rowCount(); ++row)
        listed << model->index(row, 0).data().toString();
    QCOMPARE(listed, (QStringList{"#000000  65,532 px", "#FF0000  3 px", "#0000FF  1 px"}));
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Tintavel [DEMO] - 3 Colors"));
}

void TestWorkshop::everyEntryShowsASwatchOfItsColour()
{
    // Colours that neither the list's background, its selection nor its
    // text's edges give.
    const QList<QColor> colours{QColor(200, 40, 90), QColor(20, 160, 60), QColor(70, 90, 210)};
    TBitmap picture(3, 1, PixelFormat::Bit24);
    for (int x = 0; x < 3; ++x)
        picture.SetPixels(x, 0, RGB(colours[x].red(), colours[x].green(), colours[x].blue()));
    workshop()->workshop().setPicture(picture);
    // HTML (2) lists pixel by pixel and Distinct (4) by colour, so both ways of filling the list
    // are drawn.
    for (const int notation : {2, 4}) {
        QListView* view = enumerate(notation, 0);
        const QImage shown = view->viewport()->grab().toImage();
        for (int row = 0; row < 3; ++row) {
            const QModelIndex entry = view->model()->index(row, 0);
            const QColor colour = entry.data(Qt::DecorationRole).value<QColor>();
            // Looked up instead of compared by row, since the order differs: with equal counts
            // Distinct goes by value, where blue weighs most, so 20,160,60 comes before 200,40,90.
            QVERIFY(colours.contains(colour));
            // In viewport coordinates, the same as those of the grabbed image.
            const QRect place = view->visualRect(entry);
            // Counts exact matches only, so blended pixels at the edges of the text do not add up
            // to a swatch.
            int found = 0;
            for (int y = place.top(); y <= place.bottom(); ++y)
                for (int x = place.left(); x <= place.right(); ++x)
                    found += QColor(shown.pixel(x, y)) == colour;
            // A square of at least 4 x 4 pixels beside the text.
            QVERIFY2(found >= 16, qPrintable(QStringLiteral("row %1 of notation %2").arg(row).arg(notation)));
        }
    }
}

// The same row can mean another colour: row 0 is blue where pixels are listed one by one, but red
// in Distinct, where red's two pixels put it first.
void TestWorkshop::anEntryPicksTheColourToReplace_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<int>("row");
    QTest::addColumn<TColor>("colour");
    QTest::addColumn<bool>("byKeyboard"); // the entry made current and Enter pressed, or a double-click
    // Blue, red, red: listed pixel by pixel in that order, and as red (two
    // pixels), then blue.
    const TColor blue = RGB(0, 0, 255);
    QTest::newRow("Hex") << 0 << 0 << blue << false;
    QTest::newRow("Numbers") << 1 << 1 << Red << false;
    QTest::newRow("HTML") << 2 << 2 << Red << false;
    QTest::newRow("RGB") << 3 << 0 << blue << false;
    QTest::newRow("Distinct, first") << 4 << 0 << Red << false;
    QTest::newRow("Distinct, second") << 4 << 1 << blue << false;
    QTest::newRow("Numbers, Enter") << 1 << 1 << Red << true;
    QTest::newRow("Distinct, second, Enter") << 4 << 1 << blue << true;
}

// Picking an entry has no visible result of its own. It shows in the colour that the next Replace
// Colors starts its first dialog with.
void TestWorkshop::anEntryPicksTheColourToReplace()
{
    QFETCH(int, notation);
    QFETCH(int, row);
    QFETCH(TColor, colour);
    QFETCH(bool, byKeyboard);
    TBitmap picture = filled(3, 1, Red);
    picture.SetPixels(0, 0, RGB(0, 0, 255));
    workshop()->workshop().setPicture(picture);
    QListView* view = enumerate(notation, 0);
    if (byKeyboard) {
        view->setFocus();
        // Home makes row 0 current whatever was current before, so row presses of Down end on the
        // wanted entry.
        QTest::keyClick(view, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);
    } else {
        // As the platform delivers it: a click, then the second press as a
        // double-click, and its release.
        const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    // Picking only sets the colour; the picture must not change by it.
    QVERIFY(workshop()->workshop().picture() == picture);

    // The check is the start colour given here. Cancelling this dialog ends the replacement, so no
    // second one is queued.
    m_fx->prompts.expectColor("Colour to replace", colour, std::nullopt);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
}

void TestWorkshop::replaceColorsNeedsBothDialogsAndAnOpenPreviewFollows()
{
    TBitmap picture = filled(256, 256, RGB(0, 0, 0));
    picture.SetPixels(2, 3, Red);
    workshop()->workshop().setPicture(picture);
    // The press puts a red 5 x 5 overlay at 100, 100 into the Preview as pending, so that the
    // replacement happens with a Preview open.
    openOverlay(filled(5, 5, Red));
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    workshop()->activateWindow();
    QVERIFY(activeIs(workshop()));

    // Red chosen, the second dialog cancelled: nothing changes.
    m_fx->prompts.expectColor("Colour to replace", 0, Red);
    m_fx->prompts.expectColor("Replace with", 0, std::nullopt);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    QVERIFY(workshop()->workshop().picture() == picture);

    // Both confirmed: every black pixel turns blue, in the Workshop and in
    // the open Preview, which drops its pending overlay and shows the one
    // at the last press on the new picture.
    const TColor blue = RGB(0, 0, 255);
    // The first dialog starts with Red: that choice was kept although the second dialog was
    // cancelled. The second starts with 0 again, since its own choice was not confirmed.
    m_fx->prompts.expectColor("Colour to replace", Red, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, blue);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    // Looked up four times: in the Workshop's picture, in its label, in the Preview's picture and
    // in the Preview's label, as each could lag behind the others.
    QCOMPARE(workshop()->workshop().picture().Pixels(200, 200), blue);
    QCOMPARE(QColor(workshop()->findChild<QLabel*>(PictureName)->pixmap().toImage().pixel(200, 200)), QColor(Qt::blue));
    QCOMPARE(preview()->overlayPreview().picture().Pixels(200, 200), blue);
    // Inside the overlay, which covers 100 to 104. It was laid over the new picture, so its red
    // lies on blue.
    QCOMPARE(preview()->overlayPreview().picture().Pixels(102, 102), Red);
    QCOMPARE(QColor(preview()->findChild<QLabel*>(PictureName)->pixmap().toImage().pixel(200, 200)), QColor(Qt::blue));
    // Its OK hands back exactly that.
    click(preview(), PreviewDialog::OkButton);
    QCOMPARE(workshop()->workshop().picture().Pixels(200, 200), blue);
    QCOMPARE(workshop()->workshop().picture().Pixels(102, 102), Red);
}

void TestWorkshop::valueTextsCanBeSelectedWithTheMouseAndCopied()
{
    TBitmap picture(256, 256, PixelFormat::Bit24);
    picture.SetPixels(12, 200, RGB(255, 128, 0));
    workshop()->workshop().setPicture(picture);
    mouse(QEvent::MouseMove, {12, 200}, Qt::NoButton);
    for (const char* name : {WorkshopWindow::HexLabel, WorkshopWindow::NumberLabel, WorkshopWindow::RgbLabel,
                             WorkshopWindow::DollarLabel}) {
        auto* label = workshop()->findChild<QLabel*>(name);
        const int middle = label->height() / 2;
        // Dragging from the left edge to the last column at half height selects the whole text.
        mouseOn(label, QEvent::MouseButtonPress, QPoint(0, middle), Qt::LeftButton);
        mouseOn(label, QEvent::MouseMove, QPoint(label->width() - 1, middle), Qt::LeftButton);
        mouseOn(label, QEvent::MouseButtonRelease, QPoint(label->width() - 1, middle), Qt::NoButton);
        QCOMPARE(label->selectedText(), label->text());
        QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
        // The four texts all differ, so a copy that did not happen would leave the text of the
        // label before and fail.
        QCOMPARE(QGuiApplication::clipboard()->text(), label->text());
        // Not reached by Tab: the window's keys stay as they were.
        QVERIFY2(!(label->focusPolicy() & Qt::TabFocus), name);
    }
    // The moves went over the labels and not the picture, so the inspector's values must still be
    // those of the pixel.
    QCOMPARE(text(WorkshopWindow::HexLabel), QStringLiteral("HeX: 0x000080FF"));
}

// Every address has to be a local file and the source has to allow copying; one web address among
// files is enough to refuse the drag. Only the addresses are judged here, as these files are not
// created by the case.
void TestWorkshop::dragOverThePictureTakesLocalFilesAsACopy_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<int>("actions");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("taken");
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/a.bmp"));
    const QUrl other = QUrl::fromLocalFile(QStringLiteral("/tmp/b.bmp"));
    const QUrl web(QStringLiteral("https://example.org/a.bmp"));
    // Kept as int, and the flags below are cast to it, because QtTest wants a row's values to have
    // exactly the type of their column.
    const int copy = Qt::CopyAction, copyOrMove = Qt::CopyAction | Qt::MoveAction;
    // Several files are taken, so the drop can say why it opens none.
    QTest::newRow("one file") << QList<QUrl>{file} << copy << int(Qt::NoModifier) << true;
    QTest::newRow("two files") << QList<QUrl>{file, other} << copy << int(Qt::NoModifier) << true;
    // A move the source proposes (Shift) is taken as a copy: the file stays.
    QTest::newRow("move proposed") << QList<QUrl>{file} << copyOrMove << int(Qt::ShiftModifier) << true;
    QTest::newRow("move only") << QList<QUrl>{file} << int(Qt::MoveAction) << int(Qt::NoModifier) << false;
    QTest::newRow("web address") << QList<QUrl>{web} << copy << int(Qt::NoModifier) << false;
    QTest::newRow("file and web address") << QList<QUrl>{file, web} << copy << int(Qt::NoModifier) << false;
    QTest::newRow("no address") << QList<QUrl>{} << copy << int(Qt::NoModifier) << false;
}

void TestWorkshop::dragOverThePictureTakesLocalFilesAsACopy()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(int, actions);
    QFETCH(int, modifiers);
    QFETCH(bool, taken);
    QMimeData data;
    data.setUrls(urls);
    // Gives the data a plain text too, so the row without addresses shows that a text with a
    // file's name is not enough.
    data.setText(QStringLiteral("a.bmp"));
    QCOMPARE(dragOver(data, Qt::DropActions(actions), Qt::KeyboardModifiers(modifiers)),
             taken ? Qt::CopyAction : Qt::IgnoreAction);
    // Ends the drag. Until a drop nothing is opened, so even two files report no error yet.
    QDragLeaveEvent leave;
    QApplication::sendEvent(picture(), &leave);
    QVERIFY(m_fx->events().isEmpty());
}

// What is wrong with a file shows only at the drop. notes.bmp has the right ending but holds text,
// and a refused drop leaves the 3 pixel wide overlay that was there.
void TestWorkshop::dropOnThePictureOpensOneImageAsTheOverlay_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("overlayWidth"); // 3: the overlay there was
    QTest::newRow("a BMP") << QStringList{"drop.bmp"} << QStringList{} << 5;
    QTest::newRow("not a BMP") << QStringList{"notes.bmp"} << QStringList{"error: Bitmap image is not valid."} << 3;
    QTest::newRow("too big") << QStringList{"wide.bmp"}
                             << QStringList{"error: Images width is too big. Width must be maximum 256."} << 3;
    QTest::newRow("two files") << QStringList{"drop.bmp", "wide.bmp"}
                               << QStringList{"error: Drop one picture at a time."} << 3;
}

void TestWorkshop::dropOnThePictureOpensOneImageAsTheOverlay()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, events);
    QFETCH(int, overlayWidth);
    // All files are written for every row; the row decides which of them are dropped.
    filled(5, 5, Red).SaveToFile(m_fx->file("drop.bmp"));
    filled(257, 2, Red).SaveToFile(m_fx->file("wide.bmp"));
    QFile notes(QString::fromStdString(m_fx->file("notes.bmp")));
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    // Closed before the drop, so that the text is in the file when the program reads it.
    notes.close();
    // Its width differs from the 5 of drop.bmp, so the width alone tells whether the old overlay
    // stayed or a new one came.
    workshop()->workshop().OverlayBitmap = filled(3, 3, Red);
    const TBitmap before = workshop()->workshop().picture();

    QMimeData data;
    QList<QUrl> urls;
    for (const QString& name : files)
        urls << QUrl::fromLocalFile(QString::fromStdString(m_fx->file(name.toLatin1().constData())));
    data.setUrls(urls);
    // The drag is taken in every row, also for files that the drop then refuses.
    QCOMPARE(dragOver(data, Qt::CopyAction, Qt::NoModifier), Qt::CopyAction);
    QDropEvent drop(DropPoint, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picture(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    // Opened once the drop is over, so no error box holds the drag's source.
    QVERIFY(m_fx->events().isEmpty());
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), 3);
    // The file is opened from the event loop, so errors and the new overlay can be looked for only
    // after this.
    QCoreApplication::processEvents();

    QCOMPARE(m_fx->events(), events);
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), overlayWidth);
    QVERIFY(workshop()->workshop().picture() == before);
    // A press now places what the overlay is, as after Open Image.
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    // The overlay starts at 100: with width 5 it ends at 104 and 105 is black, with width 3 it
    // ends at 102 and 103 is black.
    QCOMPARE(preview()->overlayPreview().picture().Pixels(100 + overlayWidth - 1, 100), Red);
    QCOMPARE(preview()->overlayPreview().picture().Pixels(100 + overlayWidth, 100), RGB(0, 0, 0));
}

void TestWorkshop::anotherDocumentGivesTheWorkshopAFreshStart_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("Workshop closed meanwhile") << true;
    QTest::newRow("Workshop left open") << false;
}

// Opening another skin drops what the Workshop held of the old one: picture, list, caption and the
// picked colour. The change made first is what causes the question about applying it, whether the
// Workshop is open or closed.
void TestWorkshop::anotherDocumentGivesTheWorkshopAFreshStart()
{
    // Changes of its own, its list and a colour picked from it, then another
    // skin opened in the main window.
    QFETCH(bool, closed);
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, Red);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    QListView* list = enumerate(4, -1);
    QCOMPARE(list->model()->rowCount(), 1);
    // Emitted by hand in place of a double-click; it picks Red, the only colour left, as the one
    // to replace.
    emit list->activated(list->model()->index(0, 0));
    if (closed) {
        // Cancel only closes the window. Its changes stay pending, so the question below is
        // expected in this row too.
        click(workshop(), WorkshopWindow::CancelButton);
        m_fx->form().activateWindow();
        QVERIFY(activeIs(&m_fx->form()));
    }
    const TBitmap other = filled(256, 256, RGB(0, 0, 200));
    other.SaveToFile(m_fx->file("other.bmp"));
    // Answers count from 0, so 1 is Discard. The question comes before the file dialog, hence this
    // order.
    m_fx->prompts.expectQuestion("Apply the Workshop's changes to Untitled.bmp? / Apply / Discard / [Cancel]", 1);
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("other.bmp"));
    m_fx->action("OpenSkin1")->trigger();
    if (closed) {
        m_fx->action("Workshop1")->trigger();
        QVERIFY(activeIs(workshop()));
    }

    // The Workshop shows the new skin, with nothing of the old one.
    QVERIFY(workshop()->workshop().picture() == other);
    QCOMPARE(workshop()->findChild<QLabel*>(PictureName)->pixmap().toImage().pixelColor(9, 9), QColor(0, 0, 200));
    QCOMPARE(list->model()->rowCount(), 0);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop"));
    // Starts with 0 again and not with the Red picked earlier. Cancelled, so the picture stays as
    // it is for the OK below.
    m_fx->prompts.expectColor("Colour to replace", 0, std::nullopt);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    // OK hands back that picture: the new skin stays as it was opened.
    click(workshop(), WorkshopWindow::OkButton);
    QVERIFY(m_fx->form().editor().skin() == other);
    QVERIFY(!m_fx->form().editor().modified());
}

// Unlike Open Skin, Undo and Redo across documents leave the Workshop's pending changes alone. The
// changes then belong to whichever skin is shown when they are applied.
void TestWorkshop::anUndoToAnotherDocumentKeepsTheWorkshopsChanges()
{
    // Changes of its own on a skin opened after the new one; Undo and Redo
    // in the main window go back across the Open Skin and forth again, with
    // the Workshop open, and ask nothing.
    const TBitmap other = filled(256, 256, RGB(0, 0, 200));
    other.SaveToFile(m_fx->file("other.bmp"));
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("other.bmp"));
    m_fx->action("OpenSkin1")->trigger();
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 200));
    m_fx->prompts.expectColor("Replace with", 0, Red);
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    const TBitmap changed = workshop()->workshop().picture();
    // Ends with an Undo, so the new skin is the one shown and the question below names
    // Untitled.bmp. No question is queued for these steps, as none may come.
    for (const char* step : {"Undo1", "Redo1", "Undo1"}) {
        m_fx->action(step)->trigger();
        QVERIFY(workshop()->workshop().picture() == changed);
    }
    // Asked about still, on the skin now shown.
    m_fx->prompts.expectQuestion("Apply the Workshop's changes to Untitled.bmp? / Apply / Discard / [Cancel]", 2);
    // Answer 2 is Cancel, so the program must not end and the case can go on with the Workshop.
    m_fx->action("Exit1")->trigger();
    QVERIFY(!m_fx->events().contains("end"));
    // OK hands them to that skin.
    click(workshop(), WorkshopWindow::OkButton);
    QVERIFY(m_fx->form().editor().skin() == changed);
}

// Saving from the Workshop changes no pixel of the skin, but the file that the skin came from no
// longer holds it. The skin therefore has to count as modified, or its red picture could be lost
// without a question.
void TestWorkshop::aSaveOverTheSkinsFileLeavesTheSkinModified()
{
    filled(256, 256, Red).SaveToFile(m_fx->file("a.bmp"));
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("a.bmp"));
    m_fx->action("OpenSkin1")->trigger();
    m_fx->action("Workshop1")->trigger();
    QVERIFY(activeIs(workshop()));
    // The state before the save, so that the change seen below comes from the save.
    QVERIFY(!m_fx->form().editor().modified());
    m_fx->prompts.expectColor("Colour to replace", 0, Red);
    m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 200));
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    m_fx->prompts.expectFile(FileDialog::Save, "", "", m_fx->file("a.bmp"));
    // Answer 0 is Yes, though No is the default.
    m_fx->prompts.expectQuestion("a.bmp already exists.\nDo you want to replace it? / Yes / [No]", 0);
    click(workshop(), WorkshopWindow::SaveButton);
    // a.bmp holds the Workshop's picture now, not the red skin.
    QVERIFY(m_fx->form().editor().modified());
    QVERIFY(m_fx->form().windowTitle().contains(QLatin1Char('*')));
}

// In each row the skin changes behind a Workshop with a Preview open. The drop row never activates
// another window, so the Workshop cannot count on being activated to notice the change.
void TestWorkshop::okKeepsWhatWasDoneToTheSkinMeanwhile_data()
{
    // How the skin changes while the Workshop holds no changes of its own,
    // and which window the user turns to next.
    QTest::addColumn<bool>("workshopClosed");
    QTest::addColumn<bool>("byDrop");
    QTest::newRow("Negative, then the Preview's OK") << false << false;
    QTest::newRow("Workshop closed, Negative, then the Preview's OK") << true << false;
    QTest::newRow("a drop on the main window, the Workshop still active") << false << true;
}

// A Workshop without changes of its own has to follow the skin. If it kept its old copy, its OK
// would put black pixels back over the white or blue ones made meanwhile.
void TestWorkshop::okKeepsWhatWasDoneToTheSkinMeanwhile()
{
    QFETCH(bool, workshopClosed);
    QFETCH(bool, byDrop);
    openOverlay(filled(5, 5, Red));
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    const TColor white = RGB(255, 255, 255), blue = RGB(0, 0, 255);
    // Lies outside the overlay at 10 to 14, so only the change to the skin can colour it.
    Pixel changed{200, 200};
    if (byDrop) {
        // A drop leaves the active window as it was.
        workshop()->activateWindow();
        QVERIFY(activeIs(workshop()));
        filled(38, 33, blue).SaveToFile(m_fx->file("hand.bmp"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_fx->file("hand.bmp")))});
        auto* skinPicture = m_fx->form().findChild<QWidget*>(MainWindow::SkinPicture);
        QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(skinPicture, &enter);
        QDropEvent dropped(QPointF(60, 60), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(skinPicture, &dropped);
        // Runs what the drop may have left to the event loop before the skin is read.
        QCoreApplication::processEvents();
        changed = {56, 51};
        // Makes sure that the drop did change the skin; without this the last check could fail for
        // the wrong reason.
        QCOMPARE(m_fx->form().editor().skin().Pixels(changed.x, changed.y), blue);
        QVERIFY(activeIs(workshop()));
    } else {
        if (workshopClosed)
            click(workshop(), WorkshopWindow::CancelButton);
        m_fx->form().activateWindow();
        QVERIFY(activeIs(&m_fx->form()));
        // The new skin is black, so its negative is white all over.
        m_fx->action("Negative1")->trigger();
        // The Preview shows the skin as it is now, and its OK hands that on.
        preview()->activateWindow();
        QVERIFY(activeIs(preview()));
        QCOMPARE(preview()->overlayPreview().picture().Pixels(changed.x, changed.y), white);
        click(preview(), PreviewDialog::OkButton);
        // A closed Workshop is opened again from the menu, an open one only activated; both have
        // to end with the present skin.
        if (workshopClosed)
            m_fx->action("Workshop1")->trigger();
        else
            workshop()->activateWindow();
        QVERIFY(activeIs(workshop()));
    }
    click(workshop(), WorkshopWindow::OkButton);
    QCOMPARE(m_fx->form().editor().skin().Pixels(changed.x, changed.y), byDrop ? blue : white);
}

// The skin goes from black to white while the Workshop holds blue. After its Undo the Workshop
// shows the old black, which is no change of its own, so OK must not put it over the white.
void TestWorkshop::okAfterItsOwnChangesWereUndoneKeepsTheSkin()
{
    // A change of the Workshop's own keeps its copy while the skin changes;
    // its own Undo then leaves it with the old copy and nothing to hand back.
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 255));
    click(workshop(), WorkshopWindow::ReplaceColorsButton);
    m_fx->form().activateWindow();
    QVERIFY(activeIs(&m_fx->form()));
    m_fx->action("Negative1")->trigger();
    workshop()->activateWindow();
    QVERIFY(activeIs(workshop()));
    QTest::keyClick(workshop(), Qt::Key_Z, Qt::ControlModifier);
    // Black shows that the Workshop still has its old copy here, which is the state the OK has to
    // cope with.
    QCOMPARE(workshop()->workshop().picture().Pixels(5, 5), TColor{0});
    click(workshop(), WorkshopWindow::OkButton);
    QCOMPARE(m_fx->form().editor().skin().Pixels(5, 5), RGB(255, 255, 255));
    // The last step to undo still is the Negative, so OK added none of its own to the skin's
    // history.
    QCOMPARE(m_fx->action("Undo1")->text(), QStringLiteral("&Undo Negative"));
}

// Makes the main() that creates the QApplication and runs the slots. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
