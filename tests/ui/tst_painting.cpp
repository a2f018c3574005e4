// Painting on the main window's picture: the tool box, the tools by their
// keys, entries and buttons, strokes at 1x and 8x with both buttons, Escape,
// the colours and the brush. The rules themselves are the core's (tested in
// tests/skin/painting_test.cpp); these check that the window calls them.
#include "controls/skin_view.h"
#include "controls/tool_box.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/hue_saturation_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/workshop_window.h"
#include "program_test.h"
#include "test_pictures.h"
#include "ui/qt_bridge.h"

#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

#include <functional>

using namespace orvanta;
using orvanta::testing::ctrlWheel;
using orvanta::testing::ProgramTest;

namespace {

constexpr TColor White = RGB(255, 255, 255);
constexpr TColor Red = RGB(255, 0, 0);

} // namespace

class TestPainting : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startProgram(StartWith::NewSkin)); }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void theToolBoxIsHiddenAtFirstAndAToolShowsIt();
    void everyToolIsReachedByItsKeyItsEntryAndItsButton();
    void aStrokeJoinsThePointersPositions_data();
    void aStrokeJoinsThePointersPositions();
    void theEndOfAStrokeKeepsThePictureItsMovesDrew_data();
    void theEndOfAStrokeKeepsThePictureItsMovesDrew();
    void theRightButtonPaintsTheSecondColourAndOpensNoMenu();
    void escapeTakesTheStrokeBack();
    void aToolOrViewKeyInTheMiddleOfAStrokeLeavesTheStrokeAlone();
    void aKeyThatOpensAWindowInTheMiddleOfAStrokeEndsIt();
    void aPictureMovedInTheMiddleOfAStrokeJoinsNothingAcrossIt();
    void aQuestionInTheMiddleOfAStrokeLosesNoStroke_data();
    void aQuestionInTheMiddleOfAStrokeLosesNoStroke();
    void theMenuKeysWaitForTheStrokeToEnd();
    void aToolKeyGivesWayToTheMenuBarsLetter();
    void linesRectanglesAndFillsAreOneStepEach();
    void aStrokeStaysInsideItsRegionUnlessAsked();
    void coloursArePickedChosenSwappedAndRemembered();
    void onlyAColourThatPaintedBecomesRecent();
    void theBrushGrowsAndShrinks();
    void aFullPaletteIsToldOnce();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    SkinView* picture() { return m_fx->form().findChild<SkinView*>(MainWindow::SkinPicture); }
    ToolBox* toolBox() { return m_fx->form().findChild<ToolBox*>(ToolBox::ObjectName); }
    const TBitmap& skin() { return m_fx->form().editor().skin(); }
    // A mouse event at the middle of a skin pixel.
    void mouse(QEvent::Type type, QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        const int zoom = picture()->zoom();
        const QPoint at(pixel.x() * zoom + zoom / 2, pixel.y() * zoom + zoom / 2);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, picture()->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                          keys);
        QApplication::sendEvent(picture(), &event);
    }
    // A stroke from the first pixel through the others, then released.
    void stroke(std::initializer_list<QPoint> pixels, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        mouse(QEvent::MouseButtonPress, *pixels.begin(), button, keys);
        for (QPoint p : pixels)
            mouse(QEvent::MouseMove, p, button, keys);
        mouse(QEvent::MouseButtonRelease, *(pixels.end() - 1), button, keys);
    }
    std::size_t count(TColor colour)
    {
        std::size_t n = 0;
        for (TColor c : test::colorsOf(skin()))
            n += c == colour;
        return n;
    }
};

