// TForm1, the main window: the skin picture, the menus, the toolbar, the
// context menu of the picture and the status bar. A thin view over
// SkinEditor: every command runs there, through the error guard, and the
// window then shows the result.
#pragma once

#include "skin/skin_document.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolBar;

namespace orvanta {

class Program;

class TForm1 : public QMainWindow {
public:
    TForm1(Program& program, const std::filesystem::path& programDir);

    SkinEditor& editor() { return m_editor; }
    // Sets the Enabled state of every skin command (56 menu entries and
    // toolbar buttons 3 and 4) and of nothing else.
    void Activate(bool enabled);
    // The activation check (the templates folder, then each template file):
    // runs when the window takes over from another of the program's windows.
    void FormActivate();
    // Shows the skin, the status text and the enabled commands as they are now.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void showStatusName();
    void buildActions();
    void buildMenus();
    void buildClientArea();
    QAction* action(const QString& name, const QString& text, int icon, std::function<void()> command);
    void run(const std::function<void()>& command);

    void Exit1Click();
    void Workshop1Click();
    void ChangeColors1Click();
    void Options1Click();
    void About1Click();
    void Homepage1Click();
    void Mail1Click();

    Program& m_program;
    std::filesystem::path TemplatesDir;
    SkinEditor m_editor;

    std::vector<QAction*> m_skinCommands;
    QMenu* PopupMenu1 = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* m_statusName = nullptr;
};

} // namespace orvanta
