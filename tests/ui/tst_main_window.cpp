// The main window's wiring: which entries a skin switches on, the activation
// check, the context menu, and that every route to a command reaches it.
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/workshop_window.h"
#include "imaging/bmp.h"
#include "program_test.h"
#include "skin/layout.h"
#include "skin/templates.h"
#include "test_pictures.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace orvanta;
using orvanta::testing::ProgramTest;
namespace fs = std::filesystem;

namespace {

// The texts in events() carry their kind as a prefix, such as "message: ", "error: " or "url: ",
// so comparing with this one also checks which sort of box was used.
const QString Corrupted = QStringLiteral("message: File corrupted.");

// The entries a skin switches on: 48 region entries, Save Skin, the six
// effect entries and Workshop. Toolbar buttons 3 and 4 show Save Skin and
// Workshop.
QSet<QString> skinCommandNames()
{
    QSet<QString> names{"SaveSkin1",  "GrayScale1", "Negative1",     "ChangeColors1",
                        "Grayscale2", "Negative2",  "ChangeColors2", "Workshop1"};
    // Added beside them: Hue/Saturation, the selection's entries, Export Skin
    // as PNG, Copy and Paste.
    names << "HueSaturation1"
          << "HueSaturation2"
          << "ExportSkinPng1"
          << "Copy1"
          << "Paste1"
          << "SelectAll1"
          << "SelectNone1";
    // A part whose identName is Hand yields Hand1 to Hand6. The length goes along with the
    // pointer, so nothing depends on a terminating zero behind identName's characters.
    for (BodyPart part : AllBodyParts)
        for (int n = 1; n <= 6; ++n)
            names << QString::fromLatin1(regionOf(part).identName.data(), regionOf(part).identName.size()) +
                         QString::number(n);
    return names;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row where a _data
// function of the same name supplies rows, so no test sees the windows of another. Tests queue the
// answers to dialogs in m_fx->prompts before triggering a command, then compare events(), the
// ordered record of what the program showed or asked for.
class TestMainWindow : public ProgramTest {
    Q_OBJECT

private slots:
    // Only makes the program; each test starts it itself, because some must first delete
    // templates, write a skin file or change the current folder.
    void init() { makeProgram(); }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void startsWithEverySkinCommandDisabled();
    void newSkinEnablesTheSkinCommands();
    void templateCheckAtStartUp_data();
    void templateCheckAtStartUp();
    void checkRunsOnlyWhenReturningFromAnotherWindow();
    void opensTheSkinFileOfTheCommandLine();
    void aRelativeSkinFileIsKeptByItsFullName_data();
    void aRelativeSkinFileIsKeptByItsFullName();
    void activationErrorsReachTheErrorBox();
    void errorsReachTheErrorBox();
    void contextMenuOpensOnlyOnThePicture();
    void longNamesKeepTheirEndsInTheStatusBar();
    void regionCommandsFromBothMenus_data();
    void regionCommandsFromBothMenus();
    void linksAndExit();
    void secondaryWindowsShownByTheirCommands_data();
    void secondaryWindowsShownByTheirCommands();
    void onlyAModalWindowIsKeptFromMinimizing_data();
    void onlyAModalWindowIsKeptFromMinimizing();

private:
    // Starts without a skin file. The tests that name one call m_fx->start() directly, as they
    // pass an argument.
    void start() { QVERIFY(m_fx->start()); }
    // Goes through m_fx at each call, so it still reaches the right window after
    // opensTheSkinFileOfTheCommandLine() has replaced the program halfway through.
    MainWindow& form() { return m_fx->form(); }
    QAction* act(const char* name)
    {
        QAction* a = m_fx->action(QString::fromLatin1(name));
        // qFatal ends the whole run, not just the current test, which lets callers use the result
        // without a null check.
        if (!a)
            qFatal("no action %s", name);
        return a;
    }
    fs::path templatesDir() const { return m_fx->templatesDir(); }
    std::string file(const char* name) const { return m_fx->file(name); }
    QStringList events() const { return m_fx->events(); }
};

void TestMainWindow::startsWithEverySkinCommandDisabled()
{
    start();
    QCOMPARE(form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    QCOMPARE(form().centralWidget()->size(), QSize(366, 308));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(form().minimumSize(), form().maximumSize());
    QCOMPARE(form().findChild<QLabel*>(MainWindow::NamePanel)->text(), QStringLiteral("Name: "));
    QVERIFY(form().findChild<QLabel*>(MainWindow::SkinPicture)->pixmap().isNull());
    const QSet<QString> skin = skinCommandNames();
    // Undo and Redo follow the history, which is empty at start; at 1x
    // there is nothing to zoom out to, and no pixel grid.
    const QSet<QString> history{"Undo1", "Redo1", "Undo2", "Redo2", "ZoomOut1", "PixelGrid1"};
    // The loop below sees only actions that exist, so it cannot notice a listed name that has
    // none. Counting the matches does: a missing entry leaves the total below skin.size().
    int switched = 0;
    for (QAction* a : form().findChildren<QAction*>()) {
        // An action without an object name cannot be looked up in either set, so it is left out.
        if (a->objectName().isEmpty())
            continue;
        // Has to come before the general check: these names are not in skin, so that check would
        // demand that they be enabled.
        if (history.contains(a->objectName())) {
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
            continue;
        }
        // The inequality works as an exclusive or: an entry in skin must be disabled, and one
        // outside it must be enabled.
        QVERIFY2(a->isEnabled() != skin.contains(a->objectName()), qPrintable(a->objectName()));
        switched += skin.contains(a->objectName());
    }
    QCOMPARE(switched, skin.size());
    for (const char* button : {MainWindow::SaveSkinButton, MainWindow::WorkshopButton})
        QVERIFY2(!form().findChild<QToolButton*>(button)->isEnabled(), button);
    QVERIFY(m_fx->prompts.events.empty());
}

void TestMainWindow::newSkinEnablesTheSkinCommands()
{
    start();
    act("NewSkin1")->trigger();
    for (const QString& name : skinCommandNames())
        QVERIFY2(act(qPrintable(name))->isEnabled(), qPrintable(name));
    for (const char* button : {MainWindow::SaveSkinButton, MainWindow::WorkshopButton})
        QVERIFY2(form().findChild<QToolButton*>(button)->isEnabled(), button);
    QCOMPARE(form().findChild<QLabel*>(MainWindow::NamePanel)->text(), QStringLiteral("Name: Untitled.bmp"));
    const QImage shown = form().findChild<QLabel*>(MainWindow::SkinPicture)->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(256, 256));
    // The last pixel of a 256 x 256 picture, so black here shows that the blank skin reaches the
    // far corner.
    QCOMPARE(shown.pixel(255, 255), qRgb(0, 0, 0));
}

void TestMainWindow::templateCheckAtStartUp_data()
{
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<QStringList>("expected");
    // The folder's own report beeps; each template file then requests the end
    // again, but after the first request no message waits for the user.
    QStringList folderMissing{"beep", Corrupted};
    // Counts from 0 to 8 inclusive, which gives nine requests: one for the folder itself and one
    // for each of the eight template files.
    for (int i = 0; i <= 8; ++i)
        folderMissing << "end";
    QTest::newRow("folder missing") << QStringList{""} << folderMissing;
    QTest::newRow("Hand missing") << QStringList{"Hand/Cindermark.bmp"} << QStringList{Corrupted, "end"};
    // Two files give one message but two requests to end: only the message is held back after the
    // first request.
    QTest::newRow("Face and Pants missing")
        << QStringList{"Face/Cindermark.bmp", "Pants/Cindermark.bmp"} << QStringList{Corrupted, "end", "end"};
    QTest::newRow("all present") << QStringList{} << QStringList{};
}

void TestMainWindow::templateCheckAtStartUp()
{
    QFETCH(QStringList, remove);
    QFETCH(QStringList, expected);
    // The deletions must precede start(), since the check being tested runs during it. remove_all
    // handles a folder with its contents as well as a single file.
    for (const QString& relative : remove)
        fs::remove_all((templatesDir() / relative.toStdString()).lexically_normal());
    start();
    QCOMPARE(events(), expected);
}

void TestMainWindow::checkRunsOnlyWhenReturningFromAnotherWindow()
{
    start();
    // Deleted only after the check at start-up has passed. From here on any further check would
    // report the missing Shirt, so an empty event list proves that none has run.
    fs::remove(templatePath(templatesDir(), BodyPart::Shirt));
    // An error box or another application in between is no return.
    form().activateWindow();
    // Delivers whatever activation events are pending; without it the empty list could merely mean
    // that nothing had been handled yet.
    QCoreApplication::processEvents();
    QVERIFY(m_fx->prompts.events.empty());

    act("Options1")->trigger();
    // Activation arrives asynchronously. The main window may be activated again only once Options
    // is recorded as the last active window, or the step below would not count as a return.
    QTRY_VERIFY_WITH_TIMEOUT(m_fx->program->activation.lastActive() == m_fx->program->options.get(), 2000);
    QVERIFY(m_fx->prompts.events.empty());
    form().activateWindow();
    QTRY_COMPARE_WITH_TIMEOUT(events(), (QStringList{Corrupted, "end"}), 2000);
}

void TestMainWindow::activationErrorsReachTheErrorBox()
{
    start();
    QWidget other;
    // The callback throws while the activation is being handled. The text has no full stop, but
    // the one expected in the error box does.
    m_fx->program->activation.watch(&other, [] { throw Error("Activation failed"); });
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == &other; }, 2000));
    QCOMPARE(events(), QStringList{"error: Activation failed."});
}

