// Nothing lost by one click: Undo and Redo from both menus and their keys,
// the modified mark, the question before unsaved work goes, the Workshop's
// own Undo, the recovery file and the recent skins.
#include "dialogs/workshop_window.h"
#include "program_test.h"
#include "skin/recovery.h"
#include "test_pictures.h"
#include "ui/dialog_builder.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>

#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

using namespace orvanta;
using orvanta::testing::CaughtStderr;
using orvanta::testing::ProgramTest;

namespace {

const char* const SaveQuestion = "Save changes to Untitled.bmp? / [Save] / Discard / Cancel";
const char* const WorkshopQuestion = "Apply the Workshop's changes to Untitled.bmp? / Apply / Discard / [Cancel]";

// The recovery files in the folder, by name.
QStringList recoveryFiles(const std::filesystem::path& folder)
{
    QStringList names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("recovery-", 0) == 0 && entry.path().extension() == ".bmp")
            names << QString::fromStdString(name);
    }
    return names;
}

} // namespace

class TestUnsavedWork : public ProgramTest {
    Q_OBJECT

private slots:
    void init() { makeProgram(); }
    void cleanup() { finishProgram(Expect::NoProblems); }

    void editMenuNamesTheStepsAndTakesTheStandardKeys();
    void everyMenuEntryHasAMnemonicOfItsOwn();
    void titleAndStatusMarkUnsavedWork();
    void closingAsksFirst_data();
    void closingAsksFirst();
    void anEndTheUserDidNotAskForStillAsks();
    void discardThenNoReplacementKeepsTheWork_data();
    void discardThenNoReplacementKeepsTheWork();
    void undoBackToTheStartGivesTheStartUpWindow();
    void saveUnderANewNameRenamesTheDocument();
    void workshopUndoesItsOwnSteps();
    void workshopChangesAreAskedAboutBeforeTheyGo_data();
    void workshopChangesAreAskedAboutBeforeTheyGo();
    void workshopChangesDiscardedForAnOpenThatIsCancelledStay();
    void workshopChangesAreKeptForRecovery_data();
    void workshopChangesAreKeptForRecovery();
    void recoveryFileFollowsUnsavedWork();
    void recoveryFileKeepsUpWithWorkThatGoesOn();
    void aLeftOverRecoveryFileIsOfferedAtStartUp_data();
    void aLeftOverRecoveryFileIsOfferedAtStartUp();
    void aRecoveryFolderThatCannotBeWrittenIsToldOnce();
    void aSessionEndThatAllowsNoQuestionKeepsTheWorkAtOnce_data();
    void aSessionEndThatAllowsNoQuestionKeepsTheWorkAtOnce();
    void aSessionEndThatAllowsNoQuestionKeepsTheWorkshopsChangesAtOnce();
    void anEndThatAsksNothingTellsAFolderThatCannotBeWrittenOnce();
    void recentSkinsAreCutToEight();

private:
    QAction* act(const char* name) { return m_fx->action(QString::fromLatin1(name)); }
    // New Skin, then the Workshop opened on it turns its black to blue:
    // a change of its own, the skin itself unmodified.
    WorkshopWindow* workshopWithAChange()
    {
        act("NewSkin1")->trigger();
        act("Workshop1")->trigger();
        WorkshopWindow* workshop = m_fx->program->workshop.get();
        if (!QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == workshop; }, 2000))
            return nullptr;
        m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0));
        m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 255));
        workshop->findChild<QPushButton*>(WorkshopWindow::ReplaceColorsButton)->click();
        return workshop;
    }
    QString status() { return m_fx->form().findChild<QLabel*>(MainWindow::NamePanel)->text(); }
};