void TestPainting::theToolBoxIsHiddenAtFirstAndAToolShowsIt()
{
    QVERIFY(!toolBox()->isVisible());
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(366, 308));
    QVERIFY(act("PointerTool1")->isChecked());
    QVERIFY(!act("ShowToolBox1")->isChecked());

    act("PencilTool1")->trigger();
    QVERIFY(toolBox()->isVisible());
    QVERIFY(act("ShowToolBox1")->isChecked());
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(366 + ToolBox::Width, 308));
    QCOMPARE(m_fx->program->config.value("view/toolBox").toBool(), true);

    act("ShowToolBox1")->trigger(); // Ctrl+T hides it again
    QVERIFY(!toolBox()->isVisible());
    QCOMPARE(m_fx->form().centralWidget()->size(), QSize(366, 308));
    QCOMPARE(act("ShowToolBox1")->shortcut(), QKeySequence("Ctrl+T"));
    // Colours changed meanwhile are on its swatches when it comes back.
    act("SwapColours1")->trigger();
    act("ShowToolBox1")->trigger();
    for (auto [swatch, colour] : {std::pair{ToolBox::PrimarySwatch, Qt::white}, {ToolBox::SecondarySwatch, Qt::black}})
        QCOMPARE(toolBox()->findChild<QToolButton*>(swatch)->grab().toImage().pixelColor(7, 7), QColor(colour));
}

void TestPainting::everyToolIsReachedByItsKeyItsEntryAndItsButton()
{
    const struct {
        const char* action;
        const char* key;
        const char* tip;
    } tools[] = {
        {"PointerTool1", "V", "Pointer (V)"}, {"PencilTool1", "B", "Pencil (B)"},
        {"LineTool1", "L", "Line (L)"},       {"RectangleTool1", "U", "Rectangle (U)"},
        {"FillTool1", "G", "Fill (G)"},       {"PickerTool1", "I", "Colour Picker (I)"},
    };
    QMenu* menu = m_fx->form().findChild<QAction*>(MainWindow::ToolsMenu)->menu();
    for (const auto& tool : tools) {
        QAction* entry = act(tool.action);
        QCOMPARE(entry->shortcut(), QKeySequence(QString::fromLatin1(tool.key)));
        QVERIFY2(menu->actions().contains(entry), tool.action);
        auto* button = toolBox()->findChild<QToolButton*>(QString::fromLatin1(tool.action) + "Button");
        QVERIFY2(button, tool.action);
        QCOMPARE(button->toolTip(), QString::fromLatin1(tool.tip));
        QCOMPARE(button->accessibleName(), QString::fromLatin1(tool.tip).section(" (", 0, 0));
        button->click();
        QVERIFY2(entry->isChecked(), tool.action);
    }
    for (const auto& [name, key] :
         {std::pair{"SwapColours1", "X"}, {"SmallerBrush1", "["}, {"LargerBrush1", "]"}, {"Mirror1", "M"}})
        QCOMPARE(act(name)->shortcut(), QKeySequence(QString::fromLatin1(key)));
}

void TestPainting::aStrokeJoinsThePointersPositions_data()
{
    QTest::addColumn<int>("zoom");
    QTest::newRow("1x") << 1;
    QTest::newRow("8x") << 8;
}

void TestPainting::aStrokeJoinsThePointersPositions()
{
    QFETCH(int, zoom);
    for (int i = 1; i < zoom; ++i)
        act("ZoomIn1")->trigger();
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger(); // white on the black skin
    // In the Pants, from (10, 100) to (40, 110) in one jump: no gap.
    stroke({{10, 100}, {40, 110}});
    QCOMPARE(count(White), std::size_t{31});
    QCOMPARE(skin().Pixels(10, 100), White);
    QCOMPARE(skin().Pixels(40, 110), White);
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
    // The picture shows it too, at its zoom.
    const QImage shown = picture()->scaled();
    QCOMPARE(QColor(shown.pixel(25 * zoom + zoom / 2, 105 * zoom + zoom / 2)), QColor(Qt::white));
    act("Undo1")->trigger();
    QCOMPARE(count(White), std::size_t{0});
}

void TestPainting::theEndOfAStrokeKeepsThePictureItsMovesDrew_data()
{
    QTest::addColumn<QByteArray>("tool");
    QTest::addColumn<int>("zoom");
    QTest::newRow("pencil at 1x") << QByteArray("PencilTool1") << 1;
    QTest::newRow("pencil at 8x") << QByteArray("PencilTool1") << 8;
    QTest::newRow("line at 8x") << QByteArray("LineTool1") << 8;
    QTest::newRow("rectangle at 3x") << QByteArray("RectangleTool1") << 3;
}

