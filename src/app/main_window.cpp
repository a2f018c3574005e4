#include "app/main_window.h"

#include "app/painting_tools.h"
#include "app/program.h"
#include "controls/skin_view.h"
#include "controls/tool_box.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/hue_saturation_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"
#include "skin/links.h"
#include "skin/templates.h"
#include "ui/dialog_builder.h"
#include "ui/placement.h"
#include "ui/pointer.h"
#include "ui/qt_bridge.h"

#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QSessionManager>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <system_error>
#include <utility>

namespace orvanta {
namespace {

// The places in the client area below the menu bar.
constexpr int CoolBarHeight = 29;
constexpr int StatusBarHeight = 19;
constexpr int PanelBorder = 2;   // the picture's bevels
constexpr int LabelColumn = 106; // right of the panel
constexpr int MaxRecentSkins = 8;
constexpr const char* PngType = "image/png"; // how other programs put a picture on the clipboard

// The recent skins as the settings file holds them: a name as text, or, one
// that is not UTF-8 (as names unpacked from old archives can be), as its
// bytes, which a QString does not keep. A list of one comes back as its
// entry alone; a file edited by hand may hold any number.
std::vector<std::string> recentFrom(const QVariant& stored)
{
    const bool list = stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList;
    std::vector<std::string> paths;
    for (const QVariant& entry : list ? stored.toList() : stored.isValid() ? QVariantList{stored} : QVariantList{})
        paths.push_back(entry.typeId() == QMetaType::QByteArray ? entry.toByteArray().toStdString()
                                                                : QFile::encodeName(entry.toString()).toStdString());
    return paths;
}

QVariant recentTo(const std::vector<std::string>& paths)
{
    QStringList names;
    QVariantList entries;
    for (const std::string& path : paths) {
        const QString name = QFile::decodeName(path.c_str());
        const bool kept = QFile::encodeName(name).toStdString() == path;
        if (kept)
            names << name;
        entries << (kept ? QVariant(name) : QVariant(QByteArray::fromStdString(path)));
    }
    // Names alone are written as they always were; a list of one other than
    // a name would be written as a binary blob.
    if (names.size() == entries.size())
        return names;
    return entries.size() == 1 ? entries.front() : QVariant(entries);
}

// By the file's suffix Qt knows a PNG without reading its whole MIME
// database. (It still asks every image plugin first, which the tool bar's
// own icon does anyway: reading the pictures otherwise saved nothing
// measurable.)
QIcon icon(const char* name)
{
    return QIcon(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(name)));
}

// A string_view need not end in a null character, so the length is passed along.
QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Orvanta [1.0a]", with a "*" while the skin has unsaved changes.
QString title(bool modified)
{
    return QStringLiteral("Orvanta [" ORVANTA_RELEASE "]") + (modified ? QStringLiteral("*") : QString());
}

// The number keeps object names apart where the same region appears in several submenus.
QString partName(BodyPart part, int number)
{
    return qs(regionOf(part).identName) + QString::number(number);
}

} // namespace