void TestUnsavedWork::editMenuNamesTheStepsAndTakesTheStandardKeys()
{
    QVERIFY(m_fx->start());
    // "E&dit" between "&File" and "&Commands", "&View" after "&Effects".
    QStringList menus;
    for (QAction* menu : m_fx->form().menuBar()->actions())
        menus << menu->text();
    QCOMPARE(menus, (QStringList{"&File", "E&dit", "&Commands", "&Effects", "&View", "C&onfiguration", "&Help"}));
    QCOMPARE(act("Undo1")->shortcut(), QKeySequence(QKeySequence::Undo));
    QCOMPARE(act("Redo1")->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    // The picture's menu starts with the same two entries.
    const QList<QAction*> picture = m_fx->form().findChild<QMenu*>(MainWindow::PictureMenu)->actions();
    QCOMPARE(picture.at(0), act("Undo2"));
    QCOMPARE(picture.at(1), act("Redo2"));

    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    for (const char* name : {"Undo1", "Undo2"}) {
        QCOMPARE(act(name)->text(), QStringLiteral("&Undo Negative"));
        QVERIFY(act(name)->isEnabled());
    }
    QVERIFY(!act("Redo1")->isEnabled());
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(255, 255, 255));
    act("Undo2")->trigger();
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(0, 0, 0));
    QCOMPARE(act("Redo1")->text(), QStringLiteral("&Redo Negative"));
    QCOMPARE(act("Undo1")->text(), QStringLiteral("&Undo New Skin"));
    act("Redo1")->trigger();
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(255, 255, 255));
    // The picture shows what the history holds.
    QCOMPARE(QColor(m_fx->form().findChild<QLabel*>(MainWindow::SkinPicture)->pixmap().toImage().pixel(0, 0)),
             QColor(Qt::white));
}

void TestUnsavedWork::everyMenuEntryHasAMnemonicOfItsOwn()
{
    // Alt and a letter reach every menu of the bar, and in the Commands and
    // Effects menus one letter more reaches every entry.
    QVERIFY(m_fx->start());
    const auto mnemonics = [](const QList<QAction*>& actions) {
        QStringList keys;
        for (const QAction* entry : actions)
            if (!entry->isSeparator())
                keys << QKeySequence::mnemonic(entry->text()).toString().toLower();
        return keys;
    };
    QList<QAction*> menus = m_fx->form().menuBar()->actions();
    for (QAction* menu : menus.mid(2, 2) + QList<QAction*>{menus.at(0)}) {
        const QStringList keys = mnemonics(menu->menu()->actions());
        QVERIFY2(!keys.contains(QString()), qPrintable(menu->text()));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
    const QStringList bar = mnemonics(menus);
    QCOMPARE(QSet<QString>(bar.begin(), bar.end()).size(), bar.size());
    QVERIFY(!bar.contains(QString()));
}

void TestUnsavedWork::titleAndStatusMarkUnsavedWork()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    // Black stays black: nothing changed, nothing to mark.
    act("GrayScale1")->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    act("Negative1")->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
    QCOMPARE(status(), QStringLiteral("Name: Untitled.bmp*"));
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", m_fx->file("saved.bmp"));
    act(MainWindow::SaveSkinButton)->trigger();
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    QCOMPARE(status(), QStringLiteral("Name: saved.bmp"));
}

void TestUnsavedWork::closingAsksFirst_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ends");
    for (const char* route : {"Exit1", "Exit2", MainWindow::ExitButton, "title bar"}) {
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
    QCOMPARE(m_fx->events().contains("end"), ends);
    // Discarded, not saved: the work is unsaved until the program ends.
    QVERIFY(m_fx->form().editor().modified());
    // Quitting closes the main window once more: after Discard that asks
    // nothing (the fake would report an unscripted question).
    if (ends)
        QVERIFY(m_fx->form().close());
}

void TestUnsavedWork::anEndTheUserDidNotAskForStillAsks()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    // The templates went missing: the program ends, and quitting closes the
    // window, which must not drop the work unasked.
    std::filesystem::remove_all(m_fx->templatesDir());
    m_fx->form().activated();
    QVERIFY(m_fx->events().contains("end"));
    m_fx->prompts.expectQuestion(SaveQuestion, 1);
    QVERIFY(m_fx->form().close());
}

void TestUnsavedWork::discardThenNoReplacementKeepsTheWork_data()
{
    QTest::addColumn<QString>("route");
    QTest::newRow("Open Skin cancelled") << "cancel";
    QTest::newRow("Open Skin of a bad file") << "bad";
    QTest::newRow("recent skin gone") << "recent";
}