void TestPainting::theEndOfAStrokeKeepsThePictureItsMovesDrew()
{
    QFETCH(QByteArray, tool);
    QFETCH(int, zoom);
    for (int i = 1; i < zoom; ++i)
        act("ZoomIn1")->trigger();
    act(tool.constData())->trigger();
    act("SwapColours1")->trigger(); // white on the black skin
    const auto shownAsTheSkin = [this] {
        const QImage& shown = picture()->scaled();
        return shown == toQImage(skin()).scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {60, 140}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {40, 110}, Qt::LeftButton);
    const qint64 drawn = picture()->scaled().cacheKey();
    mouse(QEvent::MouseButtonRelease, {40, 110}, Qt::LeftButton);
    QVERIFY(count(White) > 0);
    // The moves drew the skin's pixels; its end makes no new picture of them.
    QCOMPARE(picture()->scaled().cacheKey(), drawn);
    QVERIFY(shownAsTheSkin());
    // A change the moves did not draw is shown anew.
    act("Undo1")->trigger();
    QCOMPARE(count(White), std::size_t{0});
    QVERIFY(shownAsTheSkin());
}

void TestPainting::theRightButtonPaintsTheSecondColourAndOpensNoMenu()
{
    QSignalSpy menus(picture(), &QWidget::customContextMenuRequested);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 120), picture()->mapToGlobal(QPoint(20, 120)));
    QApplication::sendEvent(picture(), &click);
    QCOMPARE(menus.count(), 1); // the Pointer: the picture's menu
    m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu)->hide();

    act("PencilTool1")->trigger();
    QApplication::sendEvent(picture(), &click);
    QCOMPARE(menus.count(), 1); // no menu from a right click that paints
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(20, 120), picture()->mapToGlobal(QPoint(20, 120)));
    QApplication::sendEvent(picture(), &key);
    QCOMPARE(menus.count(), 2); // a keyboard's menu request still opens it
    m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu)->hide();
    // And so do the keys themselves, wherever the focus is in the window.
    QTest::keyClick(&m_fx->form(), Qt::Key_Menu);
    QCOMPARE(menus.count(), 3);
    m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu)->hide();
    QTest::keyClick(&m_fx->form(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(menus.count(), 4);
    m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu)->hide();

    stroke({{20, 120}}, Qt::RightButton);
    QCOMPARE(skin().Pixels(20, 120), White); // the secondary colour, white at first
}

void TestPainting::escapeTakesTheStrokeBack()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger();
    // The readout names the colour the pixel under the pointer has now.
    const auto readout = [this] {
        const auto* panel = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
        return panel->toolTip().isEmpty() ? panel->text() : panel->toolTip();
    };
    mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
    QCOMPARE(skin().Pixels(20, 100), White);
    QVERIFY2(readout().endsWith("30, 100  #FFFFFF"), qPrintable(readout()));
    QTest::keyClick(&m_fx->form(), Qt::Key_Escape);
    QCOMPARE(count(White), std::size_t{0});
    QVERIFY2(readout().endsWith("30, 100  #000000"), qPrintable(readout()));
    mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
    QCOMPARE(count(White), std::size_t{0});
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));

    // A command in the middle of a stroke takes the stroke back first.
    stroke({{10, 100}, {20, 100}});
    mouse(QEvent::MouseButtonPress, {10, 110}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 110}, Qt::LeftButton);
    act("Undo1")->trigger();
    mouse(QEvent::MouseButtonRelease, {30, 110}, Qt::LeftButton);
    QCOMPARE(count(White), std::size_t{0});
    QCOMPARE(act("Redo1")->text(), QStringLiteral("&Redo Pencil"));

    // A box that took the release (the recovery copy's error, coming up in
    // the middle of a stroke): the stroke ends where it was, and the pointer
    // moving on without a button paints nothing more.
    mouse(QEvent::MouseButtonPress, {10, 140}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {20, 140}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 140}, Qt::NoButton);
    QCOMPARE(count(White), std::size_t{11});
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
    QVERIFY(!m_fx->form().editor().painting());
}

