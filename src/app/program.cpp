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

#include <cstdlib>

// The icons live in a resource of the static library, which the linker
// would drop without this.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace orvanta {

std::filesystem::path defaultConfigFile()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return std::filesystem::path(config) / "orvanta" / "orvanta.conf";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / ".config" / "orvanta" / "orvanta.conf";
}

Settings buildSettings()
{
    return {ORVANTA_HOMEPAGE_ADDRESS, ORVANTA_MAIL_ADDRESS};
}

Program::Program(Prompts& userPrompts, const std::filesystem::path& programDir, Settings buildTimeSettings)
    : prompts(userPrompts), settings(std::move(buildTimeSettings)),
      config(QFile::decodeName(settings.ConfigFile.c_str()), QSettings::IniFormat), activation(userPrompts)
{
    initResources();
    // Every window and the task bar show the program's icon.
    QIcon programIcon;
    for (int size : {16, 32, 48, 64, 128})
        programIcon.addFile(QStringLiteral(":/app/%1").arg(size), QSize(size, size));
    QApplication::setWindowIcon(programIcon);
    mainWindow = std::make_unique<MainWindow>(*this, programDir);
    const SkinAccess skin{prompts, mainWindow->editor(), [this] { mainWindow->refresh(); },
                          [this](const TBitmap* picture) { mainWindow->previewSkin(picture); }};
    changeColors = std::make_unique<ChangeColorsDialog>(skin);
    hueSaturation = std::make_unique<HueSaturationDialog>(skin, [this] { return mainWindow->changedArea(); });
    workshop = std::make_unique<WorkshopWindow>(skin);
    options = std::make_unique<OptionsDialog>(prompts, *mainWindow);
    about = std::make_unique<AboutWindow>(settings.MailAddress, settings.AboutAnimationMs);
    activation.watch(mainWindow.get(), [this] { mainWindow->activated(); });
    activation.watch(changeColors.get(), [this] { changeColors->activated(); });
    activation.watch(workshop.get(), [this] { workshop->activated(); });
    activation.watch(&workshop->preview(), [this] { workshop->preview().activated(); });
    activation.watch(options.get(), [] {});
    activation.watch(hueSaturation.get(), [] {});
    activation.watch(about.get(), [this] { about->activated(); });
}

Program::~Program() = default;

void Program::start(const std::string& skinFile)
{
    centerOnScreen(mainWindow.get());
    mainWindow->show();
    mainWindow->activateWindow();
    // Once the window is up, unsaved work of a run that crashed is offered,
    // then the file asked for is opened.
    QMetaObject::invokeMethod(
        mainWindow.get(),
        [this, skinFile] {
            mainWindow->offerRecovery();
            if (!skinFile.empty())
                mainWindow->openSkinFile(skinFile);
        },
        Qt::QueuedConnection);
}

} // namespace orvanta
