#include "app/main_window.h"

#include "app/program.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/workshop_window.h"
#include "skin/links.h"
#include "skin/templates.h"
#include "ui/placement.h"
#include "ui/qt_bridge.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <cstring>
#include <ctime>

namespace orvanta {
namespace {

// Client area below the menu bar, and the places inside it.
constexpr QSize ClientSize(366, 308);
constexpr int CoolBarHeight = 29;
constexpr int StatusBarHeight = 19;

QIcon icon(int index)
{
    return QIcon(QStringLiteral(":/icons/%1").arg(index));
}

QString qs(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString partName(BodyPart part, int number)
{
    return qs(regionOf(part).identName) + QString::number(number);
}

} // namespace

MainWindow::MainWindow(Program& program, const std::filesystem::path& programDir)
    : m_program(program), m_editor(program.prompts, programDir / TemplatesFolderName),
      m_recovery(program.settings.RecoveryFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Orvanta [1.0a]"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Only the picture has a context menu.
    setContextMenuPolicy(Qt::NoContextMenu);
    buildClientArea();
    buildMenus();
    setFixedSize(ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height());
    enableSkinCommands(m_editor.document().SkinLoaded);
    showStatusName();
    showHistory();

    // Unsaved work goes to the recovery file a few seconds after the last
    // change, so a crash loses at most those seconds.
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(m_program.settings.RecoveryDelayMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this, [this] { keepForRecovery(); });
    // The end of the desktop session asks about unsaved work like Exit.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& session) {
        if (session.allowsInteraction() && !mayDiscard())
            session.cancel();
        session.release();
    });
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
    const QString prefix = text.left(text.size() - name.size());
    const int room = m_statusName->width() - 2 * m_statusName->margin() - metrics.horizontalAdvance(prefix) - 4;
    m_statusName->setText(prefix + metrics.elidedText(name, Qt::ElideMiddle, room));
    m_statusName->setToolTip(metrics.horizontalAdvance(name) > room ? name : QString());
}

QAction* MainWindow::action(const QString& name, const QString& text, int iconIndex, std::function<void()> command)
{
    auto* result = new QAction(text, this);
    result->setObjectName(name);
    if (iconIndex >= 0)
        result->setIcon(icon(iconIndex));
    if (command)
        connect(result, &QAction::triggered, this, [this, command = std::move(command)] { run(command); });
    return result;
}

void MainWindow::run(const std::function<void()>& command)
{
    runGuarded(m_program.prompts, command);
    refresh();
}

