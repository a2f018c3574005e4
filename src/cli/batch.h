// A job run on every file of a list, several files at once, with the results
// in the order of the list.
#pragma once

#include "cli/commands.h"

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::cli {

// The names of the skins: the command line's, where "-" stands for the
// lines read from a file descriptor (standard input), an empty line naming
// nothing.
class FileNames {
public:
    // Reading stops early once *stop is non-zero.
    FileNames(std::vector<std::string> arguments, int input, const std::atomic<int>* stop);
    // The next name; none at the end of the list, or once stopped.
    std::optional<std::string> next();
    // Why the list ended early: empty unless reading the names failed.
    const std::string& error() const { return m_error; }

private:
    std::optional<std::string> nextLine();

    std::vector<std::string> m_arguments;
    std::size_t m_argument = 0;
    bool m_reading = false; // inside a "-"
    int m_input;
    const std::atomic<int>* m_stop;
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_inputEnded = false;
    std::string m_error;
};

struct BatchOutput {
    std::FILE* results;             // each file's text
    std::FILE* messages;            // one line a failure: "orvanta-cli: <file>: <message>"
    std::FILE* progress;            // a terminal for the progress bar, or none
    bool resultsOnTerminal = false; // the bar is taken away before results too
};

// Runs the job on every name with `jobs` workers. Each file's text and
// failures are written in the order of the names, once the files it writes
// are on the disk: they are committed in groups (commitSaves in
// imaging/file_io.h). When *stop becomes non-zero (a signal's number) no
// further file is started, what is not yet committed is dropped, and the
// status is 128 plus that number. Otherwise it is AllDone or SomeFailed.
int runBatch(const Job& job, FileNames& names, unsigned jobs, const BatchOutput& output, const std::atomic<int>* stop);

} // namespace orvanta::cli
