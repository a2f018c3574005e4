// Copy and Paste through the system clipboard (the offscreen platform keeps
// one in the process): what Copy puts there, and where Paste draws what
// another program put there. The drawing rules are the core's.
#include "bmp_fixtures.h"
#include "controls/skin_view.h"
#include "imaging/picture_file.h"
#include "program_test.h"
#include "test_pictures.h"
#include "ui/qt_bridge.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

using namespace orvanta;
using orvanta::testing::ProgramTest;

class TestClipboard : public ProgramTest {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(startProgram(StartWith::NewSkin));
        editor().setSkin(test::makePicture(SkinSize, SkinSize, PixelFormat::Bit24, 8), "Test picture");
        m_fx->form().refresh();
    }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void copyGivesTheSkinOrTheSelection();
    void pasteReplacesTheSkinOrFillsARegion();
    void aPictureWithTransparencyIsBlended();
    void pasteGoesUnderAPointerThatCameBackWithoutMoving();
    void nothingToPasteIsToldAndChangesNothing();
    void aPictureTooBigIsRefusedFromItsSize_data();
    void aPictureTooBigIsRefusedFromItsSize();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    SkinEditor& editor() { return m_fx->form().editor(); }
    SkinView* picture() { return m_fx->form().findChild<SkinView*>(MainWindow::SkinPicture); }
    QClipboard* clipboard() { return QGuiApplication::clipboard(); }
    QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }
    void hover(QPoint pixel)
    {
        QMouseEvent move(QEvent::MouseMove, pixel, picture()->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(picture(), &move);
    }
};

void TestClipboard::copyGivesTheSkinOrTheSelection()
{
    act("Copy1")->trigger();
    QCOMPARE(rgb(clipboard()->image()), toQImage(editor().skin()));
    // The Hand and the Left Fore Arm: their bounding rectangle.
    editor().select({BodyPart::Hand, BodyPart::LeftForeArm});
    act("Copy1")->trigger();
    QCOMPARE(rgb(clipboard()->image()), toQImage(editor().skin(), QRect(56, 0, 38, 84)));
}

void TestClipboard::pasteReplacesTheSkinOrFillsARegion()
{
    const TBitmap before = editor().skin();
    // A whole skin: the skin's pixels, one step.
    const TBitmap other = test::makePicture(SkinSize, SkinSize, PixelFormat::Bit24, 9);
    clipboard()->setImage(toQImage(other));
    act("Paste1")->trigger();
    QVERIFY(editor().skin() == other);
    QCOMPARE(editor().history().undoName(), std::string("Paste"));
    act("Undo1")->trigger();
    QVERIFY(editor().skin() == before);

    // A smaller one goes into the selected region...
    const TBitmap small = test::filled(20, 10, RGB(200, 10, 10));
    clipboard()->setImage(toQImage(small));
    editor().select({BodyPart::Pants});
    act("Paste1")->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Paste into Pants"));
    QCOMPARE(editor().skin().Pixels(0, 85), RGB(200, 10, 10));
    act("Undo1")->trigger();
    // ... or, with none selected, the region under the pointer.
    editor().select({});
    hover({70, 60});
    act("Paste1")->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Paste into Hand"));
    QCOMPARE(editor().skin().Pixels(56, 51), RGB(200, 10, 10));
    act("Undo1")->trigger();
    // The picture menu's entry for the region under it.
    QMenu* menu = m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu);
    emit picture()->customContextMenuRequested(QPoint(200, 20));
    QAction* into = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Paste into Face"))
            into = a;
    menu->close();
    QVERIFY(into);
    into->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Paste into Face"));
    QCOMPARE(editor().skin().Pixels(128, 0), RGB(200, 10, 10));

    // Too large for the region: Import's message, nothing changed.
    clipboard()->setImage(toQImage(test::filled(40, 40, RGB(1, 2, 3))));
    editor().select({BodyPart::Hand});
    const TBitmap now = editor().skin();
    act("Paste1")->trigger();
    QVERIFY(editor().skin() == now);
    QCOMPARE(m_fx->events().last(), QStringLiteral("error: Hand image is too big. Image must be 38 x 33."));
    // Of several selected regions, the first it fits takes it.
    editor().select({BodyPart::Hand, BodyPart::Pants});
    act("Paste1")->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Paste into Pants"));
    QCOMPARE(editor().skin().Pixels(0, 85), RGB(1, 2, 3));
    QVERIFY(editor().skin().Pixels(56, 51) == now.Pixels(56, 51));
}