// A tool's, a colour's or the brush's key pressed out of habit while the
// button is held, one that selects regions, or Copy: the stroke goes on as
// it began and is one step at its release; the key applies from the next
// stroke.
void TestPainting::aToolOrViewKeyInTheMiddleOfAStrokeLeavesTheStrokeAlone()
{
    const struct {
        const char* what;
        QKeyCombination key;
        std::function<bool()> applies;
    } keys[] = {
        {"B", Qt::Key_B, [this] { return act("PencilTool1")->isChecked(); }},
        {"G", Qt::Key_G, [this] { return act("FillTool1")->isChecked(); }},
        {"V", Qt::Key_V, [this] { return act("PointerTool1")->isChecked(); }},
        {"X", Qt::Key_X, [this] { return m_fx->program->config.value("paint/primary").toUInt() == 0; }},
        {"Ctrl+A", Qt::CTRL | Qt::Key_A,
         [this] { return m_fx->form().editor().selection() == RegionSelection::all(); }},
        {"Ctrl+Shift+A", Qt::CTRL | Qt::SHIFT | Qt::Key_A,
         [this] { return m_fx->form().editor().selection().empty(); }},
        // Copy takes the skin as the last step left it.
        {"Ctrl+C", Qt::CTRL | Qt::Key_C,
         [this] {
             return QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32) == toQImage(skin());
         }},
        {"]", Qt::Key_BracketRight,
         [this] {
             stroke({{60, 140}});
             const bool square = count(White) == 4; // 2 x 2
             act("Undo1")->trigger();
             act("SmallerBrush1")->trigger();
             return square;
         }},
    };
    for (const auto& k : keys) {
        act("PencilTool1")->trigger();
        if (m_fx->program->config.value("paint/primary").toUInt() != White)
            act("SwapColours1")->trigger(); // white on the black skin
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {20, 100}, Qt::LeftButton);
        QTest::keyClick(&m_fx->form(), k.key.key(), k.key.keyboardModifiers());
        mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
        QVERIFY2(count(White) == 21, k.what);
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
        act("Undo1")->trigger();
        QVERIFY2(k.applies(), k.what);
    }
}

// A key that opens a window or a menu while the button is held: the window
// takes the mouse, so the stroke ends there as at its release, one step, and
// the window starts from the skin with it.
void TestPainting::aKeyThatOpensAWindowInTheMiddleOfAStrokeEndsIt()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger(); // white on the black skin
    QMenu* effects = nullptr;
    for (QAction* menu : m_fx->form().findChild<QMenuBar*>(MainWindow::MenuBar)->actions())
        if (menu->text() == QStringLiteral("&Effects"))
            effects = menu->menu();
    QVERIFY(effects);
    Program& program = *m_fx->program;
    const struct {
        const char* what;
        QKeyCombination key;
        std::function<QWidget*()> window;
    } keys[] = {
        {"F1", QKeyCombination(Qt::Key_F1), [&] { return program.about.made(); }},
        {"Ctrl+,", Qt::CTRL | Qt::Key_Comma, [&] { return program.options.made(); }},
        {"Ctrl+K", Qt::CTRL | Qt::Key_K, [&] { return program.workshop.made(); }},
        {"Ctrl+U", Qt::CTRL | Qt::Key_U, [&] { return program.changeColors.made(); }},
        {"Ctrl+Shift+U", Qt::CTRL | Qt::SHIFT | Qt::Key_U, [&] { return program.hueSaturation.made(); }},
        {"Alt+E", Qt::ALT | Qt::Key_E, [&] { return effects; }},
    };
    for (const auto& k : keys) {
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {20, 100}, Qt::LeftButton);
        QTest::keyClick(&m_fx->form(), k.key.key(), k.key.keyboardModifiers());
        QWidget* window = k.window();
        QVERIFY2(window && window->isVisible(), k.what);
        QVERIFY2(act("Undo1")->text() == QStringLiteral("&Undo Pencil"), k.what);
        // The release the window may have taken paints nothing more.
        mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
        QVERIFY2(count(White) == 11, k.what);
        window->close();
        m_fx->form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_fx->form()));
        act("Undo1")->trigger();
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    }
}