void TestUnsavedWork::discardThenNoReplacementKeepsTheWork()
{
    QFETCH(QString, route);
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    const std::filesystem::path state = m_fx->dir() / "state";
    QVERIFY(QTest::qWaitFor([&] { return recoveryFiles(state).size() == 1; }, 2000));

    m_fx->prompts.expectQuestion(SaveQuestion, 1);
    if (route == "cancel") {
        m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", std::nullopt);
        act("OpenSkin1")->trigger();
    } else if (route == "bad") {
        test::filled(100, 100, RGB(1, 2, 3)).SaveToFile(m_fx->file("small.bmp"));
        m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", m_fx->file("small.bmp"));
        act("OpenSkin1")->trigger();
        QCOMPARE(m_fx->events(), QStringList{"error: Image is too small. Image must be 256 x 256."});
    } else {
        m_fx->program->config.setValue("recent/skins", QStringList{QString::fromStdString(m_fx->file("gone.bmp"))});
        QMenu* recent = act(MainWindow::OpenRecentMenu)->menu();
        emit recent->aboutToShow();
        recent->actions().at(0)->trigger();
        QCOMPARE(m_fx->events().size(), 1);
    }
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
    QCOMPARE(m_fx->form().editor().skin().Pixels(0, 0), RGB(255, 255, 255));
    QCOMPARE(recoveryFiles(state).size(), 1);
    // Exit asks again.
    m_fx->prompts.expectQuestion(SaveQuestion, 2);
    act("Exit1")->trigger();
    QVERIFY(!m_fx->events().contains("end"));
}

void TestUnsavedWork::undoBackToTheStartGivesTheStartUpWindow()
{
    QVERIFY(m_fx->start());
    const auto enabled = [this] {
        QStringList on;
        for (const char* name : {"SaveSkin1", MainWindow::SaveSkinButton, MainWindow::WorkshopButton, "GrayScale1",
                                 "Negative1", "ChangeColors1", "Workshop1", "Hand1", "Face2", "Grayscale2"})
            if (act(name)->isEnabled())
                on << name;
        return on;
    };
    const QStringList atStart = enabled();
    QCOMPARE(atStart, QStringList());
    act("NewSkin1")->trigger();
    act("Workshop1")->trigger();
    QVERIFY(m_fx->program->workshop->isVisible());
    m_fx->form().activateWindow();
    act("Undo1")->trigger();
    QCOMPARE(enabled(), atStart);
    QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]"));
    QCOMPARE(status(), QStringLiteral("Name: "));
    QVERIFY(!m_fx->program->workshop->isVisible());
    // Exit asks nothing (the fake would report a question).
    act("Exit1")->trigger();
    QVERIFY(m_fx->events().contains("end"));
    act("Redo1")->trigger();
    QCOMPARE(enabled().size(), 10);
    QCOMPARE(status(), QStringLiteral("Name: Untitled.bmp"));
}

void TestUnsavedWork::saveUnderANewNameRenamesTheDocument()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", m_fx->file("s1.bmp"));
    act("SaveSkin1")->trigger();
    QCOMPARE(status(), QStringLiteral("Name: s1.bmp"));
    QMenu* recent = act(MainWindow::OpenRecentMenu)->menu();
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().at(0)->text(), QStringLiteral("&1 s1.bmp"));
    act("Negative1")->trigger();
    m_fx->prompts.expectQuestion("Save changes to s1.bmp? / [Save] / Discard / Cancel", 2);
    act("Exit1")->trigger();
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", m_fx->file("s1.bmp"), std::nullopt);
    act("SaveSkin1")->trigger();
}

