// Recolouring one body part: regions picked with the pointer, the entries
// and the readout that say what is selected, an effect on the selection, and
// the Hue/Saturation dialog with its live preview on the main window. The
// rules are the core's (tests/skin/selection_test.cpp,
// tests/imaging/filters_test.cpp); these check that the windows call them.
#include "controls/skin_view.h"
#include "controls/trackbar.h"
#include "dialogs/hue_saturation_dialog.h"
#include "imaging/filters.h"
#include "program_test.h"
#include "test_pictures.h"
#include "ui/qt_bridge.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>

using namespace orvanta;
using orvanta::testing::ProgramTest;

// Runs the program with a known picture as its skin and works it as a user would, by clicks, keys,
// actions and dialog controls. After each step a test compares what the editor holds (skin,
// selection, history) with what the window shows (action texts, readout, the drawn picture).
// Expected pictures come from the same core functions the program has for its effects, so the
// tests check the wiring and not the arithmetic. Init sets up a new program for each test, so
// selection and history do not carry over. The last test builds a dialog of its own to record
// which pictures it hands to the window.
class TestRecolouring : public ProgramTest {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(startProgram(StartWith::NewSkin));
        // The editor is changed directly here, so the window has to be refreshed before its
        // picture can be compared. The name given becomes the undo name: where a test later finds
        // "Test picture" there, no step has been added since.
        m_fx->form().editor().setSkin(test::makePicture(SkinSize, SkinSize, PixelFormat::Bit24, 4), "Test picture");
        m_fx->form().refresh();
    }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void thePointerSelectsAndTheWindowSaysWhere();
    void grayScaleOnTheSelectedHandChangesOnlyTheHand();
    void hueSaturationShowsItsPictureLiveAndCancelRestoresIt();
    void hueSaturationOkIsOneStepAndResetStartsAgain();
    void hueSaturationOkShowsTheSkinWithoutEndingThePreviewFirst();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    SkinView* picture() { return m_fx->form().findChild<SkinView*>(MainWindow::SkinPicture); }
    // The readout in full: its tooltip where the panel is too narrow.
    QString readout()
    {
        const auto* panel = m_fx->form().findChild<QLabel*>(MainWindow::PointerPanel);
        return panel->toolTip().isEmpty() ? panel->text() : panel->toolTip();
    }
    SkinEditor& editor() { return m_fx->form().editor(); }
    // The program keeps ownership. The tests go on asking this object whether it is visible after
    // it has closed.
    HueSaturationDialog* dialog() { return m_fx->program->hueSaturation.get(); }
    QSpinBox* value(const char* name) { return dialog()->findChild<QSpinBox*>(name); }
    // QImage equality takes the format into account, so this and image() both convert to RGB32;
    // otherwise equal pixels could compare as different.
    QImage shown() { return picture()->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage image(const TBitmap& b) { return toQImage(b).convertToFormat(QImage::Format_RGB32); }
    void click(QPoint pixel, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // Callers give skin pixels and the widget expects its own coordinates: at zoom 2, pixel
        // (200, 20) is clicked at (400, 40).
        const QPoint at(pixel * picture()->zoom());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The last button argument is the state after the event: left is held after the press,
            // and nothing is held after the release.
            QMouseEvent event(type, at, picture()->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, keys);
            QApplication::sendEvent(picture(), &event);
        }
    }
    void openHueSaturation()
    {
        act("HueSaturation1")->trigger();
        // Callers set the dialog's controls right away, so this handles events for up to two
        // seconds until it is visible.
        QVERIFY(QTest::qWaitFor([this] { return dialog()->isVisible(); }, 2000));
    }
};

