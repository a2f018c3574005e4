// The real user: the only code that opens Qt's file dialogs and message
// boxes, rings the bell or hands an address to the desktop.
#pragma once

#include "skin/prompts.h"

namespace orvanta {

class QtPrompts : public Prompts {
public:
    bool execute(FileDialog& dialog) override;
    bool execute(ColorDialog& dialog) override;
    void showError(const std::string& text) override;
    void beep() override;
    void openUrl(const std::string& url) override;

protected:
    void showMessage(const std::string& text) override;
    void endProgram() override;
};

} // namespace orvanta