void TestUnsavedWork::workshopUndoesItsOwnSteps()
{
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Workshop1")->trigger();
    WorkshopWindow* workshop = m_fx->program->workshop.get();
    QVERIFY(QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == workshop; }, 2000));
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0));
    m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 255));
    workshop->findChild<QPushButton*>(WorkshopWindow::ReplaceColorsButton)->click();
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255));
    QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 0));
    QCOMPARE(QColor(workshop->findChild<QLabel*>(PictureName)->pixmap().toImage().pixel(5, 5)), QColor(Qt::black));
    QTest::keyClick(workshop, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255));
    QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(workshop->workshop().picture().Pixels(5, 5), RGB(0, 0, 255)); // nothing more to redo
}

void TestUnsavedWork::workshopChangesAreAskedAboutBeforeTheyGo_data()
{
    // The Workshop's changes not yet handed back, on a skin that is not
    // modified, and a way that would drop them. Apply hands them back, then
    // the skin, modified now, asks too (answered Discard).
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("answer");
    for (const char* route : {"Exit1", MainWindow::ExitButton, "title bar", "NewSkin1"}) {
        QTest::addRow("%s, Apply", route) << route << 0;
        QTest::addRow("%s, Discard", route) << route << 1;
        QTest::addRow("%s, Cancel", route) << route << 2;
    }
    // Its own Undo took them back: nothing to ask.
    QTest::addRow("Exit1 after the Workshop's Undo") << "Exit1" << -1;
}

void TestUnsavedWork::workshopChangesAreAskedAboutBeforeTheyGo()
{
    QFETCH(QString, route);
    QFETCH(int, answer);
    QVERIFY(m_fx->start());
    WorkshopWindow* workshop = workshopWithAChange();
    QVERIFY(workshop);
    const TBitmap changed = workshop->workshop().picture();
    const std::uint64_t document = m_fx->form().editor().documentId();
    if (answer < 0)
        QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier);
    else
        m_fx->prompts.expectQuestion(WorkshopQuestion, answer);
    if (answer == 0)
        m_fx->prompts.expectQuestion(SaveQuestion, 1);
    if (route == "title bar")
        m_fx->form().close();
    else
        act(qPrintable(route))->trigger();

    const SkinEditor& editor = m_fx->form().editor();
    const bool goesOn = answer != 2;
    if (route == "NewSkin1") {
        QCOMPARE(editor.documentId() != document, goesOn);
        if (answer == 0) {
            act("Undo1")->trigger();
            QVERIFY(editor.skin() == changed);
        }
    } else {
        QCOMPARE(m_fx->events().contains("end"), goesOn);
        QCOMPARE(editor.skin() == changed, answer == 0);
        // Quitting closes the main window once more, which asks nothing
        // after the user agreed.
        if (goesOn)
            QVERIFY(m_fx->form().close());
        // Were the end called off (a session end that another program
        // cancels), a further change of the Workshop's is asked about again.
        if (answer == 1) {
            m_fx->form().show();
            m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 255));
            m_fx->prompts.expectColor("Replace with", RGB(0, 0, 255), RGB(255, 0, 0));
            workshop->findChild<QPushButton*>(WorkshopWindow::ReplaceColorsButton)->click();
            m_fx->prompts.expectQuestion(WorkshopQuestion, 2);
            QVERIFY(!m_fx->form().close());
        }
    }
    if (answer == 2) {
        // Kept, and asked about again by the next Exit.
        QVERIFY(workshop->workshop().picture() == changed);
        QVERIFY(!editor.modified());
        m_fx->prompts.expectQuestion(WorkshopQuestion, 2);
        act("Exit1")->trigger();
        QVERIFY(!m_fx->events().contains("end"));
    }
}

void TestUnsavedWork::workshopChangesDiscardedForAnOpenThatIsCancelledStay()
{
    // Discard, then the Open dialog cancelled: the skin stays, and so do the
    // Workshop's changes, also through an Undo back to the skin before.
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    WorkshopWindow* workshop = workshopWithAChange();
    QVERIFY(workshop);
    const TBitmap changed = workshop->workshop().picture();
    m_fx->prompts.expectQuestion(WorkshopQuestion, 1);
    m_fx->prompts.expectFile(FileDialog::Open, "Open skin.", "", std::nullopt);
    act("OpenSkin1")->trigger();
    const std::uint64_t document = m_fx->form().editor().documentId();
    act("Undo1")->trigger();
    QVERIFY(m_fx->form().editor().documentId() != document);
    QVERIFY(workshop->workshop().hasOwnChanges());
    QVERIFY(workshop->workshop().picture() == changed);
}