// A zoom while the button is held, by a key or Ctrl+wheel, or the tool box
// shown or hidden beside the picture, puts another skin pixel under the
// pointer that stands still: the stroke goes on from there as one step,
// without a line from where the pointer was before.
void TestPainting::aPictureMovedInTheMiddleOfAStrokeJoinsNothingAcrossIt()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger(); // white on the black skin
    const auto wheel = [this] {
        ctrlWheel(picture(), QPointF(picture()->width() / 2, picture()->height() / 2), 1, Qt::LeftButton);
    };
    const struct {
        const char* what;
        std::function<void()> zoom;
        int zoomAfter;
    } zooms[] = {
        {"Ctrl++", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_Plus, Qt::ControlModifier); }, 2},
        {"Ctrl+-", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_Minus, Qt::ControlModifier); }, 1},
        {"Ctrl+wheel", wheel, 2},
        {"Ctrl+0", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_0, Qt::ControlModifier); }, 1},
        {"Ctrl+T", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_T, Qt::ControlModifier); }, 1},
        {"B, which shows the tool box", [this] { QTest::keyClick(&m_fx->form(), Qt::Key_B); }, 1},
    };
    for (const auto& z : zooms) {
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {20, 100}, Qt::LeftButton);
        z.zoom();
        QVERIFY2(picture()->zoom() == z.zoomAfter, z.what);
        mouse(QEvent::MouseMove, {10, 140}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {20, 140}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {20, 140}, Qt::LeftButton);
        QVERIFY2(count(White) == 22, z.what);
        QVERIFY2(skin().Pixels(15, 120) == 0, z.what);
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
        act("Undo1")->trigger();
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    }
}

void TestPainting::aQuestionInTheMiddleOfAStrokeLosesNoStroke_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("answer");
    for (const char* route : {"Exit1", "NewSkin1", "title bar"}) {
        QTest::addRow("%s, Save", route) << route << 0;
        QTest::addRow("%s, Cancel", route) << route << 2;
    }
}

void TestPainting::aQuestionInTheMiddleOfAStrokeLosesNoStroke()
{
    QFETCH(QString, route);
    QFETCH(int, answer);
    constexpr TColor Black = 0;
    act("Negative1")->trigger(); // all white, unsaved
    act("PencilTool1")->trigger();
    mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
    QCOMPARE(skin().Pixels(20, 100), Black);
    // The stroke is taken back before the question, as any command takes it
    // back, so a save holds the skin without it.
    m_fx->prompts.expectQuestion("Save changes to Untitled.bmp? / [Save] / Discard / Cancel", answer);
    const std::string saved = m_fx->file("saved.bmp");
    if (answer == 0)
        m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", saved);
    if (route == "title bar")
        m_fx->form().close();
    else
        act(qPrintable(route))->trigger();
    if (answer == 0) {
        TBitmap file;
        file.LoadFromFile(saved);
        QCOMPARE(file.Pixels(20, 100), White);
        return;
    }
    // The question took the button's release. The next stroke paints, and
    // is the only one Undo has to take back.
    QCOMPARE(count(Black), std::size_t{0});
    stroke({{10, 120}, {30, 120}});
    QCOMPARE(skin().Pixels(20, 120), Black);
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
    act("Undo1")->trigger();
    QCOMPARE(count(Black), std::size_t{0});
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Negative"));
}

