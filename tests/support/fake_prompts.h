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
    // with this file name; it answers with the name, or cancels on nullopt,
    // having chosen the PNG filter where asked (in a save dialog that offers
    // it).
    void expectFile(FileDialog::Kind kind, std::string title, std::string startName, std::optional<std::string> answer,
                    bool pngFilter = false);

    // The next question must be a colour dialog with this title, opening
    // with this colour; it answers with the colour, or cancels on nullopt.
    void expectColor(std::string title, TColor startColor, std::optional<TColor> answer);

    // The next question must be this one (its text and answers joined by
    // " / ", the one Enter gives in brackets: "Replace? / Yes / [No]"); it
    // answers with the answer of that index.
    void expectQuestion(std::string question, int answer);

    // Everything that was not as scripted, including answers never asked for.
    std::vector<std::string> problems() const;

    // What the user saw and heard, in order: "beep", "message: <text>",
    // "error: <text>", "url: <address>", "end".
    std::vector<std::string> events;

    bool execute(FileDialog& dialog) override;
    bool execute(ColorDialog& dialog) override;
    int ask(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer) override;
    using Prompts::ask;
    void showError(const std::string& text) override;
    void beep() override;
    void openUrl(const std::string& url) override;

protected:
    void showMessage(const std::string& text) override;
    void endProgram() override;

private:
    // One scripted question: what the dialog must show, and the answer.
    struct Answer {
        std::string expected; // the dialog as describe() writes it
        std::optional<std::string> file;
        std::optional<TColor> color;
        int choice = 0;
        bool pngFilter = false;
    };
    std::optional<Answer> next(const std::string& shown);

    std::deque<Answer> m_answers;
    std::vector<std::string> m_problems;
};

} // namespace orvanta::testing
