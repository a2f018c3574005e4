// "About": who made the program and how to reach them. It opens with an
// animation, a roll-in on older systems and a fade-in on current ones, and
// centres itself whenever it becomes active.
#pragma once

#include "ui/dialog_builder.h"

#include <string>

namespace orvanta {

class AboutWindow : public SecondaryWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form6";
    static constexpr const char* IconImage = "Image1";
    static constexpr const char* MadeByLabel = "Label1";
    static constexpr const char* TitleLabel = "Label2";
    static constexpr const char* VersionLabel = "Label3";
    static constexpr const char* CopyrightLabel = "Label4";
    static constexpr const char* TermsLabel = "Label5";
    static constexpr const char* MessageMemo = "Memo1";
    static constexpr const char* OkButton = "Button1";

    // The memo names the contact address; the opening animation takes
    // animationMs milliseconds.
    AboutWindow(const std::string& mailAddress, int animationMs);

    // The About command: brings the window to the front, plays the opening
    // animation to its end unless the window is already open, then shows and
    // activates it.
    void open();
    void activated();
    // How often the roll-in or fade played: the tests hold the window to
    // playing it once for each opening.
    int animationsPlayed() const { return m_animations; }

private:
    enum class Opening { RollIn, FadeIn };
    void animate(Opening opening);

    int m_animationMs;
    int m_animations = 0;
};

} // namespace orvanta
