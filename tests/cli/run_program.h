// Runs a program to its end with a given standard input, and gives what it
// wrote to standard output and standard error, and its exit status.
#pragma once

#include <string>
#include <vector>

namespace orvanta::test {

struct Ran {
    int status = -1; // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
    long maxRssKb = 0; // the most memory it held at once
};

// argv[0] is the program's path. The program starts in folder, when one is
// given, and ends within the timeout or is killed (status 128 + SIGKILL).
Ran runProgram(const std::vector<std::string>& argv, const std::string& input = {}, const std::string& folder = {},
               int timeoutSeconds = 60);

} // namespace orvanta::test