MainWindow::MainWindow(Program& program, const std::filesystem::path& programDir)
    : m_program(program), m_editor(program.prompts, programDir / TemplatesFolderName),
      m_recovery(program.settings.RecoveryFolder)
{
    setObjectName(QString::fromLatin1(ObjectName));
    setWindowTitle(title(false));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Only the picture has a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    buildClientArea();
    buildActions();
    buildMenus();
    buildToolBar();
    m_picture->setOutlines(m_outlinesAction->isChecked());
    m_picture->setGrid(m_gridAction->isChecked());
    setZoom(m_program.config.value(QStringLiteral("view/zoom"), 1).toInt());
    // Sized before its first showing with the frame of no window yet: once
    // the window manager has framed it, it is sized again to fit the screen
    // and centred again at that size.
    whenFramed(this, "fit", [this] {
        placeClient();
        centerOnScreen(this);
    });
    enableSkinCommands(m_editor.document().SkinLoaded);
    showStatusName();
    showHistory();

    // Unsaved work goes to the recovery file a few seconds after a change,
    // however long the changes go on, so a crash loses at most those seconds.
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(m_program.settings.RecoveryDelayMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this, [this] { keepForRecovery(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (!mayEndSession(session.allowsInteraction()))
            session.cancel();
        session.release();
    });
}

bool MainWindow::mayEndSession(bool mayAsk)
{
    // Without a question the session may end the program before the copy's
    // delay is up.
    if (!mayAsk) {
        keepUnsavedWork();
        return true;
    }
    if (!mayDiscard())
        return false;
    m_endAgreedAt = workState();
    return true;
}

void MainWindow::showStatusName()
{
    // A name too long for the panel loses its middle, so that "Name: " and
    // the extension stay in sight; the whole name is in the tooltip. A
    // modified skin shows a "*" after its name, as the title does.
    const QString mark = m_editor.modified() ? QStringLiteral("*") : QString();
    const QString text = QString::fromStdString(statusText(m_editor.document())) + mark;
    const QString name = QString::fromStdString(m_editor.document().DisplayName) + mark;
    const QFontMetrics metrics(m_statusName->font());
    // The prefix is found by length, so statusText() has to end in the display name. The mark is
    // added to both strings and cancels out: "Name: a.bmp*" has 12 characters and "a.bmp*" 6,
    // which leaves the 6 of "Name: ".
    const QString prefix = text.left(text.size() - name.size());
    // What is left for the name after both margins, the prefix and 4 spare pixels. In a panel 257
    // wide with no margin and a prefix of 40, the name gets 213 pixels.
    const int room = m_statusName->width() - 2 * m_statusName->margin() - metrics.horizontalAdvance(prefix) - 4;
    m_statusName->setText(prefix + metrics.elidedText(name, Qt::ElideMiddle, room));
    m_statusName->setToolTip(metrics.horizontalAdvance(name) > room ? name : QString());
}

QAction* MainWindow::action(const QString& name, const QString& text, const char* iconName,
                            std::function<void()> command, OnStroke onStroke)
{
    auto* result = new QAction(text, this);
    result->setObjectName(name);
    if (iconName)
        result->setIcon(icon(iconName));
    if (command)
        connect(result, &QAction::triggered, this,
                [this, command = std::move(command), onStroke] { run(command, onStroke); });
    return result;
}

void MainWindow::run(const std::function<void()>& command, OnStroke onStroke)
{
    if (onStroke == OnStroke::TakeBack)
        m_tools->cancel();
    else if (onStroke == OnStroke::End)
        m_tools->release();
    runGuarded(m_program.prompts, command);
    refresh();
}

void MainWindow::refresh()
{
    const TBitmap& skin = m_editor.skin();
    if (m_editor.revision() != m_shownRevision)
        m_picture->setSkin(toQImage(skin));
    showSelection();
    setWindowTitle(title(m_editor.modified()));
    showStatusName();
    showHistory();
    // Undo can go back to the empty start: the window is then as it was at
    // start-up, without the windows that work on a skin.
    const bool loaded = m_editor.document().SkinLoaded;
    enableSkinCommands(loaded);
    WorkshopWindow* workshop = m_program.workshop.made();
    if (!loaded)
        for (QWidget* window : std::initializer_list<QWidget*>{m_program.changeColors.made(), workshop,
                                                               workshop ? &workshop->preview() : nullptr})
            if (window && window->isVisible())
                window->close();
    // An open Workshop, or its open Preview, follows the skin at once, also
    // within a document: neither need become active again before its OK (a
    // drop here leaves the Workshop the active window; a click on the
    // Preview activates only the Preview), and an OK on the old copy would
    // undo what was done to the skin meanwhile. So does an open Change
    // Colors.
    if (m_editor.documentId() != m_shownDocument || m_editor.revision() != m_shownRevision) {
        m_shownDocument = m_editor.documentId();
        if (workshop && (workshop->isVisible() || workshop->preview().isVisible()))
            workshop->activated();
        renewChangeColors();
    }
    if (m_editor.revision() != m_shownRevision) {
        m_shownRevision = m_editor.revision();
        // Started again, a running timer would wait for a pause in the work
        // that may never come.
        if (m_editor.modified() && !m_recoveryTimer.isActive())
            m_recoveryTimer.start();
    }
    if (!m_editor.modified()) {
        m_recoveryTimer.stop();
        m_recovery.remove();
    }
}

void MainWindow::showHistory()
{
    // "&Undo Import Face", or "&Undo" alone when there is nothing to undo.
    const SkinHistory& history = m_editor.history();
    // The step's name follows the verb, which keeps the "&" and so the same menu key whatever the
    // step is called.
    const auto entry = [](const QString& verb, const std::string& step) {
        return step.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(step);
    };
    // The list holds the menu bar's entry and the context menu's, so the two change together.
    for (QAction* undo : m_undoActions) {
        undo->setText(entry(tr("&Undo"), history.undoName()));
        undo->setEnabled(history.canUndo());
    }
    for (QAction* redo : m_redoActions) {
        redo->setText(entry(tr("&Redo"), history.redoName()));
        redo->setEnabled(history.canRedo());
    }
}

bool MainWindow::mayDiscard()
{
    // Closing by the title bar or the end of the session in the middle of a
    // stroke takes the stroke back first, as Exit does: a save then holds
    // the skin as it was before the stroke, and a Cancel leaves no stroke
    // open for the next press to end.
    m_tools->cancel();
    bool may = false;
    runGuarded(m_program.prompts, [&] { may = m_editor.mayDiscard(); });
    refresh();
    return may;
}

MainWindow::WorkState MainWindow::workState()
{
    WorkshopWindow* workshop = m_program.workshop.made();
    return {m_editor.revision(), workshop ? workshop->workshop().revision() : 0};
}

void MainWindow::keepForRecovery()
{
    if (m_editor.modified())
        m_recovery.keep(m_editor.skin(), m_program.prompts);
}

void MainWindow::keepUnsavedWork()
{
    m_recoveryTimer.stop();
    // The Workshop's copy is in the skin's folder: what keeps one from
    // being written keeps the other, and is told once.
    bool told = false;
    const auto keep = [&told](const std::function<void()>& write) {
        try {
            write();
        } catch (const std::exception& e) {
            if (!std::exchange(told, true))
                std::fprintf(
                    stderr, "orvanta: %s\n",
                    errorBoxText(std::string("Unsaved work cannot be kept for recovery: ") + e.what()).c_str());
        }
    };
    if (m_editor.modified())
        keep([this] { m_recovery.write(m_editor.skin()); });
    if (WorkshopWindow* workshop = m_program.workshop.made())
        keep([workshop] { workshop->keepOwnChangesNow(); });
}

void MainWindow::offerRecovery()
{
    runGuarded(m_program.prompts, [this] { offerLeftOvers(m_recovery, m_editor, m_program.prompts); });
    refresh();
}

void MainWindow::buildActions()
{
    SkinEditor& editor = m_editor;
    using Key = QKeySequence;
    // Every command, one row each: its action is made once, and the menu bar,
    // the picture menu and the toolbar show that one action, so its text,
    // keys, tooltip and enabled state cannot differ between them. The keys:
    // the standard ones where there is one, none that means something else
    // by convention (Ctrl+W closes). The picture menu has entries of its own
    // where its texts differ, and no keys.
    const Command commands[] = {
        {"NewSkin1", tr("&New Skin"), "new_skin", {Key(Key::New)}, [&editor] { editor.newSkin(); }},
        {"OpenSkin1", tr("&Open Skin"), "open_skin", {Key(Key::Open)}, [this] { openSkin(); }},
        {"SaveSkin1", tr("&Save Skin"), "save_skin", {Key(Key::Save)}, [this] { saveSkin(); }, true},
        {"ExportSkinPng1", tr("&Export Skin as PNG..."), nullptr, {}, [&editor] { editor.exportSkinAsPng(); }, true},
        {"Exit1", tr("E&xit"), "exit", {Key(Qt::CTRL | Qt::Key_Q)}, [this] { exit(); }},
        {"Undo1", tr("&Undo"), nullptr, {Key(Key::Undo)}, [&editor] { editor.undo(); }},
        {"Redo1",
         tr("&Redo"),
         nullptr,
         {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Key(Qt::CTRL | Qt::Key_Y)},
         [&editor] { editor.redo(); }},
        {"Workshop1",
         tr("&Workshop"),
         "workshop",
         {Key(Qt::CTRL | Qt::Key_K)},
         [this] { showWorkshop(); },
         true,
         OnStroke::End},
        {"GrayScale1",
         tr("&Gray Scale"),
         nullptr,
         {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_G)},
         [&editor] { editor.grayScale(); },
         true},
        {"Negative1", tr("&Negative"), nullptr, {Key(Qt::CTRL | Qt::Key_I)}, [&editor] { editor.negative(); }, true},
        {"ChangeColors1",
         tr("&Change Colors"),
         nullptr,
         {Key(Qt::CTRL | Qt::Key_U)},
         [this] { showChangeColors(); },
         true,
         OnStroke::End},
        {"HueSaturation1",
         tr("&Hue/Saturation..."),
         nullptr,
         {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
         [this] { showHueSaturation(); },
         true,
         OnStroke::End},
        {"Copy1", tr("&Copy"), nullptr, {Key(Key::Copy)}, [this] { copy(); }, true, OnStroke::Leave},
        {"Paste1",
         tr("&Paste"),
         nullptr,
         {Key(Key::Paste)},
         [this] {
             const auto at = m_picture->pointer();
             const std::optional<Pixel> pointer = at ? std::optional(Pixel{at->x(), at->y()}) : std::nullopt;
             m_editor.paste(
                 clipboardPicture([&](int width, int height) { m_editor.pasteTarget(width, height, pointer); }),
                 pointer);
         },
         true},
        {"SelectAll1",
         tr("Select &All Regions"),
         nullptr,
         {Key(Qt::CTRL | Qt::Key_A)},
         [this] { select(RegionSelection::all()); },
         true,
         OnStroke::Leave},
        {"SelectNone1",
         tr("Select &None"),
         nullptr,
         {Key(Qt::CTRL | Qt::SHIFT | Qt::Key_A)},
         [this] { select({}); },
         true,
         OnStroke::Leave},
        {"ZoomIn1",
         tr("Zoom &In"),
         nullptr,
         {Key(Qt::CTRL | Qt::Key_Plus), Key(Qt::CTRL | Qt::Key_Equal)},
         [this] { setZoom(m_picture->zoom() + 1); },
         false,
         OnStroke::Leave},
        {"ZoomOut1",
         tr("Zoom &Out"),
         nullptr,
         {Key(Qt::CTRL | Qt::Key_Minus)},
         [this] { setZoom(m_picture->zoom() - 1); },
         false,
         OnStroke::Leave},
        {"ActualSize1",
         tr("&Actual Size"),
         nullptr,
         {Key(Qt::CTRL | Qt::Key_0)},
         [this] { setZoom(1); },
         false,
         OnStroke::Leave},
        {"RegionOutlines1", tr("&Region Outlines"), nullptr, {Key(Qt::CTRL | Qt::Key_R)}, {}},
        {"PixelGrid1", tr("&Pixel Grid"), nullptr, {Key(Qt::CTRL | Qt::Key_G)}, {}},
        {"Options1",
         tr("&Options"),
         "options",
         {Key(Qt::CTRL | Qt::Key_Comma)},
         [this] { showOptions(); },
         false,
         OnStroke::End},
        {"About1", tr("&About"), "about", {Key(Qt::Key_F1)}, [this] { showAbout(); }, false, OnStroke::End},
        {"Homepage1", tr("Homepage"), "homepage", {}, [this] { openHomepage(); }},
        {"Upgrade1", tr("Upgrade"), "upgrade", {}, {}},
        {"Mail1", tr("e-&Mail"), "mail", {}, [this] { writeMail(); }},
        {"Undo2", tr("&Undo"), nullptr, {}, [&editor] { editor.undo(); }},
        {"Redo2", tr("&Redo"), nullptr, {}, [&editor] { editor.redo(); }},
        {"Grayscale2", tr("Grayscale"), nullptr, {}, [&editor] { editor.grayScale(); }, true},
        {"Negative2", tr("Negative"), nullptr, {}, [&editor] { editor.negative(); }, true},
        {"ChangeColors2", tr("Change Colors"), nullptr, {}, [this] { showChangeColors(); }, true},
        {"HueSaturation2", tr("Hue/Saturation..."), nullptr, {}, [this] { showHueSaturation(); }, true},
        {"Exit2", tr("Exit"), nullptr, {}, [this] { exit(); }},
        // Painting: the tool box and the tools, with the one-letter keys of
        // pixel editors, active while the main window has the focus. Each
        // applies from the next stroke: one under way goes on as it began.
        {"ShowToolBox1", tr("Tool &Box"), nullptr, {Key(Qt::CTRL | Qt::Key_T)}, {}},
        {"PointerTool1",
         tr("&Pointer"),
         "pointer_tool",
         {Key(Qt::Key_V)},
         [this] { chooseTool(Tool::Pointer); },
         false,
         OnStroke::Leave},
        {"PencilTool1",
         tr("Pe&ncil"),
         "pencil_tool",
         {Key(Qt::Key_B)},
         [this] { chooseTool(Tool::Pencil); },
         false,
         OnStroke::Leave},
        {"LineTool1",
         tr("&Line"),
         "line_tool",
         {Key(Qt::Key_L)},
         [this] { chooseTool(Tool::Line); },
         false,
         OnStroke::Leave},
        {"RectangleTool1",
         tr("&Rectangle"),
         "rectangle_tool",
         {Key(Qt::Key_U)},
         [this] { chooseTool(Tool::Rectangle); },
         false,
         OnStroke::Leave},
        {"FillTool1",
         tr("&Fill"),
         "fill_tool",
         {Key(Qt::Key_G)},
         [this] { chooseTool(Tool::Fill); },
         false,
         OnStroke::Leave},
        {"PickerTool1",
         tr("Colour P&icker"),
         "picker_tool",
         {Key(Qt::Key_I)},
         [this] { chooseTool(Tool::Picker); },
         false,
         OnStroke::Leave},
        {"SwapColours1",
         tr("S&wap Colours"),
         nullptr,
         {Key(Qt::Key_X)},
         [this] { m_tools->swapColours(); },
         false,
         OnStroke::Leave},
        {"SmallerBrush1",
         tr("&Smaller Brush"),
         nullptr,
         {Key(Qt::Key_BracketLeft)},
         [this] { m_tools->changeBrush(-1); },
         false,
         OnStroke::Leave},
        {"LargerBrush1",
         tr("Lar&ger Brush"),
         nullptr,
         {Key(Qt::Key_BracketRight)},
         [this] { m_tools->changeBrush(1); },
         false,
         OnStroke::Leave},
        {"KeepInside1", tr("&Keep Inside Region"), nullptr, {}, {}},
        {"Mirror1", tr("&Mirror"), nullptr, {Key(Qt::Key_M)}, {}},
    };
    for (const Command& command : commands) {
        QAction* made =
            action(QString::fromLatin1(command.name), command.text, command.icon, command.run, command.onStroke);
        made->setShortcuts(command.keys);
        // The toolbar shows icons only: its tooltips name the command and
        // its key.
        QString tip = command.text;
        tip.remove(QLatin1Char('&'));
        if (!command.keys.isEmpty())
            tip += QStringLiteral(" (%1)").arg(command.keys.front().toString(QKeySequence::NativeText));
        made->setToolTip(tip);
        m_actions.emplace(command.name, made);
        if (command.needsSkin)
            m_skinCommands.push_back(made);
    }
    // The effects' entries say where they act while regions are selected.
    for (const char* name : {"GrayScale1", "Negative1", "ChangeColors1", "HueSaturation1", "Grayscale2", "Negative2",
                             "ChangeColors2", "HueSaturation2"})
        m_effectEntries.emplace_back(named(name), named(name)->text());
    m_undoActions = {named("Undo1"), named("Undo2")};
    m_redoActions = {named("Redo1"), named("Redo2")};
    m_zoomActions = {named("ZoomIn1"), named("ZoomOut1"), named("ActualSize1")};
    // The picture's guides, remembered between runs.
    m_outlinesAction = named("RegionOutlines1");
    m_gridAction = named("PixelGrid1");
    for (auto [guide, key] : {std::pair{m_outlinesAction, "view/outlines"}, std::pair{m_gridAction, "view/grid"}}) {
        guide->setCheckable(true);
        guide->setChecked(m_program.config.value(QString::fromLatin1(key), false).toBool());
        connect(guide, &QAction::toggled, this, [this, key = QString::fromLatin1(key)](bool on) {
            m_program.config.setValue(key, on);
            m_picture->setOutlines(m_outlinesAction->isChecked());
            m_picture->setGrid(m_gridAction->isChecked());
        });
    }
    buildPaintingActions();
}

void MainWindow::buildPaintingActions()
{
    // The tools are radio entries; Pointer, today's picture, at first.
    auto* tools = new QActionGroup(this);
    for (const char* name :
         {"PointerTool1", "PencilTool1", "LineTool1", "RectangleTool1", "FillTool1", "PickerTool1"}) {
        QAction* tool = named(name);
        tool->setCheckable(true);
        tools->addAction(tool);
        m_toolActions.push_back(tool);
    }
    m_toolActions.front()->setChecked(true);
    // Shown from the first tool picked; hidden at the very first start, so
    // the first window is as it always was.
    QAction* toolBox = named("ShowToolBox1");
    toolBox->setCheckable(true);
    toolBox->setChecked(m_program.config.value(QStringLiteral("view/toolBox"), false).toBool());
    connect(toolBox, &QAction::toggled, this, [this](bool on) {
        m_program.config.setValue(QStringLiteral("view/toolBox"), on);
        m_toolBox->setVisible(on);
        placeClient();
        // The picture moved beside it under the pointer, as at a zoom.
        m_editor.liftPencil();
    });
    QAction* keepInside = named("KeepInside1");
    keepInside->setCheckable(true);
    keepInside->setChecked(m_program.config.value(QStringLiteral("paint/keepInside"), true).toBool());
    m_tools->keepInside = keepInside->isChecked();
    m_toolBox = new ToolBox(QList<QAction*>(m_toolActions.begin(), m_toolActions.end()), m_client);
    m_toolBox->setVisible(toolBox->isChecked());
    m_toolBox->onSwatch = [this](bool secondary) {
        runGuarded(m_program.prompts, [&] { m_tools->chooseColour(secondary); });
    };
    m_toolBox->onRecent = [this](TColor colour, bool secondary) { m_tools->useColour(colour, secondary); };
    m_tools->onChange = [this] { m_toolBox->showColours(m_tools->primary(), m_tools->secondary(), m_tools->recent()); };
    m_tools->onChange();
    connect(keepInside, &QAction::toggled, this, [this](bool on) {
        m_program.config.setValue(QStringLiteral("paint/keepInside"), on);
        m_tools->keepInside = on;
    });
    QAction* mirror = named("Mirror1");
    mirror->setCheckable(true);
    connect(mirror, &QAction::toggled, this, [this](bool on) { m_tools->mirror = on; });
}

void MainWindow::chooseTool(Tool tool)
{
    m_tools->choose(tool);
    m_toolActions[static_cast<std::size_t>(tool)]->setChecked(true);
    named("ShowToolBox1")->setChecked(true);
}

QAction* MainWindow::named(std::string_view name) const
{
    return m_actions.at(name);
}

void MainWindow::addEntries(QMenu* menu, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (std::string_view(name) == "-")
            menu->addSeparator();
        else
            menu->addAction(named(name));
    }
}

