// The signals that end a run from outside: Ctrl+C in its terminal
// (SIGINT), kill or a shutdown (SIGTERM), its terminal closed (SIGHUP).
#pragma once

#include <csignal>

namespace orvanta {

inline constexpr int EndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Gives the signal to handler, unless it was ignored when the program
// started (nohup, a background job of a script): whoever started it asked
// for that. It is looked at before the handler is set, so no signal that
// comes meanwhile reaches a handler it was meant to miss. Calls that a
// signal cuts short go on (SA_RESTART), as with std::signal.
void handleUnlessIgnored(int signal, void (*handler)(int));

} // namespace orvanta
