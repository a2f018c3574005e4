// Keys in the secondary windows: Enter presses a button only while that
// button has the focus, a window shown again starts with the focus where it
// did at first, and Escape closes a window the way its title-bar
// close button does (Change Colors alone ignores it). On a screen too small
// for a window every control still comes into sight.
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/hue_saturation_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"
#include "program_test.h"
#include "ui/placement.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>

#include <initializer_list>

using namespace orvanta;
using orvanta::testing::ProgramTest;

class TestDialogKeys : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startProgram(StartWith::NewSkin)); }
    void cleanup() { finishProgram(Expect::NoEventsOrProblems); }

    void noWindowHasADefaultButton();
    void everyControlComesIntoSightOnAScreenTooSmallForTheWindow();
    void enterOutsideAButtonPressesNothing_data();
    void enterOutsideAButtonPressesNothing();
    void enterPressesTheFocusedButton();
    void aWindowShownAgainStartsWithItsFirstFocus_data();
    void aWindowShownAgainStartsWithItsFirstFocus();
    void escapeClosesLikeTheTitleBar_data();
    void escapeClosesLikeTheTitleBar();
    void escapeInTheWorkshopEndsItsOverlay();

private:
    // The program makes a secondary window when it is first asked for.
    QWidget* topLevel(const QString& name)
    {
        Program& program = *m_fx->program;
        for (QWidget* w : std::initializer_list<QWidget*>{program.changeColors.get(), program.workshop.get(),
                                                          &program.workshop->preview(), program.options.get(),
                                                          program.about.get(), program.hueSaturation.get()})
            if (w->objectName() == name)
                return w;
        qFatal("no window %s", qPrintable(name));
    }
    // Shows the window as its command does and waits until it is active.
    QWidget* open(const QString& name)
    {
        QWidget* w = topLevel(name);
        if (name == QLatin1String(HueSaturationDialog::ObjectName))
            m_fx->action("HueSaturation1")->trigger();
        else
            showWindow(w);
        if (!QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == w; }, 2000))
            qFatal("%s did not become active", qPrintable(name));
        return w;
    }
};

void TestDialogKeys::noWindowHasADefaultButton()
{
    for (const char* name : {ChangeColorsDialog::ObjectName, WorkshopWindow::ObjectName, PreviewDialog::ObjectName,
                             OptionsDialog::ObjectName}) {
        QWidget* w = open(QString::fromLatin1(name));
        const auto buttons = w->findChildren<QPushButton*>();
        QVERIFY(!buttons.isEmpty());
        for (QPushButton* button : buttons)
            QVERIFY2(!button->isDefault() && !button->autoDefault(),
                     qPrintable(QStringLiteral("%1 in %2").arg(button->objectName(), QString::fromLatin1(name))));
        // Nor does one hold the focus when the window opens.
        QVERIFY2(!qobject_cast<QPushButton*>(w->focusWidget()), name);
    }
}

void TestDialogKeys::everyControlComesIntoSightOnAScreenTooSmallForTheWindow()
{
    // ctest runs this case on a screen of 800 x 600 at a device pixel ratio
    // of 2 too, which holds 400 x 300: narrower than the Workshop and
    // Change Colors.
    for (const char* name : {ChangeColorsDialog::ObjectName, WorkshopWindow::ObjectName, PreviewDialog::ObjectName,
                             OptionsDialog::ObjectName, HueSaturationDialog::ObjectName}) {
        QWidget* w = open(QString::fromLatin1(name));
        const QRect free = w->screen()->availableGeometry();
        for (QWidget* control : w->findChildren<QWidget*>()) {
            const bool isControl = qobject_cast<QAbstractButton*>(control) || qobject_cast<QSlider*>(control) ||
                                   qobject_cast<QComboBox*>(control) || qobject_cast<QLineEdit*>(control) ||
                                   qobject_cast<QAbstractItemView*>(control) || qobject_cast<QLabel*>(control);
            if (!isControl || !control->isVisibleTo(w))
                continue;
            for (QWidget* up = control->parentWidget(); up != w; up = up->parentWidget())
                if (auto* scroller = qobject_cast<QScrollArea*>(up))
                    scroller->ensureWidgetVisible(control, 0, 0);
            const QRect place(control->mapToGlobal(QPoint(0, 0)), control->size());
            QVERIFY2(free.contains(place) && w->geometry().contains(place),
                     qPrintable(QStringLiteral("%1 in %2").arg(control->objectName(), QString::fromLatin1(name))));
        }
        w->close();
    }
}

void TestDialogKeys::enterOutsideAButtonPressesNothing_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // empty: the window itself
    QTest::addColumn<int>("key");
    QTest::newRow("Change Colors slider")
        << ChangeColorsDialog::ObjectName << ChangeColorsDialog::RedSlider << int(Qt::Key_Return);
    QTest::newRow("Options edit box") << OptionsDialog::ObjectName << OptionsDialog::AlphaEdit << int(Qt::Key_Return);
    QTest::newRow("Options colour box") << OptionsDialog::ObjectName << OptionsDialog::BlankColorBox
                                        << int(Qt::Key_Enter);
    QTest::newRow("Preview") << PreviewDialog::ObjectName << "" << int(Qt::Key_Enter);
    QTest::newRow("Workshop list") << WorkshopWindow::ObjectName << WorkshopWindow::ColorListBox << int(Qt::Key_Return);
    QTest::newRow("Workshop notation box")
        << WorkshopWindow::ObjectName << WorkshopWindow::NotationBox << int(Qt::Key_Enter);
}