void MainWindow::addRegionMenus(QMenu* import, QMenu* exportTo, QMenu* templates, int first)
{
    // Menu bar Import 1, Export 2, Templates 3; picture menu Import 4,
    // Export 5, Templates 6.
    SkinEditor& editor = m_editor;
    for (BodyPart part : AllBodyParts) {
        const QString caption = qs(regionOf(part).caption);
        QAction* in = action(partName(part, first), caption, nullptr, [&editor, part] { editor.importRegion(part); });
        QAction* out =
            action(partName(part, first + 1), caption, nullptr, [&editor, part] { editor.exportRegion(part); });
        import->addAction(in);
        exportTo->addAction(out);
        QMenu* entry = templates->addMenu(caption);
        entry->menuAction()->setObjectName(partName(part, first + 2));
        entry->addAction(action(qs(regionOf(part).identName) + qs(TemplateName) + QString::number(first / 3 + 1),
                                qs(TemplateName), nullptr, [&editor, part] { editor.pasteTemplate(part); }));
        m_skinCommands.insert(m_skinCommands.end(), {in, out, entry->menuAction()});
    }
}

void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QString::fromLatin1(MenuBar));
    bar->installEventFilter(this);

    QMenu* file = bar->addMenu(tr("&File"));
    addEntries(file, {"NewSkin1", "OpenSkin1", "SaveSkin1"});
    // After Save Skin, so the menu's first entries keep their places for the
    // keyboard and for scripts that walk it.
    m_recentMenu = file->addMenu(tr("Open &Recent"));
    m_recentMenu->menuAction()->setObjectName(QString::fromLatin1(OpenRecentMenu));
    connect(m_recentMenu, &QMenu::aboutToShow, this, [this] { showRecentFiles(); });
    addEntries(file, {"ExportSkinPng1", "-", "Exit1"});

    // Alt+D: "&Effects" already has Alt+E.
    addEntries(bar->addMenu(tr("E&dit")), {"Undo1", "Redo1", "-", "Copy1", "Paste1", "-", "SelectAll1", "SelectNone1"});

    QMenu* commands = bar->addMenu(tr("&Commands"));
    QMenu* import = commands->addMenu(tr("&Import"));
    QMenu* exportTo = commands->addMenu(tr("&Export"));
    commands->addSeparator();
    QMenu* templates = commands->addMenu(tr("&Templates"));
    addRegionMenus(import, exportTo, templates, 1);
    addEntries(commands, {"-", "Workshop1"});

    addEntries(bar->addMenu(tr("&Effects")), {"GrayScale1", "Negative1", "ChangeColors1", "HueSaturation1"});
    QMenu* view = bar->addMenu(tr("&View"));
    addEntries(view, {"ZoomIn1", "ZoomOut1", "ActualSize1", "-", "RegionOutlines1", "PixelGrid1", "-", "ShowToolBox1"});
    QMenu* tools = view->addMenu(tr("&Tools"));
    tools->menuAction()->setObjectName(QString::fromLatin1(ToolsMenu));
    addEntries(tools, {"PointerTool1", "PencilTool1", "LineTool1", "RectangleTool1", "FillTool1", "PickerTool1", "-",
                       "SwapColours1", "SmallerBrush1", "LargerBrush1"});
    addEntries(view, {"KeepInside1", "Mirror1"});
    // Alt+O: "&Commands" has Alt+C.
    addEntries(bar->addMenu(tr("C&onfiguration")), {"Options1"});

    QMenu* help = bar->addMenu(tr("&Help"));
    addEntries(help, {"About1", "-"});
    QMenu* www = help->addMenu(icon("web"), tr("W&wW"));
    www->menuAction()->setObjectName(QString::fromLatin1(WebMenu));
    addEntries(www, {"Homepage1", "Upgrade1", "Mail1"});
    // A menu opened by its key while the button is held takes the mouse,
    // and the button's release with it: the stroke ends as at its release,
    // before any entry of the menu runs.
    for (QAction* menu : bar->actions())
        connect(menu->menu(), &QMenu::aboutToShow, this, [this] { m_tools->release(); });

    // The picture menu: its own Undo and Redo at its top, without the keys.
    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QString::fromLatin1(PictureMenu));
    addEntries(m_pictureMenu, {"Undo2", "Redo2", "-"});
    QMenu* popupImport = m_pictureMenu->addMenu(tr("Import"));
    QMenu* popupExport = m_pictureMenu->addMenu(tr("Export"));
    m_pictureMenu->addSeparator();
    QMenu* popupTemplates = m_pictureMenu->addMenu(tr("Templates"));
    addRegionMenus(popupImport, popupExport, popupTemplates, 4);
    m_pictureMenu->addSeparator();
    addEntries(m_pictureMenu->addMenu(tr("Effects")), {"Grayscale2", "Negative2", "ChangeColors2", "HueSaturation2"});
    addEntries(m_pictureMenu, {"-", "Exit2"});
}