void MainWindow::refresh()
{
    const TBitmap& skin = m_editor.skin();
    if (skin.Width() == 0 || skin.Height() == 0)
        m_picture->clear();
    else
        m_picture->setPixmap(QPixmap::fromImage(toQImage(skin)));
    setWindowTitle(m_editor.modified() ? QStringLiteral("Orvanta [1.0a]*") : QStringLiteral("Orvanta [1.0a]"));
    showStatusName();
    showHistory();
    if (m_editor.document().SkinLoaded)
        enableSkinCommands(true);
    if (m_editor.revision() != m_shownRevision) {
        m_shownRevision = m_editor.revision();
        if (m_editor.modified())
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
    const auto entry = [](const QString& verb, const std::string& step) {
        return step.empty() ? verb : verb + QLatin1Char(' ') + QString::fromStdString(step);
    };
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
    bool may = false;
    runGuarded(m_program.prompts, [&] { may = m_editor.mayDiscard(); });
    refresh();
    return may;
}

void MainWindow::keepForRecovery()
{
    if (m_editor.modified())
        runGuarded(m_program.prompts, [this] { m_recovery.write(m_editor.skin()); });
}

void MainWindow::offerRecovery()
{
    for (const RecoveryFile::LeftOver& left : m_recovery.leftOvers()) {
        char written[32];
        std::strftime(written, sizeof written, "%Y-%m-%d %H:%M", std::localtime(&left.written));
        const int answer = m_program.prompts.ask(
            std::string("Orvanta did not close properly. Restore the unsaved skin from ") + written + "?",
            {"Restore", "Discard"});
        if (answer == 0) {
            const bool restored = runGuarded(m_program.prompts, [&] {
                TBitmap skin;
                skin.LoadFromFile(left.path);
                m_editor.restore(std::move(skin));
            });
            refresh();
            if (!restored)
                continue;
            // Kept in this run's own recovery file from now on.
            RecoveryFile::discard(left.path);
            keepForRecovery();
            break;
        }
        RecoveryFile::discard(left.path);
    }
}

void MainWindow::buildMenus()
{
    SkinEditor& e = m_editor;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(action("NewSkin1", tr("&New Skin"), 4, [&e] { e.newSkin(); }));
    file->addAction(action("OpenSkin1", tr("&Open Skin"), 5, [&e] { e.openSkin(); }));
    QAction* save = action("SaveSkin1", tr("&Save Skin"), 7, [&e] { e.saveSkin(); });
    file->addAction(save);
    file->addSeparator();
    file->addAction(action("Exit1", tr("E&xit"), 1, [this] { exit(); }));
    m_skinCommands.push_back(save);

    // Alt+D: "&Effects" already has Alt+E. The context menu gets its own
    // pair of entries at its top, without the keys.
    QMenu* edit = bar->addMenu(tr("E&dit"));
    QAction* undo = action("Undo1", tr("&Undo"), -1, [&e] { e.undo(); });
    QAction* redo = action("Redo1", tr("&Redo"), -1, [&e] { e.redo(); });
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addActions({undo, redo});
    m_undoActions.push_back(undo);
    m_redoActions.push_back(redo);

    // The region submenus: menu bar Import 1, Export 2, Templates 3; context
    // menu Import 4, Export 5, Templates 6.
    auto addRegionMenus = [&](QMenu* import, QMenu* exportTo, QMenu* templates, int first) {
        for (BodyPart part : AllBodyParts) {
            const QString caption = qs(regionOf(part).caption);
            QAction* in = action(partName(part, first), caption, -1, [&e, part] { e.importRegion(part); });
            QAction* out = action(partName(part, first + 1), caption, -1, [&e, part] { e.exportRegion(part); });
            import->addAction(in);
            exportTo->addAction(out);
            QMenu* entry = templates->addMenu(caption);
            entry->menuAction()->setObjectName(partName(part, first + 2));
            entry->addAction(action(qs(regionOf(part).identName) + qs(TemplateName) + QString::number(first / 3 + 1),
                                    qs(TemplateName), -1, [&e, part] { e.pasteTemplate(part); }));
            m_skinCommands.insert(m_skinCommands.end(), {in, out, entry->menuAction()});
        }
    };

    QMenu* commands = bar->addMenu(tr("&Commands"));
    QMenu* import = commands->addMenu(tr("&Import"));
    QMenu* exportTo = commands->addMenu(tr("&Export"));
    commands->addSeparator();
    QMenu* templates = commands->addMenu(tr("Templates"));
    addRegionMenus(import, exportTo, templates, 1);
    commands->addSeparator();
    QAction* workshop = action("Workshop1", tr("Workshop"), 9, [this] { showWorkshop(); });
    commands->addAction(workshop);

    QMenu* effects = bar->addMenu(tr("&Effects"));
    QAction* gray = action("GrayScale1", tr("Gray Scale"), -1, [&e] { e.grayScale(); });
    QAction* negative = action("Negative1", tr("Negative"), -1, [&e] { e.negative(); });
    QAction* change = action("ChangeColors1", tr("Change Colors"), -1, [this] { showChangeColors(); });
    effects->addActions({gray, negative, change});
    m_skinCommands.insert(m_skinCommands.end(), {gray, negative, change, workshop});

    QMenu* configuration = bar->addMenu(tr("&Configuration"));
    configuration->addAction(action("Options1", tr("&Options"), 6, [this] { showOptions(); }));

    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(action("About1", tr("&About"), 0, [this] { showAbout(); }));
    help->addSeparator();
    QMenu* www = help->addMenu(icon(10), tr("W&wW"));
    www->menuAction()->setObjectName(QStringLiteral("WwW1"));
    www->addAction(action("Homepage1", tr("Homepage"), 2, [this] { openHomepage(); }));
    www->addAction(action("Upgrade1", tr("Upgrade"), 8, {}));
    www->addAction(action("Mail1", tr("e-&Mail"), 3, [this] { writeMail(); }));

    m_pictureMenu = new QMenu(this);
    m_pictureMenu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* undo2 = action("Undo2", tr("&Undo"), -1, [&e] { e.undo(); });
    QAction* redo2 = action("Redo2", tr("&Redo"), -1, [&e] { e.redo(); });
    m_pictureMenu->addActions({undo2, redo2});
    m_pictureMenu->addSeparator();
    m_undoActions.push_back(undo2);
    m_redoActions.push_back(redo2);
    QMenu* popupImport = m_pictureMenu->addMenu(tr("Import"));
    QMenu* popupExport = m_pictureMenu->addMenu(tr("Export"));
    m_pictureMenu->addSeparator();
    QMenu* popupTemplates = m_pictureMenu->addMenu(tr("Templates"));
    addRegionMenus(popupImport, popupExport, popupTemplates, 4);
    m_pictureMenu->addSeparator();
    QMenu* popupEffects = m_pictureMenu->addMenu(tr("Effects"));
    QAction* gray2 = action("Grayscale2", tr("Grayscale"), -1, [&e] { e.grayScale(); });
    QAction* negative2 = action("Negative2", tr("Negative"), -1, [&e] { e.negative(); });
    QAction* change2 = action("ChangeColors2", tr("Change Colors"), -1, [this] { showChangeColors(); });
    popupEffects->addActions({gray2, negative2, change2});
    m_skinCommands.insert(m_skinCommands.end(), {gray2, negative2, change2});
    m_pictureMenu->addSeparator();
    m_pictureMenu->addAction(action("Exit2", tr("Exit"), -1, [this] { exit(); }));

    // Toolbar buttons show icons only: no captions and no tooltips.
    struct Button {
        const char* name;
        int icon;
        std::function<void()> command;
    };
    const std::vector<std::vector<Button>> groups = {
        {{"ToolButton1", 4, [&e] { e.newSkin(); }},
         {"ToolButton2", 5, [&e] { e.openSkin(); }},
         {"ToolButton3", 7, [&e] { e.saveSkin(); }}},
        {{"ToolButton4", 9, [this] { showWorkshop(); }}},
        {{"ToolButton5", 6, [this] { showOptions(); }}},
        {{"ToolButton6", 0, [this] { showAbout(); }}},
        {{"ToolButton7", 2, [this] { openHomepage(); }},
         {"ToolButton8", 3, [this] { writeMail(); }},
         {"ToolButton9", 8, {}}},
        {{"ToolButton11", 1, [this] { exit(); }}},
    };
    for (const auto& group : groups) {
        if (&group != &groups.front())
            m_toolBar->addSeparator();
        for (const Button& button : group) {
            QAction* act = action(button.name, {}, button.icon, button.command);
            m_toolBar->addAction(act);
            auto* widget = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(act));
            widget->setObjectName(button.name);
            widget->setFixedSize(23, 22);
        }
    }
    m_skinCommands.push_back(findChild<QAction*>("ToolButton3"));
    m_skinCommands.push_back(findChild<QAction*>("ToolButton4"));
}