void TestDialogKeys::enterOutsideAButtonPressesNothing()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, key);
    QWidget* w = open(window);
    // Enumerate would retitle the Workshop, Change Colors' OK store a shift.
    if (auto* notation = w->findChild<QComboBox*>(WorkshopWindow::NotationBox))
        notation->setCurrentIndex(1);
    const QString title = w->windowTitle();
    const TBitmap skin = m_fx->form().editor().skin();
    QWidget* target = control.isEmpty() ? w : w->findChild<QWidget*>(control);
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key));
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), title);
    QVERIFY(m_fx->form().editor().skin() == skin);
}

void TestDialogKeys::enterPressesTheFocusedButton()
{
    QWidget* options = open(OptionsDialog::ObjectName);
    auto* cancel = options->findChild<QPushButton*>(OptionsDialog::CancelButton);
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QVERIFY(!options->isVisible());
}

void TestDialogKeys::aWindowShownAgainStartsWithItsFirstFocus_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button"); // pressed by the mouse, it closes the window
    QTest::newRow("Change Colors OK") << ChangeColorsDialog::ObjectName << ChangeColorsDialog::OkButton;
    QTest::newRow("Change Colors Cancel") << ChangeColorsDialog::ObjectName << ChangeColorsDialog::CancelButton;
    QTest::newRow("Workshop OK") << WorkshopWindow::ObjectName << WorkshopWindow::OkButton;
    QTest::newRow("Workshop Cancel") << WorkshopWindow::ObjectName << WorkshopWindow::CancelButton;
    QTest::newRow("Preview OK") << PreviewDialog::ObjectName << PreviewDialog::OkButton;
    QTest::newRow("Preview Cancel") << PreviewDialog::ObjectName << PreviewDialog::CancelButton;
    QTest::newRow("Options OK") << OptionsDialog::ObjectName << OptionsDialog::OkButton;
    QTest::newRow("Options Cancel") << OptionsDialog::ObjectName << OptionsDialog::CancelButton;
    QTest::newRow("About Ok") << AboutWindow::ObjectName << AboutWindow::OkButton;
    QTest::newRow("Hue/Saturation OK") << HueSaturationDialog::ObjectName << HueSaturationDialog::OkButton;
    QTest::newRow("Hue/Saturation Cancel") << HueSaturationDialog::ObjectName << HueSaturationDialog::CancelButton;
}

void TestDialogKeys::aWindowShownAgainStartsWithItsFirstFocus()
{
    QFETCH(QString, window);
    QFETCH(QString, button);
    QWidget* w = open(window);
    QWidget* firstFocus = w->focusWidget();
    auto* pressed = w->findChild<QPushButton*>(button);
    QVERIFY(pressed);
    // A click gives the button the focus, as it does for the user.
    QTest::mouseClick(pressed, Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // What the click itself showed (Options' OK tells it is under
    // construction) is that button's business, not this test's.
    m_fx->prompts.events.clear();

    const TBitmap skin = m_fx->form().editor().skin();
    open(window);
    QCOMPARE(w->focusWidget(), firstFocus);
    QVERIFY(!qobject_cast<QPushButton*>(QApplication::focusWidget()));
    // So a stray Enter presses nothing: the window stays, the skin is as it
    // was, and nothing is said.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
    QVERIFY(w->isVisible());
    QVERIFY(m_fx->form().editor().skin() == skin);
    QCOMPARE(m_fx->events(), QStringList());
}

void TestDialogKeys::escapeClosesLikeTheTitleBar_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Workshop") << WorkshopWindow::ObjectName << true;
    QTest::newRow("Preview") << PreviewDialog::ObjectName << true;
    QTest::newRow("Options") << OptionsDialog::ObjectName << true;
    QTest::newRow("About") << AboutWindow::ObjectName << true;
    QTest::newRow("Change Colors") << ChangeColorsDialog::ObjectName << false;
}

void TestDialogKeys::escapeClosesLikeTheTitleBar()
{
    QFETCH(QString, window);
    QFETCH(bool, closes);
    QWidget* w = open(window);
    int closeEvents = 0;
    // Counts close events without swallowing them: returning false lets each event go on to the
    // window, which then closes as usual.
    struct CloseCounter : QObject {
        int& count;
        explicit CloseCounter(int& c) : count(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::Close;
            return false;
        }
    } counter(closeEvents);
    w->installEventFilter(&counter);
    QTest::keyClick(w, Qt::Key_Escape);
    // Taken off right after the key press, so that closing the window during teardown is not
    // counted.
    w->removeEventFilter(&counter);
    QCOMPARE(w->isVisible(), !closes);
    // Visibility alone would not tell close() from a plain hide(), which also leaves the window
    // hidden but sends no close event. Exactly one is expected, so closing twice fails too.
    QCOMPARE(closeEvents, closes ? 1 : 0);
}

void TestDialogKeys::escapeInTheWorkshopEndsItsOverlay()
{
    auto* workshop = static_cast<WorkshopWindow*>(open(WorkshopWindow::ObjectName));
    TBitmap overlay(4, 4, PixelFormat::Bit24);
    workshop->workshop().OverlayBitmap = overlay;
    workshop->move(5, 7);
    QTest::keyClick(workshop->findChild<QWidget*>(WorkshopWindow::ColorListBox), Qt::Key_Escape);
    QVERIFY(!workshop->isVisible());
    // Emptied, so the next press on the picture opens no Preview.
    QCOMPARE(workshop->workshop().OverlayBitmap.Width(), 0);
    QVERIFY(!workshop->workshop().press(10, 10));
    const QRect screen = workshop->screen()->geometry();
    QCOMPARE(workshop->frameGeometry().topLeft(),
             QPoint(CenterOffset(screen.width(), workshop->frameGeometry().width()),
                    CenterOffset(screen.height(), workshop->frameGeometry().height())));
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialog_keys.moc"