void MainWindow::buildToolBar()
{
    // The buttons show the menu bar's actions, in groups with a gap between.
    const std::vector<std::vector<std::pair<const char*, const char*>>> groups = {
        {{NewSkinButton, "NewSkin1"}, {OpenSkinButton, "OpenSkin1"}, {SaveSkinButton, "SaveSkin1"}},
        {{WorkshopButton, "Workshop1"}},
        {{OptionsButton, "Options1"}},
        {{AboutButton, "About1"}},
        {{HomepageButton, "Homepage1"}, {MailButton, "Mail1"}, {UpgradeButton, "Upgrade1"}},
        {{ExitButton, "Exit1"}},
    };
    for (const auto& group : groups) {
        if (&group != &groups.front())
            m_toolBar->addSeparator();
        for (const auto& [button, command] : group) {
            QAction* shown = named(command);
            m_toolBar->addAction(shown);
            auto* widget = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(shown));
            widget->setObjectName(QString::fromLatin1(button));
            widget->setFixedSize(23, 22);
        }
    }
}

void MainWindow::buildClientArea()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(client);

    m_coolBar = new QFrame(client);
    m_coolBar->setObjectName(QString::fromLatin1(CoolBar));
    m_coolBar->setFrameShape(QFrame::StyledPanel);
    m_coolBar->setFrameShadow(QFrame::Raised);
    m_toolBar = new QToolBar(m_coolBar);
    m_toolBar->setObjectName(QString::fromLatin1(ToolBar));
    m_toolBar->setGeometry(12, 2, 346, 25);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::NoContextMenu);
    // Buttons 23 pixels wide side by side, 8-pixel gaps between the groups:
    // the program's look (ui/look.h) lays out its tool bars so.

    // A raised inner and a lowered outer bevel, one pixel each, around the
    // picture, which scrolls inside when the window would not fit the screen.
    m_panel = new QFrame(client);
    m_panel->setObjectName(QString::fromLatin1(SkinPanel));
    m_panel->setFrameShape(QFrame::Box);
    m_panel->setFrameShadow(QFrame::Sunken);
    m_panel->setLineWidth(1);
    m_scroller = new QScrollArea(m_panel);
    m_scroller->setFrameShape(QFrame::NoFrame);
    // No control of the window takes the focus: a focused scroll area keeps
    // Alt+F from the menu bar after a file dialog closes where no window
    // manager hands the focus back.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_picture = new SkinView;
    m_picture->setObjectName(QString::fromLatin1(SkinPicture));
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // Not while a button is held on the picture (the menu keys with a
        // stroke under way): the menu would take its release, and the stroke
        // would stay open, shown but no step, for the next command to take
        // back unseen.
        if (m_picture->pressed())
            return;
        showRegionEntries(m_menuAtPointer ? std::optional(pos) : std::nullopt);
        m_pictureMenu->popup(m_picture->mapToGlobal(pos));
    });
    // The keyboard's menu keys open it too, with any tool: at the pointer
    // where it is over the picture, else at the picture's visible corner,
    // where no region is under the pointer to offer.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)})
        connect(new QShortcut(key, this), &QShortcut::activated, this, [this] {
            const QPoint pointer = m_picture->mapFromGlobal(QCursor::pos());
            const QRect shown = m_picture->visibleRegion().boundingRect();
            m_menuAtPointer = shown.contains(pointer);
            emit m_picture->customContextMenuRequested(m_menuAtPointer ? pointer : shown.topLeft());
            m_menuAtPointer = true;
        });
    m_picture->onPointer = [this](std::optional<QPoint> pixel) { showPointer(pixel); };
    m_picture->onZoomStep = [this](int step) { setZoom(m_picture->zoom() + step); };
    m_picture->onDrop = [this](const std::vector<std::string>& paths, QPoint pixel) { dropFiles(paths, pixel); };
    m_tools = std::make_unique<PaintingTools>(m_editor, m_program.prompts, m_program.config, *m_picture);
    m_tools->onStroke = [this] { refresh(); };
    // The readout names the colour the pixel under the pointer has now, not
    // the one it had before the stroke reached it.
    m_tools->onPixels = [this] { showPointer(m_picture->pointer()); };
    m_tools->onTell = [this](const QString& text) { m_statusBar->showMessage(text, 4000); };
    m_picture->onPress = [this](QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
        leaveMenuBarKeys();
        // The pointer picks regions; Ctrl+click adds or removes one.
        if (m_tools->tool() == Tool::Pointer) {
            if (button == Qt::LeftButton && m_editor.document().SkinLoaded) {
                m_editor.clickRegion({pixel.x(), pixel.y()}, (keys & Qt::ControlModifier) != 0);
                showSelection();
            }
            return;
        }
        runGuarded(m_program.prompts, [&] { m_tools->press(pixel, button, keys); });
    };
    m_picture->onDrag = [this](QPoint pixel) {
        // A stroke near the edge of a scrolled picture scrolls it.
        const int zoom = m_picture->zoom();
        m_scroller->ensureVisible(pixel.x() * zoom + zoom / 2, pixel.y() * zoom + zoom / 2, zoom, zoom);
        runGuarded(m_program.prompts, [&] { m_tools->drag(pixel); });
    };
    m_picture->onRelease = [this] {
        leaveMenuBarKeys();
        runGuarded(m_program.prompts, [&] { m_tools->release(); });
    };
    // Escape while the button is held takes the stroke back; else it
    // clears the selection.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, [this] {
        if (m_editor.painting())
            m_tools->cancel();
        else
            select({});
    });

    m_scroller->setWidget(m_picture);
    takePointerAtTheEdge(m_picture);

    auto* madeBy = new QLabel(tr("Made by Orvanta"), client);
    madeBy->setObjectName(QString::fromLatin1(MadeByLabel));
    m_besidePicture.push_back({madeBy, 32});
    for (auto [name, text, top] :
         {std::tuple{ApologyFirstLabel, "Sorry for my bad", 56}, std::tuple{ApologySecondLabel, "English.", 72}}) {
        auto* label = new QLabel(QString::fromLatin1(text), client);
        label->setObjectName(QString::fromLatin1(name));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
        m_besidePicture.push_back({label, top});
    }

    m_statusBar = new QStatusBar(client);
    QStatusBar* status = m_statusBar;
    status->setObjectName(QString::fromLatin1(StatusBar));
    status->setSizeGripEnabled(false);
    m_statusName = new QLabel(status);
    m_statusName->setObjectName(QString::fromLatin1(NamePanel));
    m_statusName->setFixedWidth(257);
    m_statusName->setAlignment(Qt::AlignCenter);
    auto* second = new QLabel(status);
    second->setObjectName(QString::fromLatin1(BlankPanel));
    second->setFixedWidth(50);
    // What lies under the pointer; elided where the window is narrow, in
    // full in its tooltip.
    m_pointerPanel = new QLabel(status);
    m_pointerPanel->setObjectName(QString::fromLatin1(PointerPanel));
    status->addWidget(m_statusName);
    status->addWidget(second);
    status->addWidget(m_pointerPanel, 1);
    m_client = client;
}

