// A scripted stand-in for the user. Each file dialog must have been scripted
// in advance, with the title and starting name it is expected to show and the
// answer to give; an unscripted question, a dialog that differs from the
// script, or an answer left unused is a problem that the test reports. The
// fake knows no test framework: tests check problems() when they end.
#pragma once

#include "skin/prompts.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::testing {

class FakePrompts : public Prompts {
public:
    // The next file dialog must be of this kind, with this title, opening
    // with this file name; it answers with the name, or cancels on nullopt.
    void expectFile(FileDialog::Kind kind, std::string title, std::string startName, std::optional<std::string> answer);

    // Everything that was not as scripted, including answers never asked for.
    std::vector<std::string> problems() const;

    // What the user saw and heard, in order: "beep", "message: <text>",
    // "error: <text>", "url: <address>", "end".
    std::vector<std::string> events;

    bool execute(FileDialog& dialog) override;
    void showError(const std::string& text) override;
    void beep() override;
    void openUrl(const std::string& url) override;

protected:
    void showMessage(const std::string& text) override;
    void endProgram() override;

private:
    struct FileAnswer {
        FileDialog::Kind kind;
        std::string title;
        std::string startName;
        std::optional<std::string> answer;
    };
    std::deque<FileAnswer> m_files;
    std::vector<std::string> m_problems;
};

} // namespace orvanta::testing
