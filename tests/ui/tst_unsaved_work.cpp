// Nothing lost by one click: Undo and Redo from both menus and their keys,
// the modified mark, the question before unsaved work goes, the Workshop's
// own Undo, and the recovery file.
#include "dialogs/workshop_window.h"
#include "program_fixture.h"
#include "skin/recovery.h"
#include "test_pictures.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

using namespace orvanta;
using orvanta::testing::ProgramFixture;

namespace {

// The fake's form of a question: the text, then the buttons, with " / " between them. Answers are
// button numbers from 0, so 1 is Discard and 2 is Cancel.
const char* const SaveQuestion = "Save changes to Untitled.bmp? / Save / Discard / Cancel";

} // namespace

// init() only prepares the fixture, and each test calls start() itself. That leaves room to put
// files in place before the program looks for them, which the test of the left-over recovery file
// needs. Prompts are scripted before the command that opens them, and cleanup() fails the test if
// the fixture reports a problem.
class TestUnsavedWork : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editMenuNamesTheStepsAndTakesTheStandardKeys();
    void titleAndStatusMarkUnsavedWork();
    void closingAsksFirst_data();
    void closingAsksFirst();
    void workshopUndoesItsOwnSteps();
    void recoveryFileFollowsUnsavedWork();
    void aLeftOverRecoveryFileIsOfferedAtStartUp_data();
    void aLeftOverRecoveryFileIsOfferedAtStartUp();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    QString status() { return m_fx->form().findChild<QLabel*>("StatusPanel0")->text(); }

    std::unique_ptr<ProgramFixture> m_fx;
};

void TestUnsavedWork::init()
{
    m_fx = std::make_unique<ProgramFixture>();
}

void TestUnsavedWork::cleanup()
{
    // Read while the fixture still exists, but compared after it is gone: a failing QCOMPARE
    // returns at once and would otherwise leave the program running into the next init().
    const QStringList problems = m_fx->problems();
    m_fx.reset();
    QCOMPARE(problems, QStringList());
}

void TestUnsavedWork::editMenuNamesTheStepsAndTakesTheStandardKeys()
{
    QVERIFY(m_fx->start());
    // "E&dit" between "&File" and "&Commands", "&View" after "&Effects".
    QStringList menus;
    for (QAction* menu : m_fx->form().menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "E&dit", "&Commands", "&Effects", "&View", "&Configuration", "&Help"}));
    QCOMPARE(act("Undo1")->shortcut(), QKeySequence(QKeySequence::Undo));
    // The order counts: Qt shows the first key of the list beside the menu entry.
    QCOMPARE(act("Redo1")->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    // The picture's menu starts with the same two entries.
    const QList<QAction*> picture = m_fx->form().findChild<QMenu*>("PopupMenu1")->actions();
    QCOMPARE(picture.at(0), act("Undo2"));
    QCOMPARE(picture.at(1), act("Redo2"));

    act("NewSkin1")->trigger();
    // A new skin is black, so its negative is white. The pixel at (0, 0) then tells which step is
    // current: 0, 0, 0 after Undo and 255, 255, 255 after Redo.
    act("Negative1")->trigger();
    for (const char* name : {"Undo1", "Undo2"}) {
        QCOMPARE(act(name)->text(), QStringLiteral("&Undo Negative"));
        QVERIFY(act(name)->isEnabled());
    }
    // A fresh change leaves nothing to redo.
    QVERIFY(!act("Redo1")->isEnabled());
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(255, 255, 255));
    // Undone from the picture's menu, then checked and redone through the other pair of actions,
    // which shows that both pairs work on one history.
    act("Undo2")->trigger();
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(0, 0, 0));
    QCOMPARE(act("Redo1")->text(), QStringLiteral("&Redo Negative"));
    // Making the new skin is a step of its own, so there is still something to undo below
    // Negative.
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    act("Redo1")->trigger();
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(255, 255, 255));
    // The picture shows what the history holds.
    QCOMPARE(QColor(m_fx->form().findChild<QLabel*>("Image1")->pixmap().toImage().pixel(0, 0)), QColor(Qt::white));
}

void TestUnsavedWork::titleAndStatusMarkUnsavedWork()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    // A new skin does not count as unsaved work, although it can be undone. The first change to it
    // sets the mark.
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    act("GrayScale1")->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
    QCOMPARE(status(), QStringLiteral("Name: Untitled.bmp*"));
    // Scripted first, because the dialog is answered while trigger() runs. The empty text is the
    // file name the dialog starts with, the last argument the file chosen in it.
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "", m_fx->file("saved.bmp"));
    act("ToolButton3")->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    // The mark goes, but the name stays Untitled.bmp even though the file written is saved.bmp.
    QCOMPARE(status(), QStringLiteral("Name: Untitled.bmp"));
}

void TestUnsavedWork::closingAsksFirst_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    // Four ways out with two answers each make eight rows, all of which have to ask the same
    // question.
    for (const char* route : {"Exit1", "Exit2", "ToolButton11", "title bar"}) {
        QTest::addRow("%s, Discard", route) << route << 1 << true;
        QTest::addRow("%s, Cancel", route) << route << 2 << false;
    }
}

