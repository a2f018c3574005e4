/*
 * Keeps one line of progress on a terminal, rewriting it in place. show measures the terminal and
 * the elapsed time, has line build the text and prints it over the previous one. m_shown links the
 * calls: it is set while a line stands that may be overdrawn, and both show's redraw limit and
 * clear depend on it.
 */
#include "cli/progress.h"

#include <algorithm>
#include <string>

#include <sys/ioctl.h>
#include <unistd.h>

namespace orvanta::cli {
namespace {

std::string clock(double seconds)
{
    // Rounded before it is split, so 59.6 gives 1:00; 3725 gives 1:02:05.
    const auto s = static_cast<long long>(seconds + 0.5);
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
    return text;
}

} // namespace

Progress::Progress(std::FILE* terminal) : m_terminal(terminal), m_start(std::chrono::steady_clock::now()) {}

std::string Progress::line(std::size_t done, std::optional<std::size_t> total, double seconds, int width)
{
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    std::string text = std::to_string(done);
    if (total)
        text.append("/").append(std::to_string(*total));
    char speed[32];
    std::snprintf(speed, sizeof speed, " files  %.0f files/s", rate);
    text += speed;
    // The subtraction is unsigned, so done must not exceed the total.
    if (total && rate > 0)
        text.append("  ").append(clock(static_cast<double>(*total - done) / rate)).append(" left");
    // The bar takes what room the line leaves, while there is a total.
    const int room = width - 1 - static_cast<int>(text.size()) - 3;
    // A line longer than the terminal wraps, and the next one is drawn
    // below the part that wrapped, which stays: it is cut to fit instead.
    if (!total || *total == 0 || room < 10)
        return text.substr(0, static_cast<std::size_t>(std::max(width - 1, 0)));
    // With width 80 and 40 characters of text, room is 36; brackets, space, bar and text then make
    // 79 columns, one short of the edge.
    const int bar = std::min(room, 40);
    const auto filled =
        static_cast<std::size_t>(static_cast<double>(bar) * static_cast<double>(done) / static_cast<double>(*total));
    std::string line(1, '[');
    line.append(filled, '#').append(static_cast<std::size_t>(bar) - filled, '-').append("] ").append(text);
    return line;
}

void Progress::finish(std::size_t done)
{
    if (!m_terminal)
        return;
    // Lifts the 100 ms limit in show, so the last state is drawn however recent the previous one.
    m_shown = false;
    show(done, done);
    std::fputc('\n', m_terminal);
    // The cursor is on a new line now, where a later clear has nothing to erase.
    m_shown = false;
}

void Progress::show(std::size_t done, std::optional<std::size_t> total)
{
    if (!m_terminal)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (m_shown && now - m_drawn < std::chrono::milliseconds(100))
        return;
    winsize size{};
    const int width = ::ioctl(::fileno(m_terminal), TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
    const std::string text = line(done, total, std::chrono::duration<double>(now - m_start).count(), width);
    // Erasing to the end of the line removes what a longer earlier text would leave behind.
    std::fprintf(m_terminal, "\r%s\033[K", text.c_str());
    std::fflush(m_terminal);
    m_drawn = now;
    m_shown = true;
}

void Progress::clear()
{
    if (!m_shown)
        return;
    std::fputs("\r\033[K", m_terminal);
    std::fflush(m_terminal);
    m_shown = false;
}

} // namespace orvanta::cli