void TestClipboard::aPictureWithTransparencyIsBlended()
{
    editor().setSkin(test::filled(SkinSize, SkinSize, RGB(0, 0, 200)), "Blue");
    QImage logo(4, 1, QImage::Format_ARGB32);
    logo.setPixel(0, 0, qRgba(255, 255, 255, 255));
    logo.setPixel(1, 0, qRgba(255, 255, 255, 0));
    logo.setPixel(2, 0, qRgba(255, 255, 255, 128));
    logo.setPixel(3, 0, qRgba(255, 0, 0, 255));
    clipboard()->setImage(logo);
    editor().select({BodyPart::Shirt});
    act("Paste1")->trigger();
    const TBitmap& skin = editor().skin();
    QCOMPARE(skin.Pixels(84, 128), RGB(255, 255, 255));
    QCOMPARE(skin.Pixels(85, 128), RGB(0, 0, 200));
    QCOMPARE(skin.Pixels(86, 128), RGB(128, 128, 228));
    QCOMPARE(skin.Pixels(87, 128), RGB(255, 0, 0));
}

// An error box over the picture takes the pointer away; closed with a key,
// it gives the pointer back where it was, without a move. Pasting again
// goes under it.
void TestClipboard::pasteGoesUnderAPointerThatCameBackWithoutMoving()
{
    clipboard()->setImage(toQImage(test::filled(20, 10, RGB(200, 10, 10))));
    editor().select({});
    const QPoint hand(70, 60);
    hover(hand);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(picture(), &leave);
    QEnterEvent enter(hand, hand, picture()->mapToGlobal(QPointF(hand)));
    QApplication::sendEvent(picture(), &enter);
    act("Paste1")->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Paste into Hand"));
    QCOMPARE(editor().skin().Pixels(56, 51), RGB(200, 10, 10));
}

void TestClipboard::nothingToPasteIsToldAndChangesNothing()
{
    const TBitmap before = editor().skin();
    const std::size_t steps = editor().history().steps();
    clipboard()->setText(QStringLiteral("not a picture"));
    act("Paste1")->trigger();
    QCOMPARE(m_fx->events().last(), QStringLiteral("error: The clipboard holds no picture to paste."));
    // A small picture with no region to go into.
    clipboard()->setImage(toQImage(test::filled(5, 5, RGB(1, 2, 3))));
    hover({100, 100}); // a gap
    act("Paste1")->trigger();
    QCOMPARE(m_fx->events().last(),
             QStringLiteral("error: Select a region, or point at one, to paste the picture into it."));
    QVERIFY(editor().skin() == before);
    QCOMPARE(editor().history().steps(), steps);
}

void TestClipboard::aPictureTooBigIsRefusedFromItsSize_data()
{
    QTest::addColumn<QString>("entry"); // Paste1, or the picture menu's entry
    QTest::addColumn<QString>("message");
    // The Hand selected, the pointer on the Face.
    QTest::newRow("Paste") << "Paste1"
                           << "Hand image is too big. Image must be 38 x 33.";
    QTest::newRow("Paste into Face") << "Paste into Face"
                                     << "Face image is too big. Image must be 128 x 185.";
}

// Another program's screenshot of 8000 x 8000, as the clipboard gives a
// picture from outside: a PNG, here one with its header alone. Refused
// from that header with the size message Import gives the same file, where
// a decode would find no picture in it (and Qt's refuses a real one that
// large), and a conversion would first take a gigabyte.
void TestClipboard::aPictureTooBigIsRefusedFromItsSize()
{
    QFETCH(QString, entry);
    QFETCH(QString, message);
    const std::string png = test::headerOnly(true, 8000, 8000);
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), QByteArray(png.data(), static_cast<qsizetype>(png.size())));
    clipboard()->setMimeData(data);
    editor().select({BodyPart::Hand});
    hover({200, 20});
    const TBitmap before = editor().skin();
    if (entry == "Paste1") {
        act("Paste1")->trigger();
    } else {
        QMenu* menu = m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu);
        emit picture()->customContextMenuRequested(QPoint(200, 20));
        QAction* into = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == entry)
                into = a;
        menu->close();
        QVERIFY(into);
        into->trigger();
    }
    QCOMPARE(m_fx->events().last(), "error: " + message);
    QVERIFY(editor().skin() == before);
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
