// The progress bar on a terminal: files done, files per second, time left.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace orvanta::cli {

class Progress {
public:
    // Draws on the stream, a terminal; with none it draws nothing.
    explicit Progress(std::FILE* terminal);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // done files of total (none while the list is still being read). Draws
    // at most ten times a second.
    void show(std::size_t done, std::optional<std::size_t> total);
    // Draws the last state and leaves it on its line.
    void finish(std::size_t done);
    // Takes the bar away, so that a message can take its line; the next
    // show draws it again.
    void clear();

    // The bar's text for a line of the given width.
    static std::string line(std::size_t done, std::optional<std::size_t> total, double seconds, int width);

private:
    std::FILE* m_terminal;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_drawn;
    bool m_shown = false;
};

} // namespace orvanta::cli
