// The Change Colors dialog: the preview always shows the skin as it was at
// the last activation shifted by the three slider positions, and OK stores
// exactly that.
#include "controls/trackbar.h"
#include "dialogs/change_colors_dialog.h"
#include "imaging/filters.h"
#include "program_test.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace orvanta;
using orvanta::testing::ProgramTest;

namespace {

// Every pixel different, so a shift or a mix-up of channels shows.
TBitmap gradientSkin(PixelFormat format)
{
    TBitmap skin(256, 256, PixelFormat::Bit24);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            skin.SetPixels(x, y, RGB(x, y, (x + y) / 2));
    skin.SetPixelFormat(format);
    return skin;
}

} // namespace

class TestChangeColors : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startProgram(StartWith::NewSkin)); }
    void cleanup() { finishProgram(Expect::NoEventsOrProblems); }

    void okWithoutTouchingASliderKeepsTheSkin();
    void okStoresTheSkinShiftedByThePositions();
    void comingBackReloadsThePreviewAndKeepsThePositions();
    void labelsFollowThePositions();
    void thePreviewFollowsTheMainWindowAtOnce_data();
    void thePreviewFollowsTheMainWindowAtOnce();

private:
    // Shows the dialog from the main window and waits until it is active.
    void open()
    {
        m_fx->action("ChangeColors1")->trigger();
        QVERIFY(QTest::qWaitFor([this] { return m_fx->program->activation.lastActive() == dialog(); }, 2000));
    }
    ChangeColorsDialog* dialog() { return m_fx->program->changeColors.get(); }
    Trackbar* slider(const char* name) { return dialog()->findChild<Trackbar*>(name); }
    QString label(const char* name) { return dialog()->findChild<QLabel*>(name)->text(); }
    void press(const char* name, Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(slider(name), key);
    }
    void ok() { dialog()->findChild<QPushButton*>(ChangeColorsDialog::OkButton)->click(); }
    const TBitmap& skin() { return m_fx->form().editor().skin(); }
};

void TestChangeColors::okWithoutTouchingASliderKeepsTheSkin()
{
    // An 8-bit skin would become 24-bit through any shift: it must not here.
    const TBitmap original = gradientSkin(PixelFormat::Bit8);
    m_fx->form().editor().setSkin(original, "Test picture");
    open();
    QCOMPARE(label(ChangeColorsDialog::RedLabel), QStringLiteral("Red: 0"));
    ok();
    QVERIFY(!dialog()->isVisible());
    QVERIFY(skin() == original);
}

void TestChangeColors::okStoresTheSkinShiftedByThePositions()
{
    const TBitmap original = gradientSkin(PixelFormat::Bit24);
    m_fx->form().editor().setSkin(original, "Test picture");
    open();
    // Ten key presses raise twenty change events (each step and each
    // release); the shift is still exactly ten.
    press(ChangeColorsDialog::RedSlider, Qt::Key_Right, 10);
    press(ChangeColorsDialog::BlueSlider, Qt::Key_Left, 3);
    QCOMPARE(slider(ChangeColorsDialog::RedSlider)->Position(), 10);
    QVERIFY(dialog()->preview() == OffsetColors(original, 10, 0, -3, PixelFormat::Bit24));
    ok();
    QVERIFY(skin() == OffsetColors(original, 10, 0, -3, PixelFormat::Bit24));
    const QImage shown = m_fx->form().findChild<QLabel*>(MainWindow::SkinPicture)->pixmap().toImage();
    QCOMPARE(shown.pixel(200, 100), qRgb(210, 100, 147));
}