void MainWindow::setZoom(int zoom)
{
    const int before = m_picture->zoom();
    m_picture->setZoom(zoom);
    // A stroke under way goes on where the pointer is on the new picture,
    // which is another pixel than before.
    if (m_picture->zoom() != before)
        m_editor.liftPencil();
    // Stored only when it differs from what is stored: else every run would
    // write the settings file again, and sync it to disk.
    const QString stored = QStringLiteral("view/zoom");
    if (!m_program.config.contains(stored) || m_program.config.value(stored).toInt() != m_picture->zoom())
        m_program.config.setValue(stored, m_picture->zoom());
    m_zoomActions[0]->setEnabled(m_picture->zoom() < SkinView::MaxZoom);
    m_zoomActions[1]->setEnabled(m_picture->zoom() > SkinView::MinZoom);
    m_gridAction->setEnabled(m_picture->zoom() >= SkinView::GridZoom);
    placeClient();
}

void MainWindow::showPointer(std::optional<QPoint> pixel)
{
    std::vector<QString> forms;
    if (pixel && m_editor.document().SkinLoaded) {
        for (const std::string& form : pointerReadouts(m_editor.skin(), pixel->x(), pixel->y()))
            forms.push_back(QString::fromStdString(form));
    } else if (const RegionSelection& selection = m_editor.selection();
               !selection.empty() && m_editor.document().SkinLoaded) {
        // Elsewhere, what is selected; at 1x the names alone, shortened.
        const QString names = QString::fromStdString(selection.caption());
        forms = {tr("Selected: %1").arg(names), names};
    }
    // The fullest form that fits the panel, the last one shortened if none
    // does; the whole readout in the tooltip.
    const QFontMetrics metrics(m_pointerPanel->font());
    const int room = m_pointerPanel->contentsRect().width();
    QString shown;
    for (const QString& form : forms) {
        shown = form;
        if (metrics.horizontalAdvance(shown) <= room)
            break;
    }
    if (!forms.empty() && !pixel)
        shown = metrics.elidedText(shown, Qt::ElideRight, room);
    const QString text = forms.empty() ? QString() : forms.front();
    m_pointerPanel->setText(shown);
    m_pointerPanel->setToolTip(shown == text ? QString() : text);
}

