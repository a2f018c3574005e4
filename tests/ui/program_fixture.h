// The whole program, started on the offscreen platform with a scripted user
// and a private copy of the templates, for the window tests.
#pragma once

#include "app/main_window.h"
#include "app/program.h"
#include "fake_prompts.h"

#include <QAction>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace orvanta::testing {

// One notch of the wheel with Ctrl at a point of the widget: toward the
// screen (a zoom in) for a positive notch, with the mouse buttons held.
inline void ctrlWheel(QWidget* widget, QPointF at, int notch, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWheelEvent event(at, widget->mapToGlobal(at), {}, {0, 120 * notch}, buttons, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// What the program writes on stderr, caught in a file from construction
// until text() (or the end of the scope) puts stderr back.
class CaughtStderr {
public:
    explicit CaughtStderr(std::filesystem::path file) : m_file(std::move(file))
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int to = ::open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(to, 2);
        ::close(to);
    }
    ~CaughtStderr() { release(); }
    CaughtStderr(const CaughtStderr&) = delete;
    CaughtStderr& operator=(const CaughtStderr&) = delete;

    std::string text()
    {
        release();
        std::ifstream caught(m_file);
        return {std::istreambuf_iterator<char>(caught), std::istreambuf_iterator<char>()};
    }

private:
    void release()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }

    std::filesystem::path m_file;
    int m_saved = -1;
};

class ProgramFixture {
public:
    ProgramFixture()
    {
        std::filesystem::copy(ORVANTA_TEMPLATES_SOURCE, templatesDir(), std::filesystem::copy_options::recursive);
    }

    ~ProgramFixture()
    {
        // The program writes its settings as it ends, which would make the
        // folder again once it has gone; and Qt's own removal of the folder
        // cannot list a name that is not UTF-8.
        program.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir(), ignored);
    }
    ProgramFixture(const ProgramFixture&) = delete;
    ProgramFixture& operator=(const ProgramFixture&) = delete;

    std::filesystem::path dir() const { return QFile::encodeName(m_dir.path()).toStdString(); }
    std::filesystem::path templatesDir() const { return dir() / "Templates"; }
    std::string file(const char* name) const { return (dir() / name).string(); }

    // Creates the windows and shows the main window, with the skin file a
    // command line gave; returns once it is the active one.
    bool start(const std::string& skinFile = {})
    {
        // A short About animation keeps the tests quick.
        program = std::make_unique<Program>(prompts, dir(),
                                            Settings{.HomepageAddress = "orvanta.example.org",
                                                     .MailAddress = "team@orvanta.example.org",
                                                     .AboutAnimationMs = 40,
                                                     .RecoveryFolder = dir() / "state",
                                                     .ConfigFile = dir() / "orvanta.conf",
                                                     .RecoveryDelayMs = 50,
                                                     .ConfigDelayMs = configDelayMs});
        program->start(skinFile);
        return QTest::qWaitFor([this] { return program->activation.lastActive() == program->mainWindow.get(); }, 2000);
    }

    MainWindow& form() { return *program->mainWindow; }
    // An action by its object name; a toolbar button's name gives the
    // action the button shows.
    QAction* action(const QString& name)
    {
        if (const auto* button = form().findChild<QToolButton*>(name))
            return button->defaultAction();
        return form().findChild<QAction*>(name);
    }

    QStringList events() const
    {
        QStringList list;
        for (const std::string& e : prompts.events)
            list << QString::fromStdString(e);
        return list;
    }

    // Everything the scripted user saw that was not as scripted.
    QStringList problems() const
    {
        QStringList list;
        for (const std::string& p : prompts.problems())
            list << QString::fromStdString(p);
        return list;
    }

    FakePrompts prompts;
    std::unique_ptr<Program> program;
    // From a change of what the program remembers to the settings file.
    int configDelayMs = Settings{}.ConfigDelayMs;

private:
    QTemporaryDir m_dir;
};

} // namespace orvanta::testing