void TestPainting::theMenuKeysWaitForTheStrokeToEnd()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger();
    auto* menu = m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu);
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
        QTest::keyClick(&m_fx->form(), key.key(), key.keyboardModifiers());
        QVERIFY(!menu->isVisible());
        mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Pencil"));
        QCOMPARE(count(White), std::size_t{21});
        act("Undo1")->trigger();
        // Released, the keys open it again.
        QTest::keyClick(&m_fx->form(), key.key(), key.keyboardModifiers());
        QVERIFY(menu->isVisible());
        menu->hide();
    }
}

// Alt alone gives the menu bar the keyboard; V then opens View, although V
// is the Pointer's key. Out of that mode V is the Pointer's again.
void TestPainting::aToolKeyGivesWayToTheMenuBarsLetter()
{
    act("PencilTool1")->trigger();
    auto* bar = m_fx->form().findChild<QMenuBar*>(MainWindow::MenuBar);
    QMenu* view = nullptr;
    for (QAction* menu : bar->actions())
        if (menu->text() == QStringLiteral("&View"))
            view = menu->menu();
    QVERIFY(view);
    QTest::keyClick(&m_fx->form(), Qt::Key_Alt);
    QVERIFY(bar->hasFocus());
    QTest::keyClick(bar, Qt::Key_V);
    QVERIFY(view->isVisible());
    QVERIFY(act("PencilTool1")->isChecked());
    // Escape closes the menu, and again leaves the menu bar's keyboard mode,
    // though the bar may keep the focus where nothing else in the window
    // takes it.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!view->isVisible());
    QTest::keyClick(bar, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_V);
    QVERIFY(!view->isVisible());
    QVERIFY(act("PointerTool1")->isChecked());
    // Nor does a menu's letter open it then without Alt.
    QTest::keyClick(bar, Qt::Key_E);
    for (QAction* menu : bar->actions())
        QVERIFY2(!menu->menu()->isVisible(), qPrintable(menu->text()));

    // A stroke on the picture takes the keys back from the bar, as a click
    // elsewhere does, and while the button is held the keys are the tools'
    // and the stroke's: Alt alone before the stroke or in its middle, then V,
    // or Escape, which takes the stroke back.
    act("SwapColours1")->trigger(); // white on the black skin
    const auto alt = [&] {
        QTest::keyClick(&m_fx->form(), Qt::Key_Alt);
        QVERIFY(bar->hasFocus());
    };
    const struct {
        const char* what;
        std::function<void()> before, during;
        std::size_t painted;
    } cases[] = {
        {"Alt before the stroke", alt, [] {}, 21},
        {"Alt in its middle", [] {}, alt, 21},
        {"Alt, then V in its middle", [] {},
         [&] {
             alt();
             QTest::keyClick(bar, Qt::Key_V);
         },
         21},
        {"Alt, then Escape in its middle", [] {},
         [&] {
             alt();
             QTest::keyClick(bar, Qt::Key_Escape);
         },
         0},
    };
    for (const auto& c : cases) {
        act("PencilTool1")->trigger();
        c.before();
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {20, 100}, Qt::LeftButton);
        c.during();
        mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
        QVERIFY2(count(White) == c.painted, c.what);
        QTest::keyClick(bar, Qt::Key_V);
        QVERIFY2(!view->isVisible(), c.what);
        QVERIFY2(act("PointerTool1")->isChecked(), c.what);
        if (c.painted)
            act("Undo1")->trigger();
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    }
}

