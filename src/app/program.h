// The program: its seven windows, each made once and alive until the end,
// the user it talks to, and its build-time settings. It wires the windows
// together; each reaches only what it is handed.
#pragma once

#include "dialogs/skin_access.h"
#include "skin/prompts.h"
#include "skin/recovery.h"
#include "ui/activation.h"
#include "ui/placement.h"

#include <QObject>
#include <QSettings>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace orvanta {

class AboutWindow;
class ChangeColorsDialog;
class HueSaturationDialog;
class MainWindow;
class OptionsDialog;
class PreviewDialog;
class WorkshopWindow;

// $XDG_CONFIG_HOME/orvanta/orvanta.conf, or under ~/.config; empty without a
// home folder (homeFolder), and then nothing is read or kept.
std::filesystem::path defaultConfigFile();

struct Settings {
    std::string HomepageAddress; // a bare host name is opened as a web address
    std::string MailAddress;
    int AboutAnimationMs = 2500; // the About window's opening animation
    std::filesystem::path RecoveryFolder = defaultRecoveryFolder();
    // What the program remembers between runs: the zoom, the guides, the
    // recent skins and the folders the file dialogs last used.
    std::filesystem::path ConfigFile = defaultConfigFile();
    int RecoveryDelayMs = 5000; // from a change to the recovery copy that holds it
    int ConfigDelayMs = 1000;   // from a change of what is remembered to the settings file
};

// The values this build was configured with.
Settings buildSettings();

// The settings file written at most once a delay, not at each change: by
// itself QSettings writes the whole file, and syncs it to disk, at the next
// turn of the event loop after any change, which each zoom step of a burst
// would wait for. The delay counts from the first change after a write, so
// changes that go on and on are still written every delay; the file is
// written whole or not at all (QSettings replaces it), so a crash loses at
// most the changes of the last delay. What is pending is written when this
// ends, with the program. A file that cannot be written (another user's,
// or made read-only) is left as it is, and said so on stderr once: the
// changes last for the run only.
class GatheredWrites : public QObject {
public:
    GatheredWrites(QSettings& settings, int delayMs);
    ~GatheredWrites() override;

    // Writes what is pending now.
    void flush();
    // Whether another program (a second editor) has written the file since
    // this one last read or wrote it.
    bool changedElsewhere() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void write();

    QSettings& m_settings;
    QTimer m_delay;
    bool m_told = false;
    std::optional<FileStamp> m_seen;
};

// A secondary window, made the first time it is asked for rather than at
// start-up, which shows the main window sooner; once made it lives until the
// program ends, so what the user left in it lasts for the run.
template <class Window> class OnDemand {
public:
    explicit OnDemand(std::function<std::unique_ptr<Window>()> make) : m_make(std::move(make)) {}

    Window* get()
    {
        if (!m_window)
            m_window = m_make();
        return m_window.get();
    }
    Window* operator->() { return get(); }
    // The window without making it: none until it has been asked for.
    Window* made() const { return m_window.get(); }

private:
    std::function<std::unique_ptr<Window>()> m_make;
    std::unique_ptr<Window> m_window;
};

class Program {
public:
    // programDir is the folder of the executable: the templates lie beside it.
    Program(Prompts& prompts, const std::filesystem::path& programDir, Settings settings = buildSettings());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the main window centred and lets it take over: its first
    // activation runs the template check. Then unsaved work of a run that
    // crashed is offered, and the skin file given (from the command line),
    // if any, opened as Open Skin opens it.
    void start(const std::string& skinFile = {});

    Prompts& prompts;
    const Settings settings;
    QSettings config;
    GatheredWrites configWrites;
    ActivationTracker activation;
    ModalWindowsStayInSight modalWindows;
    std::unique_ptr<MainWindow> mainWindow;
    // Each is given its activation handler when it is made.
    OnDemand<ChangeColorsDialog> changeColors;
    OnDemand<HueSaturationDialog> hueSaturation;
    OnDemand<WorkshopWindow> workshop;
    OnDemand<OptionsDialog> options;
    OnDemand<AboutWindow> about;

private:
    // What a window that works on the skin reaches of the main window.
    SkinAccess skinAccess();
};

} // namespace orvanta
