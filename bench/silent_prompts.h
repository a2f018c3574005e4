// A user who is never asked anything: the benchmarks drive the windows
// without a dialog.
#pragma once

#include "skin/prompts.h"

#include <string>
#include <vector>

class SilentPrompts : public orvanta::Prompts {
public:
    bool execute(orvanta::FileDialog&) override { return false; }
    bool execute(orvanta::ColorDialog&) override { return false; }
    int ask(const std::string&, const std::vector<std::string>& answers, int) override
    {
        return static_cast<int>(answers.size()) - 1;
    }
    void showError(const std::string&) override {}
    void beep() override {}
    void openUrl(const std::string&) override {}

protected:
    void showMessage(const std::string&) override {}
    void endProgram() override {}
};