void TestPainting::linesRectanglesAndFillsAreOneStepEach()
{
    act("SwapColours1")->trigger();
    act("LineTool1")->trigger();
    // The line follows the pointer until the release.
    mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {10, 120}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
    QCOMPARE(count(White), std::size_t{21});
    QCOMPARE(skin().Pixels(10, 110), TColor{0}); // the line shown before is gone
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Line"));

    act("RectangleTool1")->trigger();
    stroke({{10, 130}, {19, 139}});
    QCOMPARE(count(White), std::size_t{21 + 36});
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Rectangle"));
    stroke({{40, 130}, {49, 139}}, Qt::LeftButton, Qt::ShiftModifier); // filled
    QCOMPARE(count(White), std::size_t{21 + 36 + 100});

    // The inside of the outline, and with Shift every black pixel of the
    // Hand.
    act("FillTool1")->trigger();
    stroke({{15, 135}});
    QCOMPARE(count(White), std::size_t{21 + 100 + 100});
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo Fill"));
    stroke({{60, 60}}, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(count(White), std::size_t{21 + 100 + 100 + 38 * 33});
    for (int i = 0; i < 5; ++i)
        act("Undo1")->trigger();
    QCOMPARE(count(White), std::size_t{0});
}

void TestPainting::aStrokeStaysInsideItsRegionUnlessAsked()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger();
    QVERIFY(act("KeepInside1")->isChecked());
    stroke({{60, 60}, {120, 60}}); // out of the Hand into the Right Fore Arm's columns
    QCOMPARE(count(White), std::size_t{93 - 60 + 1});
    act("KeepInside1")->trigger();
    QCOMPARE(m_fx->program->config.value("paint/keepInside").toBool(), false);
    stroke({{60, 70}, {120, 70}});
    QCOMPARE(count(White), std::size_t{93 - 60 + 1 + 61});
    act("KeepInside1")->trigger();

    act("Mirror1")->trigger();
    stroke({{57, 80}});
    QCOMPARE(skin().Pixels(92, 80), White); // the Hand's columns 56 .. 93
}

void TestPainting::coloursArePickedChosenSwappedAndRemembered()
{
    test::filled(256, 256, Red).SaveToFile(m_fx->file("red.bmp"));
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("red.bmp"));
    act("OpenSkin1")->trigger();

    act("PickerTool1")->trigger();
    stroke({{5, 5}});
    QCOMPARE(m_fx->program->config.value("paint/primary").toUInt(), Red);
    stroke({{5, 5}}, Qt::RightButton);
    QCOMPARE(m_fx->program->config.value("paint/secondary").toUInt(), Red);

    // The swatch opens the colour dialog with its colour.
    m_fx->prompts.expectColor("Primary colour", Red, RGB(0, 0, 255));
    toolBox()->findChild<QToolButton*>(ToolBox::PrimarySwatch)->click();
    QCOMPARE(m_fx->program->config.value("paint/primary").toUInt(), RGB(0, 0, 255));
    act("SwapColours1")->trigger();
    QCOMPARE(m_fx->program->config.value("paint/primary").toUInt(), Red);
    QCOMPARE(m_fx->program->config.value("paint/secondary").toUInt(), RGB(0, 0, 255));

    // Alt+click picks with a painting tool, and paints nothing.
    act("PencilTool1")->trigger();
    stroke({{5, 5}}, Qt::RightButton, Qt::AltModifier);
    QCOMPARE(m_fx->program->config.value("paint/secondary").toUInt(), Red);
    QVERIFY(!act("Undo1")->text().contains("Pencil"));

    // What was painted with is among the recent colours, the last first.
    m_fx->prompts.expectColor("Secondary colour", Red, RGB(0, 255, 0));
    toolBox()->findChild<QToolButton*>(ToolBox::SecondarySwatch)->click();
    stroke({{10, 100}}, Qt::RightButton);
    QCOMPARE(skin().Pixels(10, 100), RGB(0, 255, 0));
    auto* newest = toolBox()->findChild<QToolButton*>(QString::fromLatin1(ToolBox::RecentColourPrefix) + "1");
    QVERIFY(newest->isVisible());
    QCOMPARE(newest->toolTip(), QStringLiteral("#00FF00"));
}