void MainWindow::showRegionEntries(std::optional<QPoint> at)
{
    // The entries for the region(s) under the pointer come first; they run the
    // same commands as the submenus below.
    for (QAction* entry : m_regionEntries)
        delete entry;
    m_regionEntries.clear();
    if (!m_editor.document().SkinLoaded || !at)
        return;
    const int zoom = m_picture->zoom();
    SkinEditor& editor = m_editor;
    QAction* before = m_pictureMenu->actions().front();
    for (BodyPart part : regionsAt(at->x() / zoom, at->y() / zoom)) {
        const QString caption = qs(regionOf(part).caption);
        const RegionSelection alone{part};
        for (auto [text, command] :
             {std::pair<QString, std::function<void()>>{tr("Select %1").arg(caption), [this, alone] { select(alone); }},
              {tr("Import into %1...").arg(caption), [&editor, part] { editor.importRegion(part); }},
              {tr("Export %1...").arg(caption), [&editor, part] { editor.exportRegion(part); }},
              {tr("Paste %1 into %2").arg(qs(TemplateName), caption), [&editor, part] { editor.pasteTemplate(part); }},
              {tr("Paste into %1").arg(caption), [this, part] {
                   m_editor.pasteInto(part, clipboardPicture([part](int width, int height) {
                                          checkRegionSize(regionOf(part), width, height);
                                      }));
               }}}) {
            QAction* entry = action({}, text, nullptr, command);
            m_pictureMenu->insertAction(before, entry);
            m_regionEntries.push_back(entry);
        }
    }
    if (!m_regionEntries.empty()) {
        QAction* line = new QAction(this);
        line->setSeparator(true);
        m_pictureMenu->insertAction(before, line);
        m_regionEntries.push_back(line);
    }
}

