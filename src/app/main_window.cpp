#include "app/main_window.h"

#include "app/program.h"
#include "app/qt_bridge.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/workshop_window.h"
#include "skin/links.h"
#include "skin/templates.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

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

TForm1::TForm1(Program& program, const std::filesystem::path& programDir)
    : m_program(program), m_editor(program.prompts, programDir / TemplatesFolderName)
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
    FormCreate();
}

void TForm1::FormCreate()
{
    TemplatesDir = m_editor.templatesDir();
    Activate(m_editor.document().SkinLoaded);
    showStatusName();
}

void TForm1::showStatusName()
{
    // A name too long for the panel loses its middle, so that "Name: " and
    // the extension stay in sight; the whole name is in the tooltip.
    const QString text = QString::fromStdString(statusText(m_editor.document()));
    const QString name = QString::fromStdString(m_editor.document().DisplayName);
    const QFontMetrics metrics(m_statusName->font());
    const QString prefix = text.left(text.size() - name.size());
    const int room = m_statusName->width() - 2 * m_statusName->margin() - metrics.horizontalAdvance(prefix) - 4;
    m_statusName->setText(prefix + metrics.elidedText(name, Qt::ElideMiddle, room));
    m_statusName->setToolTip(metrics.horizontalAdvance(name) > room ? name : QString());
}

QAction* TForm1::action(const QString& name, const QString& text, int iconIndex, std::function<void()> command)
{
    auto* result = new QAction(text, this);
    result->setObjectName(name);
    if (iconIndex >= 0)
        result->setIcon(icon(iconIndex));
    if (command)
        connect(result, &QAction::triggered, this, [this, command = std::move(command)] { run(command); });
    return result;
}

void TForm1::run(const std::function<void()>& command)
{
    runGuarded(m_program.prompts, command);
    refresh();
}

void TForm1::refresh()
{
    const TBitmap& skin = m_editor.skin();
    if (skin.Width() == 0 || skin.Height() == 0)
        Image1->clear();
    else
        Image1->setPixmap(QPixmap::fromImage(toQImage(skin)));
    showStatusName();
    if (m_editor.document().SkinLoaded)
        Activate(true);
}

