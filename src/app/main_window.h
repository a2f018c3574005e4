// The main window: the skin picture, the menus, the toolbar, the
// context menu of the picture and the status bar. A thin view over
// SkinEditor: every command runs there, through the error guard, and the
// window then shows the result.
#pragma once

#include "app/painting_tools.h"
#include "skin/recovery.h"
#include "skin/skin_document.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolBar;

namespace orvanta {

class Program;
class SkinView;
class ToolBox;

class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form1";
    static constexpr const char* MenuBar = "MainMenu1";
    static constexpr const char* OpenRecentMenu = "OpenRecent1";
    static constexpr const char* WebMenu = "WwW1";
    static constexpr const char* PictureMenu = "PopupMenu1";
    static constexpr const char* CoolBar = "CoolBar1";
    static constexpr const char* ToolBar = "ToolBar1";
    static constexpr const char* NewSkinButton = "ToolButton1";
    static constexpr const char* OpenSkinButton = "ToolButton2";
    static constexpr const char* SaveSkinButton = "ToolButton3";
    static constexpr const char* WorkshopButton = "ToolButton4";
    static constexpr const char* OptionsButton = "ToolButton5";
    static constexpr const char* AboutButton = "ToolButton6";
    static constexpr const char* HomepageButton = "ToolButton7";
    static constexpr const char* MailButton = "ToolButton8";
    static constexpr const char* UpgradeButton = "ToolButton9";
    static constexpr const char* ExitButton = "ToolButton11";
    static constexpr const char* SkinPanel = "Panel1";
    static constexpr const char* SkinPicture = "Image1";
    static constexpr const char* MadeByLabel = "Label1";
    static constexpr const char* ApologyFirstLabel = "Label2";
    static constexpr const char* ApologySecondLabel = "Label3";
    static constexpr const char* StatusBar = "StatusBar1";
    static constexpr const char* NamePanel = "StatusPanel0";
    static constexpr const char* BlankPanel = "StatusPanel1";
    static constexpr const char* PointerPanel = "StatusPanel2";
    static constexpr const char* ToolsMenu = "Tools1";

    MainWindow(Program& program, const std::filesystem::path& programDir);

    SkinEditor& editor() { return m_editor; }
    // The skin's recovery file, which the Workshop's keeps beside it.
    const RecoveryFile& recovery() const { return m_recovery; }
    // Sets the Enabled state of every skin command (56 menu entries, two of
    // them also toolbar buttons 3 and 4, with Hue/Saturation and the
    // selection's entries beside them) and of nothing else.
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
    // The end of the desktop session: when it lets the program ask, this
    // asks about unsaved work like Exit, and false means the user cancelled;
    // otherwise the work is kept as keepUnsavedWork keeps it.
    bool mayEndSession(bool mayAsk);
    // For an end that may ask nothing (a signal, a session that allows no
    // questions): unsaved work, the skin's and the Workshop's own, goes to
    // the recovery files now, for the next start to offer. No window may open, so a failure is told on stderr.
    void keepUnsavedWork();
    // Writes the skin's recovery copy now where it holds unsaved work; a
    // failure is told in the error box, the first time in a run.
    void keepForRecovery();
    // Opens the file as the skin as Open Skin does, as a command: a file
    // that cannot be opened is told in the error box.
    void openSkinFile(const std::string& path);
    // A picture in place of the skin on screen (Hue/Saturation's live
    // preview); none shows the skin again.
    void previewSkin(const TBitmap* picture);
    // Where the screen shows what an effect changes: the selected regions,
    // or the whole picture, as far as they are in sight.
    QRect changedArea() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // While the menu bar has the keyboard (after Alt alone), a letter that
    // opens one of its menus opens it, rather than running the one-letter
    // key of a tool (V opens View, not the Pointer); once it has left that
    // mode, no letter opens a menu without Alt. While the button is held on
    // the picture the keys are the tools' and the stroke's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStatusName();
    // A press on the picture, and its release, take the keys back from the
    // menu bar: Alt alone pressed before it, or while the button was held,
    // gave the bar the keyboard, which a click elsewhere leaves.
    void leaveMenuBarKeys();
    void showHistory();
    // Asks about unsaved work; false when the user cancelled.
    bool mayDiscard();
    // The revisions of the skin and of the Workshop's picture.
    using WorkState = std::pair<std::uint64_t, std::uint64_t>;
    WorkState workState();
    // What a command by its key does to a stroke under way (the button held
    // on the picture).
    enum class OnStroke {
        // It works on the skin as it was before the stroke: one that changes
        // the skin or saves it (Ctrl+Z, Ctrl+S).
        TakeBack,
        // The stroke goes on as it began: a key that picks a tool, a colour
        // or the brush for the next stroke, pressed out of habit while the
        // button is held; one that changes only the view (a zoom, as
        // Ctrl+wheel does, or the selection, which a stroke under way does
        // not keep to); Copy, which takes the skin as the last step left it.
        Leave,
        // The stroke ends as at its release, a step of its own: a command
        // that opens a window, which takes the mouse and starts from the skin
        // with the stroke, as after a release.
        End,
    };
    // One command's row: its action's object name, text with mnemonic, icon
    // (by its name in the resources), keys, what it runs, whether it needs a
    // skin, and what it does to a stroke under way.
    struct Command {
        const char* name;
        QString text;
        const char* icon;
        QList<QKeySequence> keys;
        std::function<void()> run; // none for an entry that does nothing
        bool needsSkin = false;
        OnStroke onStroke = OnStroke::TakeBack;
    };
    void buildActions();
    QAction* named(std::string_view name) const;
    // Adds the named commands' actions to the menu, "-" a separator.
    void addEntries(QMenu* menu, std::initializer_list<const char*> names);
    // One set of Import, Export and Templates entries of every region,
    // named from `first` (1 for the menu bar's set, 4 for the picture's).
    void addRegionMenus(QMenu* import, QMenu* exportTo, QMenu* templates, int first);
    // The tool box, the tools' radio entries and the painting switches.
    void buildPaintingActions();
    using Tool = PaintingTools::Tool;
    // Picking a tool, by its key, its entry or its button, shows the tool
    // box.
    void chooseTool(Tool tool);
    void buildMenus();
    void buildToolBar();
    void buildClientArea();
    // Lays the client area out for the zoom: the picture, the labels beside
    // it and the status bar below; at 1x exactly the 366 x 308 window.
    void placeClient();
    void setZoom(int zoom);
    void showPointer(std::optional<QPoint> pixel);
    // The picture menu's entries for the regions under the pointer at the
    // view position; none while the pointer is off the picture.
    void showRegionEntries(std::optional<QPoint> at);
    void dropFiles(const std::vector<std::string>& paths, QPoint pixel);
    void openSkin();
    void saveSkin();
    // The last skins opened or saved, the newest first; at most eight.
    std::vector<std::string> recentSkins();
    // The list as the settings file holds it now: another editor running
    // beside this one may have put its newest in since this run read it,
    // and a list made from that older reading would drop them.
    std::vector<std::string> storedRecent();
    void rememberRecent(const std::string& path);
    // Stored only when it differs from what is stored.
    void storeRecent(const std::vector<std::string>& recent);
    void showRecentFiles();
    void openRecent(const std::string& path);
    QAction* action(const QString& name, const QString& text, const char* icon, std::function<void()> command,
                    OnStroke onStroke = OnStroke::TakeBack);
    void run(const std::function<void()>& command, OnStroke onStroke = OnStroke::TakeBack);

