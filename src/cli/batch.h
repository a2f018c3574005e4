// A job run on every file of a list, several files at once, with the results
// in the order of the list.
#pragma once

#include "cli/commands.h"

#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta::cli {

// The names of the skins: the command line's, where "-" stands for the
// names read from a file descriptor (standard input), an empty one naming
// nothing. Names read are lines, which lose trailing spaces and carriage
// returns, or with nullSeparated anything up to a NUL byte, exactly.
class FileNames {
public:
    // Reading stops early once *stop is non-zero.
    FileNames(std::vector<std::string> arguments, int input, const std::atomic<int>* stop, bool nullSeparated);
    // The next name; none at the end of the list, once stopped, or after a
    // name that cannot be used. Where the next name is yet to come, waiting
    // is called before it is waited for (and again now and then).
    std::optional<std::string> next(const std::function<void()>& waiting = {});
    // How many names there are, when that is known before they are read:
    // when they are the arguments alone.
    std::optional<std::size_t> total() const { return m_total; }
    // Why the list ended early: empty unless reading the names failed.
    const std::string& error() const { return m_error; }
    // Whether that was the list's fault (a usage error, status 2): a line
    // holding a NUL byte, or one longer than any path.
    bool badList() const { return m_badList; }

private:
    std::optional<std::string> nextName(const std::function<void()>& waiting);
    void refuseList(std::string why);

    std::vector<std::string> m_arguments;
    std::size_t m_argument = 0;
    std::optional<std::size_t> m_total;
    bool m_reading = false; // inside a "-"
    int m_input;
    const std::atomic<int>* m_stop;
    const char m_separator;
    std::string m_buffer;
    std::size_t m_start = 0;
    std::size_t m_line = 0; // of the name read last, from 1
    bool m_inputEnded = false;
    std::string m_error;
    bool m_badList = false;
};

struct BatchOutput {
    std::FILE* results;             // each file's text
    std::FILE* messages;            // one line a failure: "orvanta-cli: <file>: <message>"
    std::FILE* progress;            // a terminal for the progress bar, or none
    bool resultsOnTerminal = false; // the bar is taken away before results too
    bool verbose = false;           // a message for each file done, too
};

// Runs the job on every name with `jobs` workers. Each file's text and
// failures are written in the order of the names, once the files it writes
// are on the disk: they are committed in groups (commitSaves in
// imaging/file_io.h). When *stop becomes non-zero (a signal's number) no
// further file is started, what is not yet committed is dropped, and the
// status is 128 plus that number. Otherwise it is AllDone or SomeFailed, or
// UsageError where the list of names could not be used.
int runBatch(const Job& job, FileNames& names, unsigned jobs, const BatchOutput& output, const std::atomic<int>* stop);

} // namespace orvanta::cli
