// TForm5, "Options": settings for new skins and the Workshop. They are kept
// while the program runs but neither stored nor applied yet: OK says so.
#pragma once

#include "app/form_widgets.h"

namespace orvanta {

class Program;

class TForm5 : public FormDialog {
public:
    explicit TForm5(Program& program);

    // Tells the user that storing the options is under construction.
    void WriteReg();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Program& m_program;
    bool m_placed = false;
};

} // namespace orvanta
