#include "fake_prompts.h"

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

} // namespace

void FakePrompts::expectFile(FileDialog::Kind kind, std::string title, std::string startName,
                             std::optional<std::string> answer)
{
    m_files.push_back({kind, std::move(title), std::move(startName), std::move(answer)});
}

std::vector<std::string> FakePrompts::problems() const
{
    std::vector<std::string> all = m_problems;
    for (const FileAnswer& unused : m_files)
        all.push_back("never asked: " + describe(unused.kind, unused.title, unused.startName));
    return all;
}

bool FakePrompts::execute(FileDialog& dialog)
{
    const std::string shown = describe(dialog.kind, dialog.title, dialog.fileName);
    if (m_files.empty()) {
        m_problems.push_back("unscripted " + shown);
        return false;
    }
    FileAnswer next = std::move(m_files.front());
    m_files.pop_front();
    const std::string expected = describe(next.kind, next.title, next.startName);
    if (shown != expected)
        m_problems.push_back("expected " + expected + ", got " + shown);
    if (!next.answer)
        return false;
    dialog.fileName = *next.answer;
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
