// The Workshop and its Preview: the pointer inspector, the overlay, the
// colour list and colour replacement.
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"
#include "program_fixture.h"
#include "test_pictures.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

using namespace orvanta;
using orvanta::test::filled;
using orvanta::testing::ProgramFixture;

namespace {

const TColor Red = RGB(255, 0, 0);

} // namespace

class TestWorkshop : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inspectorShowsThePixelUnderThePointer();
    void valueLabelsTakeTheWindowsFontWhereItFits();
    void openImageRefusesPicturesOver256_data();
    void openImageRefusesPicturesOver256();
    void overlayNearTheCornerIsClipped();
    void twoClicksThenOkPutTwoOverlaysIn();
    void enumerateListsEveryPixel_data();
    void enumerateListsEveryPixel();
    void replaceColorsNeedsBothDialogsAndAnOpenPreviewFollows();

private:
    WorkshopWindow* workshop() { return m_fx->program->workshop.get(); }
    PreviewDialog* preview() { return m_fx->program->preview.get(); }
    QWidget* picture() { return workshop()->findChild<QWidget*>("Image1"); }
    QString text(const char* name) { return workshop()->findChild<QLabel*>(name)->text(); }
    void click(QWidget* window, const char* name) { window->findChild<QPushButton*>(name)->click(); }
    bool activeIs(QWidget* window)
    {
        return QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == window; }, 2000);
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, picture()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(picture(), &event);
    }
    // Loads an overlay through Open Image.
    void openOverlay(const TBitmap& overlay)
    {
        overlay.SaveToFile(m_fx->file("overlay.bmp"));
        m_fx->prompts.expectFile(FileDialog::Open, "", "", m_fx->file("overlay.bmp"));
        click(workshop(), "Button1");
    }

    std::unique_ptr<ProgramFixture> m_fx;
};

void TestWorkshop::init()
{
    m_fx = std::make_unique<ProgramFixture>();
    QVERIFY(m_fx->start());
    m_fx->action("NewSkin1")->trigger();
    m_fx->action("Workshop1")->trigger();
    QVERIFY(activeIs(workshop()));
}

void TestWorkshop::cleanup()
{
    const QStringList problems = m_fx->problems();
    m_fx.reset();
    QCOMPARE(problems, QStringList());
}

void TestWorkshop::inspectorShowsThePixelUnderThePointer()
{
    TBitmap picture(256, 256, PixelFormat::Bit24);
    picture.SetPixels(12, 200, RGB(255, 128, 0));
    workshop()->workshop().setPicture(picture);
    mouse(QEvent::MouseMove, {12, 200}, Qt::NoButton);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [12 - 200]"));
    QCOMPARE((QStringList{text("Label4"), text("Label5"), text("Label6"), text("Label7")}),
             (QStringList{"HeX: 0x000080FF", "Number: 33023", "RGB: 255,128,0", "HeX: $000080FF"}));
    QCOMPARE(workshop()->findChild<QWidget*>("Panel2")->palette().color(QPalette::Window), QColor(255, 128, 0));

    // A held button keeps the moves coming after the pointer left the
    // picture; outside it reads as 0xFFFFFFFF.
    mouse(QEvent::MouseButtonPress, {3, 3}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {-4, 300}, Qt::LeftButton);
    QCOMPARE(workshop()->windowTitle(), QStringLiteral("Workshop [-4 - 300]"));
    QCOMPARE((QStringList{text("Label4"), text("Label5"), text("Label6"), text("Label7")}),
             (QStringList{"HeX: 0xFFFFFFFF", "Number: -1", "RGB: 255,255,255", "HeX: $FFFFFFFF"}));
    QCOMPARE(workshop()->workshop().ClickX, 3);
    QVERIFY(!preview()->isVisible());
}

void TestWorkshop::valueLabelsTakeTheWindowsFontWhereItFits()
{
    const std::pair<const char*, QString> widest[] = {{"Label4", "HeX: 0xDDDDDDDD"},
                                                      {"Label7", "HeX: $DDDDDDDD"},
                                                      {"Label5", "Number: 16777215"},
                                                      {"Label6", "RGB: 255,255,255"}};
    const int column = workshop()->width() - 440;
    for (const auto& [name, text] : widest) {
        const QFont font = workshop()->findChild<QLabel*>(name)->font();
        QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= column, name);
        if (QFontMetrics(workshop()->font()).horizontalAdvance(text) <= column)
            QCOMPARE(font, workshop()->font());
    }
}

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
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), events.isEmpty() ? 256 : 0);
    // The dialog starts empty again next time (the fake checks it).
    openOverlay(filled(4, 4, Red));
    QCOMPARE(workshop()->workshop().OverlayBitmap.Width(), 4);
}