void TestUnsavedWork::workshopChangesAreKeptForRecovery_data()
{
    QTest::addColumn<bool>("byOk"); // else by Apply, as Exit asks before the changes go
    QTest::newRow("OK") << true;
    QTest::newRow("Apply") << false;
}

void TestUnsavedWork::workshopChangesAreKeptForRecovery()
{
    QFETCH(bool, byOk);
    QVERIFY(m_fx->start());
    const std::filesystem::path state = m_fx->dir() / "state";
    WorkshopWindow* workshop = workshopWithAChange();
    QVERIFY(workshop);
    QVERIFY(!m_fx->form().editor().modified());
    QVERIFY(QTest::qWaitFor([&] { return recoveryFiles(state).size() == 1; }, 2000));
    TBitmap copy;
    copy.LoadFromFile(state / recoveryFiles(state).at(0).toStdString());
    QVERIFY(copy == workshop->workshop().picture());
    // A later program does not offer it while this one runs.
    QVERIFY(RecoveryFile(state).leftOvers().empty());
    // Undone, nothing is left to recover; redone, it is kept again.
    QTest::keyClick(workshop, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(recoveryFiles(state), QStringList());
    QTest::keyClick(workshop, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(QTest::qWaitFor([&] { return recoveryFiles(state).size() == 1; }, 2000));
    // Handed back, the skin's own recovery file holds the picture instead,
    // at once: no moment of a crash finds the changes in neither.
    if (byOk) {
        workshop->findChild<QPushButton*>(WorkshopWindow::OkButton)->click();
    } else {
        m_fx->prompts.expectQuestion(WorkshopQuestion, 0);
        QVERIFY(workshop->mayDiscard());
    }
    QCOMPARE(recoveryFiles(state).size(), 1);
    QVERIFY(!recoveryFiles(state).at(0).contains("workshop"));
    copy.LoadFromFile(state / recoveryFiles(state).at(0).toStdString());
    QVERIFY(copy == m_fx->form().editor().skin());
    QCOMPARE(copy.Pixels(5, 5), RGB(0, 0, 255));
    m_fx->prompts.expectQuestion(SaveQuestion, 1);
    act("Exit1")->trigger();
}

void TestUnsavedWork::recoveryFileFollowsUnsavedWork()
{
    QVERIFY(m_fx->start());
    const std::filesystem::path state = m_fx->dir() / "state";
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    QCOMPARE(recoveryFiles(state), QStringList()); // only after the delay
    QVERIFY(QTest::qWaitFor([&] { return recoveryFiles(state).size() == 1; }, 2000));
    TBitmap copy;
    copy.LoadFromFile(state / recoveryFiles(state).at(0).toStdString());
    QVERIFY(copy == m_fx->form().editor().skin());
    // Saved: nothing left to recover.
    m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", m_fx->file("saved.bmp"));
    act("SaveSkin1")->trigger();
    QCOMPARE(recoveryFiles(state), QStringList());
}

void TestUnsavedWork::recoveryFileKeepsUpWithWorkThatGoesOn()
{
    // A change more often than the fixture's delay of 50 ms, for ten times
    // that delay: the work is kept while it goes on, not only once it stops.
    QVERIFY(m_fx->start());
    const std::filesystem::path state = m_fx->dir() / "state";
    act("NewSkin1")->trigger();
    QElapsedTimer working;
    working.start();
    while (working.elapsed() < 500) {
        act("Negative1")->trigger();
        QTest::qWait(10);
    }
    QCOMPARE(recoveryFiles(state).size(), 1);
}

void TestUnsavedWork::aSessionEndThatAllowsNoQuestionKeepsTheWorkAtOnce_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<bool>("kept");
    QTest::newRow("unsaved change") << QStringList{"NewSkin1", "Negative1"} << false << true;
    QTest::newRow("saved") << QStringList{"NewSkin1", "Negative1", "SaveSkin1"} << false << false;
    QTest::newRow("no skin") << QStringList{} << false << false;
    // Not even the error box may open then.
    QTest::newRow("no recovery folder") << QStringList{"NewSkin1", "Negative1"} << true << false;
}

void TestUnsavedWork::aSessionEndThatAllowsNoQuestionKeepsTheWorkAtOnce()
{
    // The session may end the program right after this, well before the
    // copy's delay: the copy is written in the call, with no event loop
    // that could run the timer, and no question is asked.
    QFETCH(QStringList, commands);
    QFETCH(bool, folderBlocked);
    QFETCH(bool, kept);
    const std::filesystem::path state = m_fx->dir() / "state";
    if (folderBlocked)
        std::ofstream(state) << "not a folder";
    QVERIFY(m_fx->start());
    if (commands.contains("SaveSkin1"))
        m_fx->prompts.expectFile(FileDialog::Save, "Save skin.", "Untitled.bmp", m_fx->file("saved.bmp"));
    for (const QString& command : commands)
        act(command.toLatin1().constData())->trigger();
    m_fx->prompts.events.clear();
    QVERIFY(m_fx->form().mayEndSession(false));
    QCOMPARE(m_fx->events(), QStringList());
    QCOMPARE(recoveryFiles(state).size(), kept ? 1 : 0);
    if (kept) {
        TBitmap copy;
        copy.LoadFromFile(state / recoveryFiles(state).at(0).toStdString());
        QVERIFY(copy == m_fx->form().editor().skin());
    }
}

// The skin unmodified, the Workshop's picture changed: its copy is written
// in the call too.
void TestUnsavedWork::aSessionEndThatAllowsNoQuestionKeepsTheWorkshopsChangesAtOnce()
{
    QVERIFY(m_fx->start());
    WorkshopWindow* workshop = workshopWithAChange();
    QVERIFY(workshop);
    const std::filesystem::path state = m_fx->dir() / "state";
    QCOMPARE(recoveryFiles(state).size(), 0);
    m_fx->prompts.events.clear();
    QVERIFY(m_fx->form().mayEndSession(false));
    QCOMPARE(m_fx->events(), QStringList());
    QCOMPARE(recoveryFiles(state).size(), 1);
    TBitmap copy;
    copy.LoadFromFile(state / recoveryFiles(state).at(0).toStdString());
    QVERIFY(copy == workshop->workshop().picture());
    QCOMPARE(copy.Pixels(0, 0), RGB(0, 0, 255));
}

// With both the skin and the Workshop's picture changed, a folder that
// keeps either copy from being written is one line on stderr, not one for
// each.
void TestUnsavedWork::anEndThatAsksNothingTellsAFolderThatCannotBeWrittenOnce()
{
    const std::filesystem::path state = m_fx->dir() / "state";
    std::ofstream(state) << "not a folder";
    QVERIFY(m_fx->start());
    QVERIFY(workshopWithAChange());
    act("Negative1")->trigger();
    QVERIFY(m_fx->form().editor().modified());
    m_fx->prompts.events.clear();
    CaughtStderr errors(m_fx->dir() / "stderr.txt");
    const bool mayEnd = m_fx->form().mayEndSession(false);
    const std::string text = errors.text();
    QVERIFY(mayEnd);
    QCOMPARE(m_fx->events(), QStringList());
    QCOMPARE(text, "orvanta: Unsaved work cannot be kept for recovery: Cannot create folder \"" + state.string() +
                       "\". Not a directory.\n");
}

void TestUnsavedWork::aLeftOverRecoveryFileIsOfferedAtStartUp_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Restore") << 0;
    QTest::newRow("Discard") << 1;
    QTest::newRow("Later") << 2;
}