void TestMainWindow::errorsReachTheErrorBox()
{
    start();
    act("NewSkin1")->trigger();
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before the command reads it.
    std::ofstream(file("note.bmp")) << "plain text";
    // Queued before the trigger, because trigger() runs the command at once and the dialog needs
    // its answer by then. The third argument is the name the dialog should offer, the fourth the
    // file it returns.
    m_fx->prompts.expectFile(FileDialog::Open, "Open the hand image.", "", file("note.bmp"));
    act("Hand1")->trigger();
    // The error box adds the full stop the loader's message lacks.
    QCOMPARE(events(), QStringList{"error: Bitmap image is not valid."});
}

void TestMainWindow::contextMenuOpensOnlyOnThePicture()
{
    start();
    auto* popup = form().findChild<QMenu*>(MainWindow::PictureMenu);
    for (const char* elsewhere :
         {MainWindow::SkinPanel, MainWindow::MadeByLabel, MainWindow::StatusBar, MainWindow::ToolBar}) {
        auto* widget = form().findChild<QWidget*>(elsewhere);
        // Carries the position both in the widget's coordinates and on the screen, as a real right
        // click does. sendEvent() returns after the event is handled, so the result can be checked
        // straight away.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(widget, &event);
        // The second condition catches menus other than the picture's own, such as the one
        // QMainWindow can open by itself over a tool bar.
        QVERIFY2(!popup->isVisible() && !QApplication::activePopupWidget(), elsewhere);
    }
    auto* image = form().findChild<QWidget*>(MainWindow::SkinPicture);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), image->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(image, &event);
    QVERIFY(popup->isVisible());
    // Leaves no open popup behind for cleanup().
    popup->close();
}