void TestWorkshop::overlayNearTheCornerIsClipped()
{
    openOverlay(filled(20, 20, Red));
    mouse(QEvent::MouseButtonPress, {250, 250}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    const TBitmap& shown = preview()->overlayPreview().picture();
    QCOMPARE(shown.Width(), 256);
    QCOMPARE(shown.Pixels(250, 250), Red);
    QCOMPARE(shown.Pixels(255, 255), Red);
    QCOMPARE(shown.Pixels(249, 255), RGB(0, 0, 0));
    QVERIFY(m_fx->events().isEmpty());
}

void TestWorkshop::twoClicksThenOkPutTwoOverlaysIn()
{
    openOverlay(filled(5, 5, Red));
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    workshop()->activateWindow();
    QVERIFY(activeIs(workshop()));
    mouse(QEvent::MouseButtonPress, {100, 40}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    click(preview(), "Button2");
    QVERIFY(!preview()->isVisible());
    const TBitmap& result = workshop()->workshop().picture();
    QCOMPARE(result.Pixels(14, 14), Red);
    QCOMPARE(result.Pixels(104, 44), Red);
    QCOMPARE(result.Pixels(15, 15), RGB(0, 0, 0));
    // OK in the Workshop hands it to the skin.
    click(workshop(), "Button3");
    QCOMPARE(m_fx->form().editor().skin().Pixels(104, 44), Red);
}

void TestWorkshop::enumerateListsEveryPixel_data()
{
    QTest::addColumn<int>("notation");
    QTest::addColumn<int>("style");
    QTest::addColumn<QStringList>("entries");
    // Red (0,0), green (0,1), blue (1,0), white (1,1): column by column.
    QTest::newRow("Hex, Microsoft") << 0 << 0 << QStringList{"0x000000FF", "0x0000FF00", "0x00FF0000", "0x00FFFFFF"};
    QTest::newRow("Hex, Borland") << 0 << 1 << QStringList{"$000000FF", "$0000FF00", "$00FF0000", "$00FFFFFF"};
    QTest::newRow("Numbers") << 1 << -1 << QStringList{"255", "65280", "16711680", "16777215"};
    QTest::newRow("HTML") << 2 << 1 << QStringList{"#FF0000", "#00FF00", "#0000FF", "#FFFFFF"};
    QTest::newRow("RGB") << 3 << 0 << QStringList{"255, 0, 0", "0, 255, 0", "0, 0, 255", "255, 255, 255"};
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
    workshop()->findChild<QComboBox*>("hon")->setCurrentIndex(notation);
    workshop()->findChild<QComboBox*>("hm")->setCurrentIndex(style);
    workshop()->setWindowTitle(QStringLiteral("Workshop [1 - 1]"));
    click(workshop(), "Button5");

    QAbstractItemModel* model = workshop()->findChild<QListView*>("ListBox1")->model();
    QStringList listed;
    for (int row = 0; row < model->rowCount(); ++row)
        listed << model->index(row, 0).data().toString();
    QCOMPARE(listed, entries);
    QCOMPARE(workshop()->windowTitle(),
             entries.isEmpty() ? QStringLiteral("Workshop [1 - 1]") : QStringLiteral("Tintavel [DEMO] - 4 Colors"));
}

void TestWorkshop::replaceColorsNeedsBothDialogsAndAnOpenPreviewFollows()
{
    TBitmap picture = filled(256, 256, RGB(0, 0, 0));
    picture.SetPixels(2, 3, Red);
    workshop()->workshop().setPicture(picture);
    openOverlay(filled(5, 5, Red));
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    QVERIFY(activeIs(preview()));
    workshop()->activateWindow();
    QVERIFY(activeIs(workshop()));

    // Red chosen, the second dialog cancelled: nothing changes.
    m_fx->prompts.expectColor("Colour to replace", 0, Red);
    m_fx->prompts.expectColor("Replace with", 0, std::nullopt);
    click(workshop(), "Button6");
    QVERIFY(workshop()->workshop().picture() == picture);

    // Both confirmed: every black pixel turns blue, in the Workshop and in
    // the open Preview, which drops its pending overlay and shows the one
    // at the last press on the new picture.
    const TColor blue = RGB(0, 0, 255);
    m_fx->prompts.expectColor("Colour to replace", Red, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, blue);
    click(workshop(), "Button6");
    QCOMPARE(workshop()->workshop().picture().Pixels(200, 200), blue);
    QCOMPARE(QColor(workshop()->findChild<QLabel*>("Image1")->pixmap().toImage().pixel(200, 200)), QColor(Qt::blue));
    QCOMPARE(preview()->overlayPreview().picture().Pixels(200, 200), blue);
    QCOMPARE(preview()->overlayPreview().picture().Pixels(102, 102), Red);
    QCOMPARE(QColor(preview()->findChild<QLabel*>("Image1")->pixmap().toImage().pixel(200, 200)), QColor(Qt::blue));
    // Its OK hands back exactly that.
    click(preview(), "Button2");
    QCOMPARE(workshop()->workshop().picture().Pixels(200, 200), blue);
    QCOMPARE(workshop()->workshop().picture().Pixels(102, 102), Red);
}

QTEST_MAIN(TestWorkshop)
#include "tst_workshop.moc"