void TestUnsavedWork::aLeftOverRecoveryFileIsOfferedAtStartUp()
{
    QFETCH(int, answer);
    // A run that ended without cleaning up: its file, and a lock nobody holds.
    const std::filesystem::path folder = m_fx->dir() / "state";
    std::filesystem::create_directories(folder);
    const std::filesystem::path left = folder / "recovery-0123456789abcdef.bmp";
    test::filled(256, 256, RGB(0, 200, 0)).SaveToFile(left);
    // Another program still running keeps its own file.
    RecoveryFile running(folder);
    test::filled(256, 256, RGB(1, 2, 3)).SaveToFile(running.path());

    struct stat st {};
    QCOMPARE(::stat(left.c_str(), &st), 0);
    char written[32];
    std::strftime(written, sizeof written, "%Y-%m-%d %H:%M:%S", std::localtime(&st.st_mtime));
    m_fx->prompts.expectQuestion(std::string("Orvanta did not close properly. Restore the unsaved skin from ") +
                                     written + " (192 KB)? / [Restore] / Discard / Later",
                                 answer);
    QVERIFY(m_fx->start());
    // The offer comes once the window is up.
    QVERIFY(QTest::qWaitFor([&] { return m_fx->problems().isEmpty(); }, 2000));
    const SkinEditor& editor = m_fx->form().editor();
    QCOMPARE(std::filesystem::exists(left), answer == 2);
    if (answer == 0) {
        QCOMPARE(editor.skin().Pixels(7, 7), RGB(0, 200, 0));
        QVERIFY(editor.modified());
        QCOMPARE(editor.document().DisplayName, std::string("Untitled.bmp"));
        QCOMPARE(m_fx->form().windowTitle(), QStringLiteral("Orvanta [1.0a]*"));
        QVERIFY(act("SaveSkin1")->isEnabled());
        // Kept again at once, in this run's own file.
        QCOMPARE(recoveryFiles(folder).size(), 2);
    } else {
        QCOMPARE(editor.skin().Width(), 0);
    }
    QVERIFY(std::filesystem::exists(running.path()));
}

