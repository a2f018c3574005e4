/*
 * Installs a handler for a signal only when its present action can be read and is not to ignore
 * it.
 */
#include "skin/end_signals.h"

namespace orvanta {

void handleUnlessIgnored(int signal, void (*handler)(int))
{
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
        return;
    struct sigaction wanted {};
    wanted.sa_handler = handler;
    wanted.sa_flags = SA_RESTART;
    sigemptyset(&wanted.sa_mask);
    ::sigaction(signal, &wanted, nullptr);
}

} // namespace orvanta