void TestRecolouring::thePointerSelectsAndTheWindowSaysWhere()
{
    // Taken before the first click, to show further down that selecting adds no step to the
    // history.
    const std::size_t steps = editor().history().steps();
    click({200, 20});
    QCOMPARE(editor().selection(), RegionSelection({BodyPart::Face}));
    QCOMPARE(act("GrayScale1")->text(), QStringLiteral("&Gray Scale (Face)"));
    QCOMPARE(act("HueSaturation1")->text(), QStringLiteral("&Hue/Saturation (Face)..."));
    QCOMPARE(act("Grayscale2")->text(), QStringLiteral("Grayscale (Face)"));
    QCOMPARE(readout(), QStringLiteral("Selected: Face"));
    // With Ctrl held the hand joins the face in the selection instead of replacing it, and the
    // action's text names both.
    click({70, 70}, Qt::ControlModifier);
    QCOMPARE(act("Negative1")->text(), QStringLiteral("&Negative (Face, Hand)"));
    // Selecting changes nothing of the skin.
    QCOMPARE(editor().history().steps(), steps);
    QCOMPARE(m_fx->form().windowTitle().endsWith(QLatin1Char('*')), editor().modified());

    // Escape, Select None and a click in a gap clear it; Ctrl+A selects all.
    QTest::keyClick(&m_fx->form(), Qt::Key_Escape);
    QVERIFY(editor().selection().empty());
    QCOMPARE(act("GrayScale1")->text(), QStringLiteral("&Gray Scale"));
    QCOMPARE(readout(), QString());
    QTest::keyClick(&m_fx->form(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor().selection(), RegionSelection::all());
    QTest::keyClick(&m_fx->form(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor().selection().empty());
    // The hand is selected first so that the click in the gap at (100, 100) has something to
    // clear.
    click({70, 70});
    click({100, 100});
    QVERIFY(editor().selection().empty());

    // New Skin starts with nothing selected (its question: Discard).
    click({70, 70});
    // The answer has to be in place before the action runs, because the question comes up during
    // it. Answers count from 0: Save is 0, Discard 1.
    m_fx->prompts.expectQuestion("Save changes to Untitled.bmp? / [Save] / Discard / Cancel", 1);
    act("NewSkin1")->trigger();
    QVERIFY(editor().selection().empty());
    QCOMPARE(act("ChangeColors1")->text(), QStringLiteral("&Change Colors"));
}

void TestRecolouring::grayScaleOnTheSelectedHandChangesOnlyTheHand()
{
    const TBitmap before = editor().skin();
    click({70, 70});
    act("GrayScale1")->trigger();
    QCOMPARE(editor().history().undoName(), std::string("Gray Scale"));
    QVERIFY(editor().skin() == applyInside(before, RegionSelection({BodyPart::Hand}), GrayScale));
    // Without this, an effect that did nothing in both the program and the expected picture would
    // pass.
    QVERIFY(!(editor().skin() == before));
    QCOMPARE(shown(), image(editor().skin()));
    act("Undo1")->trigger();
    QVERIFY(editor().skin() == before);
    // Undo brings back the pixels but leaves the selection alone.
    QCOMPARE(editor().selection(), RegionSelection({BodyPart::Hand}));
}

void TestRecolouring::hueSaturationShowsItsPictureLiveAndCancelRestoresIt()
{
    const TBitmap before = editor().skin();
    click({200, 20});
    openHueSaturation();
    QVERIFY(dialog()->isModal());
    value(HueSaturationDialog::HueValue)->setValue(120);
    QCOMPARE(dialog()->findChild<Trackbar*>(HueSaturationDialog::HueSlider)->Position(), 120);
    // Only the hue is given; saturation, lightness and colorize keep their defaults.
    const auto turned = [](const TBitmap& b) { return HueSaturation(b, {120}); };
    QCOMPARE(shown(), image(applyInside(before, RegionSelection({BodyPart::Face}), turned)));
    QVERIFY2(editor().skin() == before, "the preview changed the skin");
    // The slider moves the preview too.
    QTest::keyClick(dialog()->findChild<Trackbar*>(HueSaturationDialog::LightnessSlider), Qt::Key_Right);
    QCOMPARE(value(HueSaturationDialog::LightnessValue)->value(), 1);
    // The expected picture is made from the untouched skin with both values at once. A preview
    // built on the previous preview would turn the hue twice, by 240 in all.
    QCOMPARE(shown(), image(applyInside(before, RegionSelection({BodyPart::Face}), [](const TBitmap& b) {
                 return HueSaturation(b, {120, 0, 1});
             })));

    QTest::keyClick(dialog(), Qt::Key_Escape);
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(shown(), image(before));
    QVERIFY(editor().skin() == before);
    QCOMPARE(editor().history().undoName(), std::string("Test picture"));

    // The title bar's close and Cancel restore it as well.
    for (const bool cancel : {false, true}) {
        openHueSaturation();
        value(HueSaturationDialog::SaturationValue)->setValue(-100);
        // Makes sure there is a preview to take back; otherwise the comparison after closing would
        // prove nothing.
        QVERIFY(shown() != image(before));
        if (cancel)
            dialog()->findChild<QPushButton*>(HueSaturationDialog::CancelButton)->click();
        else
            dialog()->close();
        QCOMPARE(shown(), image(before));
    }
}

void TestRecolouring::hueSaturationOkIsOneStepAndResetStartsAgain()
{
    const TBitmap before = editor().skin();
    openHueSaturation();
    // Every value starts at 0 and Reset brings them back there.
    QCOMPARE(value(HueSaturationDialog::HueValue)->value(), 0);
    value(HueSaturationDialog::LightnessValue)->setValue(40);
    dialog()->findChild<QCheckBox*>(HueSaturationDialog::ColorizeBox)->setChecked(true);
    dialog()->findChild<QPushButton*>(HueSaturationDialog::ResetButton)->click();
    QCOMPARE(value(HueSaturationDialog::LightnessValue)->value(), 0);
    QVERIFY(!dialog()->findChild<QCheckBox*>(HueSaturationDialog::ColorizeBox)->isChecked());
    QCOMPARE(shown(), image(before));

    // Lightness is not set again after the reset, so the 0 expected below also shows that the
    // earlier 40 is gone.
    value(HueSaturationDialog::HueValue)->setValue(-90);
    value(HueSaturationDialog::SaturationValue)->setValue(30);
    dialog()->findChild<QCheckBox*>(HueSaturationDialog::ColorizeBox)->setChecked(true);
    dialog()->findChild<QPushButton*>(HueSaturationDialog::OkButton)->click();
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(editor().history().undoName(), std::string("Hue/Saturation"));
    // Nothing is selected in this test, so the effect covers the whole skin and needs no
    // applyInside.
    QVERIFY(editor().skin() == HueSaturation(before, {-90, 30, 0, true}));
    QCOMPARE(shown(), image(editor().skin()));
    // One undo takes back hue, saturation and colorize together, which shows that OK recorded a
    // single step.
    act("Undo1")->trigger();
    QVERIFY(editor().skin() == before);
    QCOMPARE(shown(), image(before));
}

// Each picture handed to the main window is drawn zoomed anew: the OK shows
// the changed skin once, and a change that changes no pixel leaves the skin
// shown as it is.
void TestRecolouring::hueSaturationOkShowsTheSkinWithoutEndingThePreviewFirst()
{
    // A red turned, then a gray that no turn of the hue changes.
    for (const auto& [colour, step] :
         {std::pair{RGB(200, 40, 40), "Hue/Saturation"}, {RGB(90, 90, 90), "Test picture"}}) {
        // Each round starts from a skin of one colour. For the gray, red, green and blue are
        // equal, so the turned picture is the same as the skin and the undo name must stay "Test
        // picture".
        editor().setSkin(test::filled(SkinSize, SkinSize, colour), "Test picture");
        m_fx->form().refresh();
        const TBitmap before = editor().skin();
        QStringList shownPictures;
        // The dialog gets the real editor and window, but its preview callback first notes what it
        // was handed: a picture counts as "preview", null as "skin", meaning back to the editor's
        // own.
        HueSaturationDialog own(SkinAccess{m_fx->prompts, editor(), [this] { m_fx->form().refresh(); },
                                           [&](const TBitmap* preview) {
                                               shownPictures << (preview ? "preview" : "skin");
                                               m_fx->form().previewSkin(preview);
                                           },
                                           [this] { m_fx->form().keepForRecovery(); }},
                                {});
        own.start();
        own.findChild<QSpinBox*>(HueSaturationDialog::HueValue)->setValue(120);
        own.findChild<QPushButton*>(HueSaturationDialog::OkButton)->click();
        // Setting the hue gives the one entry. A "skin" after it would mean that OK had ended the
        // preview first, drawing the old skin just before the changed one.
        QCOMPARE(shownPictures, QStringList{"preview"});
        QCOMPARE(editor().history().undoName(), std::string(step));
        QVERIFY(editor().skin() == HueSaturation(before, {120}));
        QCOMPARE(shown(), image(editor().skin()));
    }
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecolouring)
#include "tst_recolouring.moc"