void TestMainWindow::longNamesKeepTheirEndsInTheStatusBar()
{
    start();
    // 53 characters, 80 times x and the extension make 137 in all, far more than the panel can
    // hold.
    const std::string name = "a skin whose name goes on and on far past the panel, " + std::string(80, 'x') + ".bmp";
    TBitmap(256, 256, PixelFormat::Bit24).SaveToFile(file(name.c_str()));
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", file(name.c_str()));
    act("OpenSkin1")->trigger();
    auto* panel = form().findChild<QLabel*>(MainWindow::NamePanel);
    const QString shown = panel->text();
    // U+2026 is the ellipsis that replaces the middle, so that both the start of the name and its
    // extension stay readable.
    QVERIFY2(shown.startsWith(QStringLiteral("Name: a skin")) && shown.endsWith(QStringLiteral("xx.bmp")) &&
                 shown.contains(QChar(0x2026)),
             qPrintable(shown));
    // Measured in the panel's own font, as a character count would not tell whether the text fits.
    QVERIFY(QFontMetrics(panel->font()).horizontalAdvance(shown) <= panel->width());
    QCOMPARE(panel->toolTip(), QString::fromStdString(name));
}

void TestMainWindow::regionCommandsFromBothMenus_data()
{
    QTest::addColumn<QString>("import");
    QTest::addColumn<QString>("exportTo");
    // Import and export are neighbours in both menus: 1 and 2 in the menu bar, 4 and 5 in the
    // context menu.
    QTest::newRow("menu bar") << "Hand1"
                              << "Hand2";
    QTest::newRow("context menu") << "Hand4"
                                  << "Hand5";
}