// The recent colours are those painted with: a stroke that changed no pixel,
// or one taken back, leaves them as they were.
void TestPainting::onlyAColourThatPaintedBecomesRecent()
{
    act("PencilTool1")->trigger();
    const auto recent = [this] { return m_fx->program->config.value("paint/recent").toList(); };
    auto* newest = toolBox()->findChild<QToolButton*>(QString::fromLatin1(ToolBox::RecentColourPrefix) + "1");
    const struct {
        const char* what;
        std::function<void()> paint;
    } unpainted[] = {
        {"black on the black skin",
         [this] {
             stroke({{10, 100}, {30, 100}});
         }},
        {"a fill of black on black",
         [this] {
             act("FillTool1")->trigger();
             stroke({{10, 100}});
             act("PencilTool1")->trigger();
         }},
        {"white taken back by Escape",
         [this] {
             act("SwapColours1")->trigger();
             mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
             mouse(QEvent::MouseMove, {30, 100}, Qt::LeftButton);
             QTest::keyClick(&m_fx->form(), Qt::Key_Escape);
             mouse(QEvent::MouseButtonRelease, {30, 100}, Qt::LeftButton);
             act("SwapColours1")->trigger();
         }},
    };
    for (const auto& u : unpainted) {
        u.paint();
        QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
        QVERIFY2(recent().isEmpty(), u.what);
        QVERIFY2(!newest->isVisible(), u.what);
    }
    act("SwapColours1")->trigger();
    stroke({{10, 100}, {30, 100}});
    QCOMPARE(recent(), QVariantList{White});
    QCOMPARE(newest->toolTip(), QStringLiteral("#FFFFFF"));
}

void TestPainting::theBrushGrowsAndShrinks()
{
    act("PencilTool1")->trigger();
    act("SwapColours1")->trigger();
    act("LargerBrush1")->trigger();
    act("LargerBrush1")->trigger();
    stroke({{20, 120}});
    QCOMPARE(count(White), std::size_t{9}); // a 3 x 3 square
    for (int i = 0; i < 5; ++i)
        act("SmallerBrush1")->trigger();
    stroke({{40, 120}});
    QCOMPARE(count(White), std::size_t{10}); // back to one pixel, no smaller

    // The outline under the pointer is that of the brush painting: a key
    // for the next stroke's shows from the end of the one under way, be
    // that its release or Escape.
    const struct {
        const char* what;
        QKeyCombination key;
        int after;
        bool escape;
    } keys[] = {
        {"]", QKeyCombination(Qt::Key_BracketRight), 2, false},
        {"L", QKeyCombination(Qt::Key_L), 1, false},
        {"V", QKeyCombination(Qt::Key_V), 0, false},
        {"[, then Escape", QKeyCombination(Qt::Key_BracketLeft), 1, true},
    };
    for (const auto& k : keys) {
        act("PencilTool1")->trigger();
        const int painting = picture()->brushSize();
        mouse(QEvent::MouseButtonPress, {10, 100}, Qt::LeftButton);
        QTest::keyClick(&m_fx->form(), k.key.key(), k.key.keyboardModifiers());
        mouse(QEvent::MouseMove, {20, 100}, Qt::LeftButton);
        QVERIFY2(picture()->brushSize() == painting, k.what);
        if (k.escape)
            QTest::keyClick(&m_fx->form(), Qt::Key_Escape);
        mouse(QEvent::MouseButtonRelease, {20, 100}, Qt::LeftButton);
        QVERIFY2(picture()->brushSize() == k.after, k.what);
    }
}

void TestPainting::aFullPaletteIsToldOnce()
{
    // An 8-bit skin whose pixels use every palette entry.
    TBitmap full(256, 256, PixelFormat::Bit8);
    for (int i = 0; i < 256; ++i)
        full.scanLine(0)[i] = static_cast<std::uint8_t>(i);
    full.SaveToFile(m_fx->file("full.bmp"));
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("full.bmp"));
    act("OpenSkin1")->trigger();
    act("PencilTool1")->trigger();
    m_fx->prompts.expectColor("Primary colour", 0, RGB(1, 2, 3));
    toolBox()->findChild<QToolButton*>(ToolBox::PrimarySwatch)->click();
    stroke({{10, 100}, {20, 100}});
    QVERIFY2(m_fx->form().findChild<QStatusBar*>(MainWindow::StatusBar)->currentMessage().contains("nearest"),
             "no word of the nearest colour");
    QCOMPARE(skin().Pixels(15, 100), TColor{0});
}

QTEST_MAIN(TestPainting)
#include "tst_painting.moc"