void TestChangeColors::comingBackReloadsThePreviewAndKeepsThePositions()
{
    const TBitmap original = gradientSkin(PixelFormat::Bit24);
    m_fx->form().editor().setSkin(original, "Test picture");
    open();
    press(ChangeColorsDialog::RedSlider, Qt::Key_Right, 5);
    // Back to the main window, which changes the skin meanwhile.
    m_fx->form().activateWindow();
    QVERIFY(QTest::qWaitFor([this] { return m_fx->program->activation.lastActive() == &m_fx->form(); }, 2000));
    m_fx->action("Negative1")->trigger();
    open();
    // The preview shows the new skin shifted by the kept positions at once,
    // so OK stores what the labels say, and the first change adds only its
    // own step.
    QCOMPARE(label(ChangeColorsDialog::RedLabel), QStringLiteral("Red: 5"));
    QVERIFY(dialog()->preview() == OffsetColors(Negative(original), 5, 0, 0, PixelFormat::Bit24));
    press(ChangeColorsDialog::GreenSlider, Qt::Key_Right);
    QVERIFY(dialog()->preview() == OffsetColors(Negative(original), 5, 1, 0, PixelFormat::Bit24));
}

void TestChangeColors::labelsFollowThePositions()
{
    open();
    press(ChangeColorsDialog::BlueSlider, Qt::Key_Left, 12);
    QCOMPARE(label(ChangeColorsDialog::BlueLabel), QStringLiteral("Blue: -12"));
    press(ChangeColorsDialog::GreenSlider, Qt::Key_End);
    QCOMPARE(label(ChangeColorsDialog::GreenLabel), QStringLiteral("Green: 255"));
    QCOMPARE(label(ChangeColorsDialog::RedLabel), QStringLiteral("Red: 0"));
    // Escape is nobody's key here: the dialog stays.
    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(dialog()->isVisible());
}

// While the dialog is open, the main window can change what its OK acts on
// without the dialog becoming active again: a file dropped on the picture
// leaves the dialog the active window, and a click that selects a region
// may be followed straight by a click on OK. The preview must follow at
// once, or OK stores what it never showed.
void TestChangeColors::thePreviewFollowsTheMainWindowAtOnce_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::newRow("a picture dropped into the Hand") << true;
    QTest::newRow("the Face selected") << false;
}

void TestChangeColors::thePreviewFollowsTheMainWindowAtOnce()
{
    QFETCH(bool, byDrop);
    const TBitmap original = gradientSkin(PixelFormat::Bit24);
    m_fx->form().editor().setSkin(original, "Test picture");
    m_fx->form().editor().select(RegionSelection{BodyPart::Hand});
    open();
    press(ChangeColorsDialog::RedSlider, Qt::Key_Right, 10);

    auto* picture = m_fx->form().findChild<QWidget*>(MainWindow::SkinPicture);
    const auto at = [picture](QPoint pixel) { return pixel * picture->width() / 256; };
    const TColor blue = RGB(0, 0, 255);
    if (byDrop) {
        TBitmap hand(38, 33, PixelFormat::Bit24);
        for (int y = 0; y < hand.Height(); ++y)
            for (int x = 0; x < hand.Width(); ++x)
                hand.SetPixels(x, y, blue);
        hand.SaveToFile(m_fx->file("hand.bmp"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(m_fx->file("hand.bmp")))});
        QDragEnterEvent enter(at({60, 60}), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &enter);
        QDropEvent dropped(at({60, 60}), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(picture, &dropped);
        QCoreApplication::processEvents();
        QCOMPARE(skin().Pixels(56, 51), blue);
    } else {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at({200, 20}), picture->mapToGlobal(at({200, 20})), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(picture, &event);
        }
        QCOMPARE(m_fx->form().editor().selection(), RegionSelection{BodyPart::Face});
    }
    QCOMPARE(m_fx->program->activation.lastActive(), dialog());

    const TBitmap shown = dialog()->preview();
    if (byDrop) {
        QCOMPARE(shown.Pixels(56, 51), RGB(10, 0, 255));
    } else {
        QCOMPARE(shown.Pixels(200, 20), RGB(210, 20, 110));
        QCOMPARE(shown.Pixels(70, 70), original.Pixels(70, 70));
    }
    ok();
    QVERIFY(skin() == shown);
}

QTEST_MAIN(TestChangeColors)
#include "tst_change_colors.moc"