void TestMainWindow::regionCommandsFromBothMenus()
{
    QFETCH(QString, import);
    QFETCH(QString, exportTo);
    start();
    act("NewSkin1")->trigger();

    TBitmap hand(38, 33, PixelFormat::Bit24);
    // Gives each pixel its own colour, so that a shifted or mirrored paste would show. The factors
    // keep the values within a byte: at most 37 * 6 = 222 and 32 * 7 = 224.
    for (int x = 0; x < 38; ++x)
        for (int y = 0; y < 33; ++y)
            hand.SetPixels(x, y, RGB(x * 6, y * 7, 90));
    hand.SaveToFile(file("hand.bmp"));
    m_fx->prompts.expectFile(FileDialog::Open, "Open the hand image.", "", file("hand.bmp"));
    act(qPrintable(import))->trigger();
    // The Hand's region begins at (56, 51), so the last pixel of the 38 x 33 picture lands at (93,
    // 83) with the colour (222, 224, 90).
    QCOMPARE(form().editor().skin().Pixels(56 + 37, 51 + 32), RGB(37 * 6, 32 * 7, 90));
    const QImage shown = form().findChild<QLabel*>(MainWindow::SkinPicture)->pixmap().toImage();
    QCOMPARE(shown.pixel(56 + 37, 51 + 32), qRgb(37 * 6, 32 * 7, 90));

    m_fx->prompts.expectFile(FileDialog::Save, "Save hand image.", "", file("out.bmp"));
    act(qPrintable(exportTo))->trigger();
    TBitmap exported;
    exported.LoadFromFile(file("out.bmp"));
    // Compares the whole bitmap, so the way into the skin and out again must lose nothing.
    QVERIFY(exported == hand);

    // The template item of the same region pastes into the same place.
    act(qPrintable(QStringLiteral("HandCindermark%1").arg(import == "Hand1" ? 1 : 2)))->trigger();
    TBitmap pasted;
    pasted.LoadFromFile(templatePath(templatesDir(), BodyPart::Hand));
    QCOMPARE(form().editor().skin().Pixels(56, 51), pasted.Pixels(0, 0));
    QVERIFY(m_fx->prompts.events.empty());
}

void TestMainWindow::linksAndExit()
{
    start();
    act("Homepage1")->trigger();
    act(MainWindow::MailButton)->trigger();
    // Neither upgrade command adds an event: the exact list below has no entry between the mail
    // link and the first end.
    act("Upgrade1")->trigger();
    act(MainWindow::UpgradeButton)->trigger();
    // The end is recorded rather than carried out, so the window is still there to be closed, and
    // closing it adds the second end.
    act("Exit2")->trigger();
    form().close();
    QCOMPARE(events(),
             (QStringList{"url: https://orvanta.example.org", "url: mailto:team@orvanta.example.org", "end", "end"}));
}

void TestMainWindow::secondaryWindowsShownByTheirCommands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Change Colors") << "ChangeColors2" << ChangeColorsDialog::ObjectName << "Change Colors";
    QTest::newRow("Workshop") << MainWindow::WorkshopButton << WorkshopWindow::ObjectName << "Workshop";
    QTest::newRow("Options") << MainWindow::OptionsButton << OptionsDialog::ObjectName << "Options";
    QTest::newRow("About") << "About1" << AboutWindow::ObjectName << "About";
}

void TestMainWindow::secondaryWindowsShownByTheirCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    start();
    // Change Colors and Workshop are disabled until there is a skin, and triggering a disabled
    // action does nothing.
    act("NewSkin1")->trigger();
    // The windows of that name; one at most, made by its first command.
    const auto named = [&] {
        // Gathered afresh at each call, so that a second window made by a later trigger would be
        // found.
        QList<QWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window)
                found << w;
        return found;
    };
    for (QWidget* w : named())
        QVERIFY(!w->isVisible());
    act(qPrintable(command))->trigger();
    // Also guards front() below, which needs a list that is not empty.
    QCOMPARE(named().size(), 1);
    QWidget* shown = named().front();
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowTitle(), caption);
    // Closing only hides it: it lives until the program ends, and the
    // command shows that same window again.
    shown->close();
    QVERIFY(!shown->isVisible());
    // Compares pointers, so a new window with the same name would not pass.
    QCOMPARE(named(), QList<QWidget*>{shown});
    act(qPrintable(command))->trigger();
    QVERIFY(shown->isVisible());
    QCOMPARE(named(), QList<QWidget*>{shown});
    // Minimized, it comes back when it is asked for again.
    shown->setWindowState(Qt::WindowMinimized);
    act(qPrintable(command))->trigger();
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isMinimized());
}

