// The About window's opening and centring, and the Options dialog, which
// keeps its values but stores nothing.
#include "dialogs/about_window.h"
#include "dialogs/options_dialog.h"
#include "program_test.h"
#include "ui/placement.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>

using namespace orvanta;
using orvanta::testing::ProgramTest;

class TestAboutOptions : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { QVERIFY(startProgram(StartWith::Nothing)); }
    // Events are let through here because OK in Options raises a message; a test that expects
    // silence checks events() itself.
    void cleanup() { finishProgram(Expect::NoProblems); }

    void aboutAnimatesOnlyWhenOpeningAndCentres();
    void optionsKeepTheirValuesAndStoreNothing();
    void textsReadInFull();

private:
    // Activation arrives through the event loop, so this keeps processing events for up to two
    // seconds and gives false if the window never becomes the active one.
    bool activeIs(QWidget* window)
    {
        return QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == window; }, 2000);
    }
    // Measures against the whole screen and the window with its frame, and adds the screen's own
    // origin, which need not be 0, 0.
    QPoint centred(QWidget* window)
    {
        const QRect screen = window->screen()->geometry();
        const QRect frame = window->frameGeometry();
        return {screen.left() + CenterOffset(screen.width(), frame.width()),
                screen.top() + CenterOffset(screen.height(), frame.height())};
    }
};

void TestAboutOptions::aboutAnimatesOnlyWhenOpeningAndCentres()
{
    AboutWindow* about = m_fx->program->about.get();
    m_fx->action("About1")->trigger();
    QCOMPARE(about->animationsPlayed(), 1);
    QVERIFY(activeIs(about));
    QCOMPARE(about->frameGeometry().topLeft(), centred(about));
    QCOMPARE(about->windowOpacity(), 1.0);

    // Moved away, then About again from the main window: no animation, and
    // back in the centre in front.
    about->move(3, 4);
    m_fx->form().activateWindow();
    // Without this wait lastActive() could still be the About window, and the same check after the
    // next trigger would pass before anything happened.
    QVERIFY(activeIs(&m_fx->form()));
    m_fx->action(MainWindow::AboutButton)->trigger();
    QVERIFY(activeIs(about));
    // The count runs over the window's lifetime, so still 1 means the second showing added none.
    QCOMPARE(about->animationsPlayed(), 1);
    QCOMPARE(about->frameGeometry().topLeft(), centred(about));
    QVERIFY(m_fx->events().isEmpty());
}

void TestAboutOptions::optionsKeepTheirValuesAndStoreNothing()
{
    OptionsDialog* options = m_fx->program->options.get();
    m_fx->action("Options1")->trigger();
    QVERIFY(options->isVisible());
    auto* color = options->findChild<QComboBox*>(OptionsDialog::BlankColorBox);
    auto* format = options->findChild<QComboBox*>(OptionsDialog::PixelFormatBox);
    auto* alpha = options->findChild<QLineEdit*>(OptionsDialog::AlphaEdit);
    QCOMPARE(color->currentText(), QStringLiteral("Black"));
    // An index of -1 means that no pixel format is chosen yet.
    QCOMPARE(format->currentIndex(), -1);
    QCOMPARE(alpha->text(), QStringLiteral("100"));

    color->setCurrentIndex(color->findText(QStringLiteral("Red")));
    // Entry 3 is the one that reads "8 Bit" when the dialog is shown again below.
    format->setCurrentIndex(3);
    alpha->setText(QStringLiteral("42"));
    options->findChild<QPushButton*>(OptionsDialog::OkButton)->click();
    // Comparing the whole list also proves that nothing else was said since the program started.
    QCOMPARE(m_fx->events(), QStringList{"message: Under construction."});
    QVERIFY(!options->isVisible());

    m_fx->action(MainWindow::OptionsButton)->trigger();
    QVERIFY(options->isVisible());
    QCOMPARE((QStringList{color->currentText(), format->currentText(), alpha->text()}),
             (QStringList{"Red", "8 Bit", "42"}));
    // A new skin is still black and 24-bit.
    m_fx->action("NewSkin1")->trigger();
    // Red and 8 Bit are still chosen in the dialog at this point, so a stored option would show in
    // the new skin.
    QCOMPARE(m_fx->form().editor().skin().PixelFormat(), PixelFormat::Bit24);
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(0, 0, 0));
}

void TestAboutOptions::textsReadInFull()
{
    // The Options label fits its group with an even margin.
    auto* label = m_fx->program->options->findChild<QLabel*>(OptionsDialog::AlphaLabel);
    QCOMPARE(label->text(), QStringLiteral("Alpha blend value for Workshop image."));
    // At least 16 pixels must stay free across the group: one 200 wide takes a text of up to 184.
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->parentWidget()->width() - 16);

    // No line of the About memo wraps a single word onto a line of its own.
    m_fx->action("About1")->trigger();
    QVERIFY(activeIs(m_fx->program->about.get()));
    auto* memo = m_fx->program->about->findChild<QTextEdit*>(AboutWindow::MessageMemo);
    int wrapped = 0;
    for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next()) {
        QTextLayout* layout = block.layout();
        if (layout->lineCount() < 2)
            continue;
        ++wrapped;
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        // textStart() counts from the start of the block, so it indexes block.text() directly.
        // Trimming matters because a wrapped line can keep its trailing space, and a lone "word "
        // would then pass as two words.
        const QString tail = block.text().mid(last.textStart(), last.textLength()).trimmed();
        QVERIFY2(tail.contains(QLatin1Char(' ')), qPrintable(tail + " of " + block.text()));
    }
    // If no block wrapped, the loop would have checked nothing and the test would pass emptily.
    QVERIFY(wrapped > 0); // the memo is narrower than its first line
}

QTEST_MAIN(TestAboutOptions)
#include "tst_about_options.moc"