void TForm1::buildMenus()
{
    SkinEditor& e = m_editor;
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* file = bar->addMenu(tr("&File"));
    file->addAction(action("NewSkin1", tr("&New Skin"), 4, [&e] { e.NewSkin(); }));
    file->addAction(action("OpenSkin1", tr("&Open Skin"), 5, [&e] { e.OpenSkin(); }));
    QAction* save = action("SaveSkin1", tr("&Save Skin"), 7, [&e] { e.SaveSkin(); });
    file->addAction(save);
    file->addSeparator();
    file->addAction(action("Exit1", tr("E&xit"), 1, [this] { Exit1Click(); }));
    m_skinCommands.push_back(save);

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
    QAction* workshop = action("Workshop1", tr("Workshop"), 9, [this] { Workshop1Click(); });
    commands->addAction(workshop);

    QMenu* effects = bar->addMenu(tr("&Effects"));
    QAction* gray = action("GrayScale1", tr("Gray Scale"), -1, [&e] { e.GrayScale(); });
    QAction* negative = action("Negative1", tr("Negative"), -1, [&e] { e.Negative(); });
    QAction* change = action("ChangeColors1", tr("Change Colors"), -1, [this] { ChangeColors1Click(); });
    effects->addActions({gray, negative, change});
    m_skinCommands.insert(m_skinCommands.end(), {gray, negative, change, workshop});

    QMenu* configuration = bar->addMenu(tr("&Configuration"));
    configuration->addAction(action("Options1", tr("&Options"), 6, [this] { Options1Click(); }));

    QMenu* help = bar->addMenu(tr("&Help"));
    help->addAction(action("About1", tr("&About"), 0, [this] { About1Click(); }));
    help->addSeparator();
    QMenu* www = help->addMenu(icon(10), tr("W&wW"));
    www->menuAction()->setObjectName(QStringLiteral("WwW1"));
    www->addAction(action("Homepage1", tr("Homepage"), 2, [this] { Homepage1Click(); }));
    www->addAction(action("Upgrade1", tr("Upgrade"), 8, {}));
    www->addAction(action("Mail1", tr("e-&Mail"), 3, [this] { Mail1Click(); }));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* popupImport = PopupMenu1->addMenu(tr("Import"));
    QMenu* popupExport = PopupMenu1->addMenu(tr("Export"));
    PopupMenu1->addSeparator();
    QMenu* popupTemplates = PopupMenu1->addMenu(tr("Templates"));
    addRegionMenus(popupImport, popupExport, popupTemplates, 4);
    PopupMenu1->addSeparator();
    QMenu* popupEffects = PopupMenu1->addMenu(tr("Effects"));
    QAction* gray2 = action("Grayscale2", tr("Grayscale"), -1, [&e] { e.GrayScale(); });
    QAction* negative2 = action("Negative2", tr("Negative"), -1, [&e] { e.Negative(); });
    QAction* change2 = action("ChangeColors2", tr("Change Colors"), -1, [this] { ChangeColors1Click(); });
    popupEffects->addActions({gray2, negative2, change2});
    m_skinCommands.insert(m_skinCommands.end(), {gray2, negative2, change2});
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(action("Exit2", tr("Exit"), -1, [this] { Exit1Click(); }));

    // Toolbar buttons show icons only: no captions and no tooltips.
    struct Button {
        const char* name;
        int icon;
        std::function<void()> command;
    };
    const std::vector<std::vector<Button>> groups = {
        {{"ToolButton1", 4, [&e] { e.NewSkin(); }},
         {"ToolButton2", 5, [&e] { e.OpenSkin(); }},
         {"ToolButton3", 7, [&e] { e.SaveSkin(); }}},
        {{"ToolButton4", 9, [this] { Workshop1Click(); }}},
        {{"ToolButton5", 6, [this] { Options1Click(); }}},
        {{"ToolButton6", 0, [this] { About1Click(); }}},
        {{"ToolButton7", 2, [this] { Homepage1Click(); }},
         {"ToolButton8", 3, [this] { Mail1Click(); }},
         {"ToolButton9", 8, {}}},
        {{"ToolButton11", 1, [this] { Exit1Click(); }}},
    };
    for (const auto& group : groups) {
        if (&group != &groups.front())
            ToolBar1->addSeparator();
        for (const Button& button : group) {
            QAction* act = action(button.name, {}, button.icon, button.command);
            ToolBar1->addAction(act);
            auto* widget = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(act));
            widget->setObjectName(button.name);
            widget->setFixedSize(23, 22);
        }
    }
    m_skinCommands.push_back(findChild<QAction*>("ToolButton3"));
    m_skinCommands.push_back(findChild<QAction*>("ToolButton4"));
}

void TForm1::buildClientArea()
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
    ToolBar1 = new QToolBar(coolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(12, 2, 346, 25);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setContextMenuPolicy(Qt::NoContextMenu);
    // Buttons 23 pixels wide side by side, 8-pixel gaps between the groups.
    ToolBar1->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; } QToolBar::separator { width: 8px; }"));

    // A raised inner and a lowered outer bevel, one pixel each.
    auto* panel = new QFrame(client);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, CoolBarHeight, 260, 260);
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);

    Image1 = new QLabel(panel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 256, 256);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Image1->mapToGlobal(pos)); });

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

void TForm1::Activate(bool enabled)
{
    for (QAction* command : m_skinCommands)
        command->setEnabled(enabled);
}

void TForm1::FormActivate()
{
    activationCheck(TemplatesDir, m_program.prompts);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing the window is Exit: no question, the skin is not saved.
    m_program.prompts.requestEnd();
    event->accept();
}

void TForm1::Exit1Click()
{
    m_program.prompts.requestEnd();
}

void TForm1::Workshop1Click()
{
    if (m_editor.document().SkinLoaded)
        m_program.show(m_program.Form3.get());
}

void TForm1::ChangeColors1Click()
{
    m_program.show(m_program.Form2.get());
}

void TForm1::Options1Click()
{
    m_program.show(m_program.Form5.get());
}

void TForm1::About1Click()
{
    m_program.Form6->About();
}

void TForm1::Homepage1Click()
{
    m_program.prompts.openUrl(webAddress(m_program.settings.HomepageAddress));
}

void TForm1::Mail1Click()
{
    m_program.prompts.openUrl(mailtoAddress(m_program.settings.MailAddress));
}

} // namespace orvanta
