/*
 * Plays the user's part from a queue of scripted answers. The expect functions append entries, and
 * each dialog or question takes one from the front through next(), so the script must be in the
 * order the program asks. Both sides are put into words the same way, which makes checking a
 * dialog a plain string comparison. Mismatches collect as text instead of stopping the run, and
 * output calls only add to events.
 */
#include "fake_prompts.h"

#include <cstdio>

namespace orvanta::testing {
namespace {

const char* kindName(FileDialog::Kind kind)
{
    return kind == FileDialog::Open ? "open" : "save";
}

std::string describe(FileDialog::Kind kind, const std::string& title, const std::string& startName)
{
    return std::string(kindName(kind)) + " dialog \"" + title + "\" starting at \"" + startName + "\"";
}

std::string describe(const std::string& title, TColor color)
{
    // Red is the low byte of a TColor, so pure red shows as 0000FF.
    char start[16];
    std::snprintf(start, sizeof start, "%06X", static_cast<unsigned>(color));
    return "colour dialog \"" + title + "\" starting at " + start;
}

} // namespace

void FakePrompts::expectFile(FileDialog::Kind kind, std::string title, std::string startName,
                             std::optional<std::string> answer, bool pngFilter)
{
    m_answers.push_back({describe(kind, title, startName), std::move(answer), std::nullopt, 0, pngFilter});
}

void FakePrompts::expectColor(std::string title, TColor startColor, std::optional<TColor> answer)
{
    m_answers.push_back({describe(title, startColor), std::nullopt, answer, 0});
}

void FakePrompts::expectQuestion(std::string question, int answer)
{
    m_answers.push_back({"question \"" + question + "\"", std::nullopt, std::nullopt, answer});
}

int FakePrompts::ask(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer)
{
    std::string shown = question;
    // A defaultAnswer outside the list puts no brackets anywhere.
    for (std::size_t i = 0; i < answers.size(); ++i)
        shown += static_cast<int>(i) == defaultAnswer ? " / [" + answers[i] + "]" : " / " + answers[i];
    // An entry scripted for a dialog has choice 0, so meeting one here records a problem and gives
    // the first answer.
    const std::optional<Answer> answer = next("question \"" + shown + "\"");
    // Unscripted: the cancel, the last answer.
    return answer ? answer->choice : static_cast<int>(answers.size()) - 1;
}

std::vector<std::string> FakePrompts::problems() const
{
    // Works on a copy and leaves the queue alone, so asking twice gives the same list.
    std::vector<std::string> all = m_problems;
    for (const Answer& unused : m_answers)
        all.push_back("never asked: " + unused.expected);
    return all;
}

std::optional<FakePrompts::Answer> FakePrompts::next(const std::string& shown)
{
    if (m_answers.empty()) {
        m_problems.push_back("unscripted " + shown);
        return std::nullopt;
    }
    Answer answer = std::move(m_answers.front());
    m_answers.pop_front();
    // A mismatched entry is still used up and returned, so one wrong title gives one problem and
    // later entries stay in step.
    if (shown != answer.expected)
        m_problems.push_back("expected " + answer.expected + ", got " + shown);
    return answer;
}

bool FakePrompts::execute(FileDialog& dialog)
{
    // An entry scripted for a colour or a question holds no file, so it cancels here.
    const std::optional<Answer> answer = next(describe(dialog.kind, dialog.title, dialog.fileName));
    if (!answer || !answer->file)
        return false;
    dialog.fileName = *answer->file;
    dialog.pngChosen = dialog.png && dialog.kind == FileDialog::Save && answer->pngFilter;
    return true;
}

bool FakePrompts::execute(ColorDialog& dialog)
{
    const std::optional<Answer> answer = next(describe(dialog.title, dialog.color));
    if (!answer || !answer->color)
        return false;
    dialog.color = *answer->color;
    return true;
}

void FakePrompts::showError(const std::string& text)
{
    events.push_back("error: " + text);
}

void FakePrompts::beep()
{
    events.push_back("beep");
}

void FakePrompts::openUrl(const std::string& url)
{
    events.push_back("url: " + url);
}

void FakePrompts::showMessage(const std::string& text)
{
    events.push_back("message: " + text);
}

void FakePrompts::endProgram()
{
    events.push_back("end");
}

} // namespace orvanta::testing