void MainWindow::dropFiles(const std::vector<std::string>& paths, QPoint pixel)
{
    run([&] {
        const std::uint64_t before = m_editor.revision();
        m_editor.dropFiles(paths, pixel.x(), pixel.y());
        if (m_editor.revision() != before && m_editor.document().CurrentPath == paths.front())
            rememberRecent(paths.front());
    });
}

void MainWindow::openSkinFile(const std::string& path)
{
    run([&] {
        if (m_editor.openSkinFile(path))
            rememberRecent(m_editor.document().CurrentPath);
    });
}

void MainWindow::saveSkin()
{
    if (m_editor.saveSkin())
        rememberRecent(m_editor.document().CurrentPath);
}

void MainWindow::openSkin()
{
    if (m_editor.openSkin())
        rememberRecent(m_editor.document().CurrentPath);
}

std::vector<std::string> MainWindow::recentSkins()
{
    std::vector<std::string> recent = storedRecent();
    recent.resize(std::min<std::size_t>(recent.size(), MaxRecentSkins));
    return recent;
}

std::vector<std::string> MainWindow::storedRecent()
{
    // QSettings reads the file again, where it changed, only as it writes;
    // unchanged, what this run holds is what it would read, and its pending
    // writes can wait for their second.
    if (m_program.configWrites.changedElsewhere())
        m_program.configWrites.flush();
    return recentFrom(m_program.config.value(QStringLiteral("recent/skins")));
}

void MainWindow::rememberRecent(const std::string& path)
{
    std::vector<std::string> recent = recentSkins();
    std::erase(recent, path);
    recent.insert(recent.begin(), path);
    recent.resize(std::min<std::size_t>(recent.size(), MaxRecentSkins));
    storeRecent(recent);
}

void MainWindow::storeRecent(const std::vector<std::string>& recent)
{
    // The skin already first (opened again, saved again) leaves the settings
    // file as it is.
    const QString key = QStringLiteral("recent/skins");
    if (recentFrom(m_program.config.value(key)) != recent)
        m_program.config.setValue(key, recentTo(recent));
}

void MainWindow::showRecentFiles()
{
    m_recentMenu->clear();
    const std::vector<std::string> recent = recentSkins();
    if (recent.empty())
        m_recentMenu->addAction(tr("No recent skins"))->setEnabled(false);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        const std::string path = recent[i];
        const QString file = QFile::decodeName(path.c_str());
        // An "&" of the name is doubled, or the menu would take it for a key.
        const QString name = QFileInfo(file).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* entry = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
        entry->setToolTip(file);
        entry->setObjectName(QStringLiteral("Recent%1").arg(i + 1));
        connect(entry, &QAction::triggered, this, [this, path] { run([this, path] { openRecent(path); }); });
    }
}

void MainWindow::openRecent(const std::string& path)
{
    try {
        if (m_editor.openSkinFile(path))
            rememberRecent(path);
    } catch (...) {
        // A file that is gone leaves the list; the error says why.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec) && !ec) {
            std::vector<std::string> recent = storedRecent();
            std::erase(recent, path);
            storeRecent(recent);
        }
        throw;
    }
}

void MainWindow::placeClient()
{
    // At 1x: a 260-pixel panel, the labels' column beside it, 366 x 308 in
    // all. The panel grows with the picture up to what the screen can hold.
    // Where the screen cannot hold even the skin at 1x (800 x 600 at 2x),
    // the panel shrinks that way and the picture scrolls: a window past the
    // screen's edge would leave the skin's last rows and the status bar out
    // of reach.
    const int side = SkinSize * m_picture->zoom();
    const int toolBox = m_toolBox->isVisibleTo(this) ? ToolBox::Width : 0;
    const QRect screen = this->screen()->availableGeometry();
    const QMargins frame = expectedFrame(this);
    const int menu = menuBar()->sizeHint().height();
    const int across = screen.width() - frame.left() - frame.right() - toolBox - LabelColumn - 2 * PanelBorder;
    const int down =
        screen.height() - frame.top() - frame.bottom() - menu - CoolBarHeight - StatusBarHeight - 2 * PanelBorder;
    const int view = std::min({side, across, down});
    // However small the screen, a picture large enough to work in.
    constexpr int SmallestView = SkinSize / 4;
    const QSize panel = QSize(std::max({view, std::min(SkinSize, across), SmallestView}),
                              std::max({view, std::min(SkinSize, down), SmallestView})) +
                        QSize(2 * PanelBorder, 2 * PanelBorder);
    const QSize client(toolBox + panel.width() + LabelColumn, CoolBarHeight + panel.height() + StatusBarHeight);

    m_client->setFixedSize(client);
    m_coolBar->setGeometry(0, 0, client.width(), CoolBarHeight);
    // The tool box, while shown, stands at the left of the picture.
    const int left = toolBox;
    m_toolBox->setGeometry(0, CoolBarHeight, ToolBox::Width, panel.height());
    m_panel->setGeometry(QRect(QPoint(left, CoolBarHeight), panel));
    m_scroller->setGeometry(PanelBorder, PanelBorder, panel.width() - 2 * PanelBorder,
                            panel.height() - 2 * PanelBorder);
    for (const auto& [label, top] : m_besidePicture)
        label->move(left + panel.width() + 4, top);
    m_statusBar->setGeometry(0, client.height() - StatusBarHeight, client.width(), StatusBarHeight);
    // The readout takes the rest of the status bar whatever its text, and
    // keeps that size until the next layout here: a panel whose size may
    // follow its text has the whole status bar measured, laid out and
    // painted again for each new text, at every pointer move.
    m_pointerPanel->setMinimumSize(0, 0);
    m_pointerPanel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_statusBar->layout()->activate();
    m_pointerPanel->setFixedSize(m_pointerPanel->size());
    // The readout keeps the window's font where any colour fits its panel,
    // and takes a smaller one only where not (at 1x), so the colour is always
    // shown whole.
    QStringList colours;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF"))
        colours << QStringLiteral("#") + QString(6, digit);
    fitFont(m_pointerPanel, colours, m_pointerPanel->contentsRect().width());
    setFixedSize(client.width(), client.height() + menu);
    // A window that grew past the screen's edge moves back onto it.
    if (isVisible())
        keepOnScreen(this);
    // Another pixel of the picture may lie under the pointer now, and the
    // readout has another room: Ctrl+wheel and Ctrl+T run no command that
    // would show it again.
    m_picture->followPointer();
    showPointer(m_picture->pointer());
}