void TestUnsavedWork::closingAsksFirst()
{
    QFETCH(QString, route);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    m_fx->prompts.expectQuestion(SaveQuestion, answer);
    if (route == "title bar")
        m_fx->form().close();
    else
        act(qPrintable(route))->trigger();
    // Discard ends the program and clears the modified state. Cancel does neither, so the work is
    // still there and still marked.
    QCOMPARE(m_fx->events().contains("end"), ends);
    QCOMPARE(m_fx->form().editor().modified(), !ends);
    // Quitting closes the main window once more: after Discard that asks
    // nothing (the fake would report an unscripted question).
    if (ends)
        QVERIFY(m_fx->form().close());
}

void TestUnsavedWork::workshopUndoesItsOwnSteps()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Workshop1")->trigger();
    WorkshopWindow* workshop = m_fx->program->workshop.get();
    // The window becomes active through the event loop, so the test waits before it goes on to the
    // Workshop's buttons and keys.
    QVERIFY(QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == workshop; }, 2000));
    // The first colour is the one the dialog starts with, the second the one picked. The two
    // dialogs are scripted in the order in which they open.
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 255));
    workshop->findChild<QPushButton*>("Button6")->click();
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255));
    QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 0));
    // The label has to follow the undo as well as the picture behind it.
    QCOMPARE(QColor(workshop->findChild<QLabel*>("Image1")->pixmap().toImage().pixel(5, 5)), QColor(Qt::black));
    QTest::keyClick(workshop, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255));
    // The second Redo key. Ctrl+Y has already redone the one step, so the picture must stay blue.
    QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255)); // nothing more to redo
}

void TestUnsavedWork::recoveryFileFollowsUnsavedWork()
{
    QVERIFY(m_fx->start());
    // The process number in the name gives each running program a file of its own.
    const std::filesystem::path kept = m_fx->dir() / "state" / ("recovery-" + std::to_string(::getpid()) + ".bmp");
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    // Checked before the event loop runs again, so a file here would mean it was written at once.
    QVERIFY(!std::filesystem::exists(kept)); // only after the delay
    QVERIFY(QTest::qWaitFor([&] { return std::filesystem::exists(kept); }, 2000));
    TBitmap copy;
    copy.LoadFromFile(kept);
    QVERIFY(copy == m_fx->form().editor().skin());
    // Saved: nothing left to recover.
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "", m_fx->file("saved.bmp"));
    act("SaveSkin1")->trigger();
    // No waiting this time: the file has to be gone when the save command returns.
    QVERIFY(!std::filesystem::exists(kept));
}

void TestUnsavedWork::aLeftOverRecoveryFileIsOfferedAtStartUp_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Restore") << 0;
    QTest::newRow("Discard") << 1;
}

void TestUnsavedWork::aLeftOverRecoveryFileIsOfferedAtStartUp()
{
    QFETCH(int, answer);
    // A run that ended without cleaning up: its file, and a lock nobody holds.
    const std::filesystem::path folder = m_fx->dir() / "state";
    std::filesystem::create_directories(folder);
    // The number takes the place of a process number in the name.
    const std::filesystem::path left = folder / "recovery-999999.bmp";
    test::filled(256, 256, RGB(0, 200, 0)).SaveToFile(left);
    // Another program still running keeps its own file.
    RecoveryFile running(folder);
    // Its colour differs from the left-over file's, so restoring the wrong one would show at pixel
    // (7, 7). The object stays in scope to the end of the test.
    test::filled(256, 256, RGB(1, 2, 3)).SaveToFile(running.path());

    struct stat st {};
    // The question names the time the file was last changed, to the minute and in local time. It
    // is read from the file, as the clock may have passed into the next minute since.
    QCOMPARE(::stat(left.c_str(), &st), 0);
    char written[32];
    std::strftime(written, sizeof written, "%Y-%m-%d %H:%M", std::localtime(&st.st_mtime));
    m_fx->prompts.expectQuestion(std::string("Orvanta did not close properly. Restore the unsaved skin from ") +
                                     written + "? / Restore / Discard",
                                 answer);
    QVERIFY(m_fx->start());
    // The left-over file goes with either answer. After Restore the skin is kept in this run's
    // file, after Discard it is given up.
    QVERIFY(QTest::qWaitFor([&] { return !std::filesystem::exists(left); }, 2000));
    const SkinEditor& editor = m_fx->form().editor();
    if (answer == 0) {
        QCOMPARE(editor.skin().Pixels(7, 7), RGB(0, 200, 0));
        // A restored skin was not saved by anyone, so it opens as modified and untitled.
        QVERIFY(editor.modified());
        QCOMPARE(editor.document().DisplayName, std::string("Untitled.bmp"));
        QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
        QVERIFY(act("SaveSkin1")->isEnabled());
        // Kept again at once, in this run's own file.
        QVERIFY(std::filesystem::exists(folder / ("recovery-" + std::to_string(::getpid()) + ".bmp")));
    } else {
        // Width 0 means that no skin is open, as after an ordinary start.
        QCOMPARE(editor.skin().Width(), 0);
    }
    // Only one question was scripted, so the running program's file was neither offered nor
    // removed.
    QVERIFY(std::filesystem::exists(running.path()));
}

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsaved_work.moc"
