#include "app/program.h"

#include "app/main_window.h"
#include "dialogs/about_window.h"
#include "dialogs/change_colors_dialog.h"
#include "dialogs/hue_saturation_dialog.h"
#include "dialogs/options_dialog.h"
#include "dialogs/preview_dialog.h"
#include "dialogs/workshop_window.h"
#include "ui/placement.h"

#include <QApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

// The icons live in a resource of the static library, which the linker
// would drop without this.
static void initResources()
{
    // Must stay outside the namespace: the macro declares a function that would otherwise be
    // looked up inside orvanta and fail to link.
    Q_INIT_RESOURCE(resources);
}

namespace orvanta {

std::filesystem::path defaultConfigFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::filesystem::path(config) / "orvanta" / "orvanta.conf";
    const std::filesystem::path home = homeFolder();
    return home.empty() ? home : home / ".config" / "orvanta" / "orvanta.conf";
}

namespace {

// A name relative to the folder the program started in, made to name that
// file from anywhere: Save Skin's dialog and the recent list use it later.
// Only the "." steps go: a ".." after a link leads where the link does.
std::string fullName(const std::string& file)
{
    if (file.empty())
        return file;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    if (ec)
        return file;
    std::filesystem::path full;
    for (const std::filesystem::path& step : absolute)
        if (step != ".")
            full /= step;
    return full.string();
}

// The settings file's name for QSettings, which would wait for ever to read
// a pipe put in its place: only a regular file, or none yet, is used. For
// anything else the run starts from the defaults and keeps nothing (an
// empty name reads and writes no file), and says so on stderr.
QString settingsFileName(const std::filesystem::path& file)
{
    if (file.empty()) {
        std::fprintf(stderr, "orvanta: there is no home folder: the settings are neither read nor kept\n");
        return {};
    }
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status))
        return QFile::decodeName(file.c_str());
    std::fprintf(stderr, "orvanta: \"%s\" is not a regular file: the settings are neither read nor kept\n",
                 file.c_str());
    return {};
}

} // namespace

GatheredWrites::GatheredWrites(QSettings& settings, int delayMs) : m_settings(settings)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delayMs);
    connect(&m_delay, &QTimer::timeout, this, [this] { write(); });
    settings.installEventFilter(this);
    m_seen = fileStamp(QFile::encodeName(settings.fileName()).toStdString());
}

GatheredWrites::~GatheredWrites()
{
    flush();
}

void GatheredWrites::flush()
{
    m_delay.stop();
    write();
}

bool GatheredWrites::changedElsewhere() const
{
    return fileStamp(QFile::encodeName(m_settings.fileName()).toStdString()) != m_seen;
}

void GatheredWrites::write()
{
    m_settings.sync();
    m_seen = fileStamp(QFile::encodeName(m_settings.fileName()).toStdString());
    // QSettings keeps the changes it could not write, for the run, and
    // tries again at each write; an empty name has been told already.
    if (m_settings.status() != QSettings::AccessError || m_told || m_settings.fileName().isEmpty())
        return;
    m_told = true;
    std::fprintf(stderr, "orvanta: \"%s\" cannot be written: the settings are read but changes are not kept\n",
                 QFile::encodeName(m_settings.fileName()).constData());
}

bool GatheredWrites::eventFilter(QObject*, QEvent* event)
{
    // The event QSettings posts itself at the first change after a write,
    // to write at the next turn of the event loop. Held back, it leaves the
    // changes pending, and later ones post no other until sync() has
    // written them.
    if (event->type() != QEvent::UpdateRequest)
        return false;
    if (!m_delay.isActive())
        m_delay.start();
    return true;
}

Settings buildSettings()
{
    return {ORVANTA_HOMEPAGE_ADDRESS, ORVANTA_MAIL_ADDRESS};
}

Program::Program(Prompts& userPrompts, const std::filesystem::path& programDir, Settings buildTimeSettings)
    : prompts(userPrompts), settings(std::move(buildTimeSettings)),
      config(settingsFileName(settings.ConfigFile), QSettings::IniFormat), configWrites(config, settings.ConfigDelayMs),
      activation(userPrompts), changeColors([this] {
          auto window = std::make_unique<ChangeColorsDialog>(skinAccess());
          activation.watch(window.get(), [shown = window.get()] { shown->activated(); });
          return window;
      }),
      hueSaturation([this] {
          auto window =
              std::make_unique<HueSaturationDialog>(skinAccess(), [this] { return mainWindow->changedArea(); });
          activation.watch(window.get(), [] {});
          return window;
      }),
      workshop([this] {
          auto window =
              std::make_unique<WorkshopWindow>(skinAccess(), mainWindow->recovery(), settings.RecoveryDelayMs);
          activation.watch(window.get(), [shown = window.get()] { shown->activated(); });
          activation.watch(&window->preview(), [shown = window.get()] { shown->preview().activated(); });
          return window;
      }),
      options([this] {
          auto window = std::make_unique<OptionsDialog>(prompts, *mainWindow);
          activation.watch(window.get(), [] {});
          return window;
      }),
      about([this] {
          auto window = std::make_unique<AboutWindow>(settings.MailAddress, settings.AboutAnimationMs);
          activation.watch(window.get(), [shown = window.get()] { shown->activated(); });
          return window;
      })
{
    initResources();
    // Every window and the task bar show the program's icon.
    QIcon programIcon;
    for (int size : {16, 32, 48, 64, 128})
        programIcon.addFile(QStringLiteral(":/app/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(programIcon);
    mainWindow = std::make_unique<MainWindow>(*this, programDir);
    // Exit, another skin and the end of the session ask about the
    // Workshop's changes not yet handed back before they go.
    mainWindow->editor().setOtherWork(
        [this] {
            WorkshopWindow* window = workshop.made();
            return !window || window->mayDiscard();
        },
        [this] {
            if (WorkshopWindow* window = workshop.made())
                window->workshop().keepChanges();
        });
    activation.watch(mainWindow.get(), [this] { mainWindow->activated(); });
    // The end of the desktop session may end the program without a return
    // from the event loop.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &configWrites, [this] { configWrites.flush(); });
}

Program::~Program() = default;

SkinAccess Program::skinAccess()
{
    return {prompts, mainWindow->editor(), [this] { mainWindow->refresh(); },
            [this](const TBitmap* picture) { mainWindow->previewSkin(picture); },
            [this] { mainWindow->keepForRecovery(); }};
}

void Program::start(const std::string& skinFile)
{
    centerOnScreen(mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    // Once the window is up, unsaved work of a run that crashed is offered,
    // then the file asked for is opened.
    QMetaObject::invokeMethod(
        mainWindow.get(),
        [this, file = fullName(skinFile)] {
            mainWindow->offerRecovery();
            if (!file.empty())
                mainWindow->openSkinFile(file);
        },
        Qt::QueuedConnection);
}

} // namespace orvanta
