// The program: its six windows, created once in this order and alive until
// the end, the user it talks to, and its build-time settings. Windows reach
// each other through it.
#pragma once

#include "app/activation.h"
#include "skin/prompts.h"

#include <filesystem>
#include <memory>
#include <string>

namespace orvanta {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

struct Settings {
    std::string HomepageAddress; // a bare host name is opened as a web address
    std::string MailAddress;
    int AboutAnimationMs = 2500; // the About window's opening animation
};

// The values this build was configured with.
Settings buildSettings();

class Program {
public:
    // programDir is the folder of the executable: the templates lie beside it.
    Program(Prompts& prompts, const std::filesystem::path& programDir, Settings settings = buildSettings());
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the main window centred and lets it take over: its first
    // activation runs the template check.
    void start();
    // Shows a secondary window without blocking, or brings it to the front.
    void show(QWidget* window);

    Prompts& prompts;
    const Settings settings;
    ActivationTracker activation;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm4> Form4;
    std::unique_ptr<TForm5> Form5;
    std::unique_ptr<TForm6> Form6;
};

} // namespace orvanta