void TestUnsavedWork::aRecoveryFolderThatCannotBeWrittenIsToldOnce()
{
    // A file where the state folder should be.
    std::ofstream(m_fx->dir() / "state") << "not a folder";
    QVERIFY(m_fx->start());
    act("NewSkin1")->trigger();
    act("Negative1")->trigger();
    QVERIFY(QTest::qWaitFor([&] { return !m_fx->events().isEmpty(); }, 2000));
    act("Negative1")->trigger();
    // Nor for the Workshop's changes: its file is in the same folder.
    act("Workshop1")->trigger();
    WorkshopWindow* workshop = m_fx->program->workshop.get();
    QVERIFY(QTest::qWaitFor([&] { return m_fx->program->activation.lastActive() == workshop; }, 2000));
    m_fx->prompts.expectColor("Colour to replace", 0, RGB(0, 0, 0)); // negated twice
    m_fx->prompts.expectColor("Replace with", 0, RGB(0, 0, 255));
    workshop->findChild<QPushButton*>(WorkshopWindow::ReplaceColorsButton)->click();
    QVERIFY(workshop->workshop().hasOwnChanges());
    QTest::qWait(200); // several times the delay of the fixture
    QCOMPARE(m_fx->events().size(), 1);
    QVERIFY2(m_fx->events().at(0).startsWith("error: Unsaved work cannot be kept for recovery: "),
             qPrintable(m_fx->events().at(0)));
    m_fx->prompts.expectQuestion(WorkshopQuestion, 1);
    m_fx->prompts.expectQuestion(SaveQuestion, 1);
    act("Exit1")->trigger();
}

void TestUnsavedWork::recentSkinsAreCutToEight()
{
    QVERIFY(m_fx->start());
    QStringList many;
    for (int i = 0; i < 50000; ++i)
        many << QStringLiteral("/nowhere/skin%1.bmp").arg(i);
    m_fx->program->config.setValue("recent/skins", many);
    QMenu* recent = act(MainWindow::OpenRecentMenu)->menu();
    emit recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 8);
    QCOMPARE(recent->actions().at(7)->text(), QStringLiteral("&8 skin7.bmp"));
}

QTEST_MAIN(TestUnsavedWork)
#include "tst_unsaved_work.moc"