void MainWindow::enableSkinCommands(bool enabled)
{
    for (QAction* command : m_skinCommands)
        command->setEnabled(enabled);
}

void MainWindow::activated()
{
    activationCheck(m_editor.templatesDir(), m_program.prompts);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Closing the window is Exit. Quitting closes it once more, which asks
    // nothing when the user has agreed to end with the skin as it is.
    if (m_endAgreedAt != workState() && !mayDiscard()) {
        event->ignore();
        return;
    }
    m_endAgreedAt = workState();
    m_program.prompts.requestEnd();
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event)
{
    // Until the window is shown its widgets count as hidden, and the status
    // bar, laid out then, gives the readout the room of a panel without
    // text. Once the window manager tells the frame it is placed again; the
    // showing itself does it first, for a window that no window manager
    // frames.
    if (!event->spontaneous())
        placeClient();
    QMainWindow::showEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The menu bar is sent the shortcut's override while it has the focus,
    // which it may keep after its keyboard mode (where nothing else in the
    // window takes the focus); in that mode one of its menus is highlighted.
    // While the button is held on the picture it takes no key, though Alt
    // gave it the keyboard: the letters are the tools', Escape takes the
    // stroke back.
    if (watched == menuBar() && event->type() == QEvent::ShortcutOverride && m_picture->pressed())
        return true;
    if (watched == menuBar() && event->type() == QEvent::ShortcutOverride && menuBar()->activeAction()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier)
            for (const QAction* menu : menuBar()->actions())
                if (QKeySequence::mnemonic(menu->text())[0].key() == key->key()) {
                    event->accept();
                    return true;
                }
    }
    // Out of that mode a letter it is still sent would open a menu without
    // Alt (Alt, Escape, then E and G ran Gray Scale): the window takes the
    // keys again. A letter with Alt still opens its menu: the bar is sent
    // it where no shortcut took it first, as after a dialog opened from one
    // of its menus without a window manager, which leaves the bar focused.
    if (watched == menuBar() && event->type() == QEvent::KeyPress && !menuBar()->activeAction()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->text().isEmpty() &&
            !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            menuBar()->clearFocus();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::leaveMenuBarKeys()
{
    // The bar leaves its keyboard mode as it loses the focus.
    if (menuBar()->hasFocus())
        menuBar()->clearFocus();
}

void MainWindow::exit()
{
    if (!mayDiscard())
        return;
    m_endAgreedAt = workState();
    m_program.prompts.requestEnd();
}

void MainWindow::showWorkshop()
{
    if (m_editor.document().SkinLoaded)
        showWindow(m_program.workshop.get());
}

void MainWindow::showChangeColors()
{
    showWindow(m_program.changeColors.get());
}

void MainWindow::showHueSaturation()
{
    if (m_editor.document().SkinLoaded)
        m_program.hueSaturation->start();
}

void MainWindow::copy()
{
    QGuiApplication::clipboard()->setImage(toQImage(m_editor.copyPicture()));
}

Picture MainWindow::clipboardPicture(const std::function<void(int width, int height)>& checkSize) const
{
    // Another program's picture comes as a PNG, which Qt decodes whole
    // before its size is known, and refuses as no picture at all where it
    // is larger than Qt's image reader allows (8000 x 8000): its size is
    // read from its header first.
    if (const QMimeData* mime = QGuiApplication::clipboard()->mimeData(); mime && mime->hasFormat(PngType)) {
        const QByteArray png = mime->data(PngType);
        if (const auto size = pngSize(std::as_bytes(std::span(png.constData(), static_cast<std::size_t>(png.size())))))
            checkSize(size->first, size->second);
    }
    const QImage image = QGuiApplication::clipboard()->image();
    if (image.isNull())
        throw Error("The clipboard holds no picture to paste.");
    checkSize(image.width(), image.height());
    return fromQImage(image);
}

void MainWindow::select(const RegionSelection& selection)
{
    m_editor.select(selection);
    showSelection();
}

void MainWindow::showSelection()
{
    // Undone back to the start there is no skin to select on.
    const RegionSelection selection = m_editor.document().SkinLoaded ? m_editor.selection() : RegionSelection();
    const bool reselected = selection != m_picture->selection();
    m_picture->setSelection(selection);
    const QString where =
        selection.empty() ? QString() : QStringLiteral(" (%1)").arg(QString::fromStdString(selection.caption()));
    for (const auto& [entry, text] : m_effectEntries) {
        // "Hue/Saturation (Face)...": the dots stay last.
        const bool dots = text.endsWith(QStringLiteral("..."));
        entry->setText(dots ? text.chopped(3) + where + QStringLiteral("...") : text + where);
    }
    // Under a still pointer too: a command may have changed the pixel, or
    // taken the skin away.
    showPointer(m_picture->pointer());
    if (reselected)
        renewChangeColors();
}

void MainWindow::renewChangeColors()
{
    // Its preview shows what its OK stores: the shift of the skin and the
    // selection as they are. The main window can change either while the
    // dialog does not become active again, which would renew it: a drop
    // leaves the dialog the active window, and a click that selects a
    // region may be followed straight by one on OK.
    if (ChangeColorsDialog* colours = m_program.changeColors.made(); colours && colours->isVisible())
        colours->activated();
}

QRect MainWindow::changedArea() const
{
    const int zoom = m_picture->zoom();
    QRect area;
    for (const PixelRect& r : m_editor.selection().rects())
        area |= QRect(r.left * zoom, r.top * zoom, r.width() * zoom, r.height() * zoom);
    const QRect shown = m_picture->visibleRegion().boundingRect();
    area = area.isEmpty() ? shown : area & shown;
    return QRect(m_picture->mapToGlobal(area.topLeft()), area.size());
}

void MainWindow::previewSkin(const TBitmap* picture)
{
    m_picture->setSkin(toQImage(picture ? *picture : m_editor.skin()));
}

void MainWindow::showOptions()
{
    showWindow(m_program.options.get());
}

void MainWindow::showAbout()
{
    m_program.about->open();
}

void MainWindow::openHomepage()
{
    m_program.prompts.openUrl(webAddress(m_program.settings.HomepageAddress));
}

void MainWindow::writeMail()
{
    m_program.prompts.openUrl(mailtoAddress(m_program.settings.MailAddress));
}

} // namespace orvanta
