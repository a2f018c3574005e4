// The main window: the skin picture, the menus, the toolbar, the
// context menu of the picture and the status bar. A thin view over
// SkinEditor: every command runs there, through the error guard, and the
// window then shows the result.
#pragma once

#include "skin/recovery.h"
#include "skin/skin_document.h"

#include <QMainWindow>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace orvanta {

class Program;

class MainWindow : public QMainWindow {
public:
    MainWindow(Program& program, const std::filesystem::path& programDir);

    SkinEditor& editor() { return m_editor; }
    // Sets the Enabled state of every skin command (56 menu entries and
    // toolbar buttons 3 and 4) and of nothing else.
    void enableSkinCommands(bool enabled);
    // The activation check (the templates folder, then each template file):
    // runs when the window takes over from another of the program's windows.
    void activated();
    // Shows the skin, the status text, the history and the enabled commands
    // as they are now, and keeps unsaved work for recovery.
    void refresh();
    // At start-up: offers to restore the skin a run that did not end
    // cleanly left in its recovery file.
    void offerRecovery();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showStatusName();
    void showHistory();
    // Asks about unsaved work; false when the user cancelled.
    bool mayDiscard();
    void keepForRecovery();
    void buildMenus();
    void buildClientArea();
    QAction* action(const QString& name, const QString& text, int icon, std::function<void()> command);
    void run(const std::function<void()>& command);

    void exit();
    void showWorkshop();
    void showChangeColors();
    void showOptions();
    void showAbout();
    void openHomepage();
    void writeMail();

    Program& m_program;
    SkinEditor m_editor;
    RecoveryFile m_recovery;
    QTimer m_recoveryTimer;
    std::uint64_t m_shownRevision = 0;

    std::vector<QAction*> m_skinCommands;
    std::vector<QAction*> m_undoActions; // menu bar and picture menu
    std::vector<QAction*> m_redoActions;
    QMenu* m_pictureMenu = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_statusName = nullptr;
};

} // namespace orvanta