    void exit();
    void showWorkshop();
    void showChangeColors();
    void showHueSaturation();
    // The clipboard: what Copy puts there, and the picture Paste takes from
    // it (refused with a message where it holds none). checkSize is given
    // the picture's size before it is decoded or converted, and refuses it by
    // throwing.
    void copy();
    Picture clipboardPicture(const std::function<void(int width, int height)>& checkSize) const;
    // The selection on the picture, in the effects' entries ("Gray Scale
    // (Face, Hand)") and in the readout while the pointer is elsewhere.
    void showSelection();
    // An open Change Colors starts again from the skin and the selection as
    // they are now.
    void renewChangeColors();
    void select(const RegionSelection& selection);

    void showOptions();
    void showAbout();
    void openHomepage();
    void writeMail();

    Program& m_program;
    SkinEditor m_editor;
    RecoveryFile m_recovery;
    QTimer m_recoveryTimer;
    std::uint64_t m_shownRevision = 0;
    std::uint64_t m_shownDocument = 0;
    // The skin and the Workshop's picture as they were when the user agreed
    // to end (Exit, the title-bar close, the end of the desktop session),
    // having saved or discarded them. Any other end, such as a failed
    // template check, or a change after a session end that was called off,
    // still asks.
    std::optional<WorkState> m_endAgreedAt;

    std::map<std::string_view, QAction*> m_actions; // each command's, by its object name
    std::unique_ptr<PaintingTools> m_tools;
    std::vector<QAction*> m_toolActions; // in the order of PaintingTools::Tool
    ToolBox* m_toolBox = nullptr;
    std::vector<QAction*> m_skinCommands;
    std::vector<QAction*> m_undoActions; // menu bar and picture menu
    std::vector<QAction*> m_redoActions;
    std::vector<QAction*> m_zoomActions;   // in, out, actual size
    std::vector<QAction*> m_regionEntries; // the picture menu's entries for the region under the pointer
    std::vector<std::pair<QAction*, QString>> m_effectEntries; // and their texts without the selection
    QAction* m_outlinesAction = nullptr;
    QAction* m_gridAction = nullptr;
    QMenu* m_pictureMenu = nullptr;
    bool m_menuAtPointer = true; // false while a key opens the menu away from the pointer
    QMenu* m_recentMenu = nullptr;
    QWidget* m_client = nullptr;
    QFrame* m_coolBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QFrame* m_panel = nullptr;
    QScrollArea* m_scroller = nullptr;
    SkinView* m_picture = nullptr;
    std::vector<std::pair<QWidget*, int>> m_besidePicture; // the labels and their tops
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_statusName = nullptr;
    QLabel* m_pointerPanel = nullptr;
};

} // namespace orvanta