void MainWindow::buildClientArea()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    client->setFixedSize(ClientSize);
    setCentralWidget(client);

    auto* coolBar = new QFrame(client);
    coolBar->setObjectName(QStringLiteral("CoolBar1"));
    coolBar->setGeometry(0, 0, ClientSize.width(), CoolBarHeight);
    coolBar->setFrameShape(QFrame::StyledPanel);
    coolBar->setFrameShadow(QFrame::Raised);
    m_toolBar = new QToolBar(coolBar);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setGeometry(12, 2, 346, 25);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setContextMenuPolicy(Qt::NoContextMenu);
    // Buttons 23 pixels wide side by side, 8-pixel gaps between the groups.
    m_toolBar->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; } QToolBar::separator { width: 8px; }"));

    // A raised inner and a lowered outer bevel, one pixel each.
    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, CoolBarHeight, 260, 260);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);

    m_picture = new QLabel(panel);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(2, 2, 256, 256);
    m_picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_picture->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_picture, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_pictureMenu->popup(m_picture->mapToGlobal(pos)); });

    auto* label1 = new QLabel(tr("Made by Orvanta"), client);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->move(264, 32);
    for (auto [name, text, top] :
         {std::tuple{"Label2", "Sorry for my bad", 56}, std::tuple{"Label3", "English.", 72}}) {
        auto* label = new QLabel(QString::fromLatin1(text), client);
        label->setObjectName(QString::fromLatin1(name));
        label->move(264, top);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }

    auto* status = new QStatusBar(client);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setGeometry(0, ClientSize.height() - StatusBarHeight, ClientSize.width(), StatusBarHeight);
    m_statusName = new QLabel(status);
    m_statusName->setObjectName(QStringLiteral("StatusPanel0"));
    m_statusName->setFixedWidth(257);
    m_statusName->setAlignment(Qt::AlignCenter);
    auto* second = new QLabel(status);
    second->setObjectName(QStringLiteral("StatusPanel1"));
    second->setFixedWidth(50);
    status->addWidget(m_statusName);
    status->addWidget(second);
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
    // nothing then: the skin is saved or discarded by that time.
    if (!mayDiscard()) {
        event->ignore();
        return;
    }
    m_program.prompts.requestEnd();
    event->accept();
}

void MainWindow::exit()
{
    if (mayDiscard())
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
