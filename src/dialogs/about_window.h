// TForm6, "About": who made the program and how to reach them. It opens with
// an animation, a roll-in on older systems and a fade-in on current ones,
// and centres itself whenever it becomes active.
#pragma once

#include "app/form_widgets.h"

namespace orvanta {

class Program;

class TForm6 : public FormDialog {
public:
    explicit TForm6(Program& program);

    // The About command: brings the window to the front, plays the opening
    // animation to its end unless the window is already open, then shows and
    // activates it.
    void About();
    void FormActivate();
    int animationsPlayed() const { return m_animations; }

private:
    enum class Opening { RollIn, FadeIn };
    void animate(Opening opening);

    Program& m_program;
    int m_animations = 0;
};

} // namespace orvanta