void TestMainWindow::onlyAModalWindowIsKeptFromMinimizing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modal");
    QTest::newRow("Hue/Saturation") << "HueSaturation1" << true;
    QTest::newRow("Workshop") << "Workshop1" << false;
}

// A minimized modal window would leave the program blocked with nothing in
// sight; one that blocks nothing may be minimized.
void TestMainWindow::onlyAModalWindowIsKeptFromMinimizing()
{
    QFETCH(QString, command);
    QFETCH(bool, modal);
    start();
    act("NewSkin1")->trigger();
    act(qPrintable(command))->trigger();
    QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() != &form(); }, 2000));
    QWidget* shown = QApplication::activeWindow();
    QCOMPARE(shown->isModal(), modal);
    shown->setWindowState(Qt::WindowMinimized);
    // Lets the window respond to the change of state before the result is read.
    QCoreApplication::processEvents();
    QCOMPARE(shown->isMinimized(), !modal);
    // Holds in both rows, since Qt counts a minimized window as visible.
    QVERIFY(shown->isVisible());
    // Ends the modal blocking before cleanup() finishes the program.
    shown->close();
}

// `orvanta FILE`: the file opens as Open Skin opens it; one that cannot
// leaves the blank start and says why.
void TestMainWindow::opensTheSkinFileOfTheCommandLine()
{
    const std::string skin = file("given.bmp");
    test::makePicture(256, 256, PixelFormat::Bit24, 5).SaveToFile(skin);
    QVERIFY(m_fx->start(skin));
    // Waits for the skin, as it need not be loaded by the time start() returns.
    QVERIFY(QTest::qWaitFor([this] { return form().editor().document().SkinLoaded; }, 2000));
    QCOMPARE(form().editor().document().CurrentPath, skin);
    QVERIFY(!form().editor().modified());
    // Ends the first run here, requiring that it reported nothing, because init() made only one
    // program and the missing file needs a fresh one. cleanup() finishes the second.
    finishProgram(Expect::NoEventsOrProblems);

    makeProgram();
    QVERIFY(m_fx->start(file("missing.bmp")));
    QVERIFY(QTest::qWaitFor([this] { return !events().isEmpty(); }, 2000));
    QCOMPARE(events(), QStringList{"error: Cannot open file \"" + QString::fromStdString(file("missing.bmp")) +
                                   "\". No such file or directory."});
    QVERIFY(!form().editor().document().SkinLoaded);
}

// A name relative to the folder the program started in keeps naming that
// file: Save Skin offers it by its full name (the dialog opens in the folder
// last used for skins), and so does the recent list.
void TestMainWindow::aRelativeSkinFileIsKeptByItsFullName_data()
{
    QTest::addColumn<QString>("given");
    QTest::newRow("bare name") << "given.bmp";
    QTest::newRow("from the dot") << "./given.bmp";
}

void TestMainWindow::aRelativeSkinFileIsKeptByItsFullName()
{
    QFETCH(QString, given);
    const std::string skin = file("given.bmp");
    test::makePicture(256, 256, PixelFormat::Bit24, 5).SaveToFile(skin);
    const QString startedIn = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(m_fx->dir().string()));
    // The result is kept rather than verified on the spot: a failing QVERIFY returns at once and
    // would leave the whole process, later tests included, in the wrong folder.
    const bool opened = m_fx->start(given.toStdString()) &&
                        QTest::qWaitFor([this] { return form().editor().document().SkinLoaded; }, 2000);
    // From here on the relative name no longer leads to the file, so the checks below pass only if
    // the full name was stored.
    QDir::setCurrent(startedIn);
    QVERIFY(opened);
    // Expects the full name to be offered; std::nullopt returns no file, as when the user cancels.
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", skin, std::nullopt);
    act("SaveSkin1")->trigger();
    QMenu* recent = act(MainWindow::OpenRecentMenu)->menu();
    // Emitted by hand to stand in for opening the menu, which would put a popup on the screen.
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().at(0)->toolTip(), QString::fromStdString(skin));
}

// Supplies main() with the application object the widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
