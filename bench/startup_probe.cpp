// How long a program takes from exec to its first window on the screen:
//   orvanta_startup_probe [--timeout-ms N] PROGRAM [ARGUMENTS...]
// prints "<ms to mapped> <ms to painted> <peak resident kilobytes>" and ends
// the program once its window is painted.
//
// Mapped is the MapNotify of the program's own top-level window:
// a window created on the root window, not override-redirect, whose
// _NET_WM_PID is the program's. A window manager reparents that window into
// a frame of its own before mapping it, so the event reaches the root
// window only without one; the probe therefore also selects StructureNotify
// on each such window as soon as its CreateNotify arrives, which gives the
// same event with or without a window manager. The frame's own MapNotify
// is not the one taken. Painted is the first DamageNotify of that window
// (the DAMAGE extension): the program's first drawing into it. The clock
// starts just before the fork.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while a program starts: a request about one that is
// gone fails, and that is no fault of the probe's.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

long windowPid(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The milliseconds from start to now when the window is the child's; else
// a negative number.
double mappedAt(Display* display, Window window, pid_t child, Clock::time_point start)
{
    const Clock::time_point now = Clock::now();
    if (windowPid(display, window) != child)
        return -1;
    return std::chrono::duration<double, std::milli>(now - start).count();
}

int usage()
{
    std::fputs("usage: orvanta_startup_probe [--timeout-ms N] PROGRAM [ARGUMENTS...]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    int timeoutMs = 10000;
    int first = 1;
    if (first + 1 < argc && std::strcmp(argv[first], "--timeout-ms") == 0) {
        timeoutMs = std::atoi(argv[first + 1]);
        first += 2;
    }
    if (first >= argc || timeoutMs <= 0)
        return usage();

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("orvanta_startup_probe: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fputs("orvanta_startup_probe: the X server has no DAMAGE extension\n", stderr);
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    // The child reports a failed exec through this pipe; a successful one
    // closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        std::perror("orvanta_startup_probe: pipe");
        return 1;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("orvanta_startup_probe: fork");
        return 1;
    }
    if (child == 0) {
        close(report[0]);
        close(ConnectionNumber(display));
        execvp(argv[first], argv + first);
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    int execError = 0;
    const bool execFailed = read(report[0], &execError, sizeof execError) == sizeof execError;
    close(report[0]);
    if (execFailed) {
        std::fprintf(stderr, "orvanta_startup_probe: cannot run %s: %s\n", argv[first], std::strerror(execError));
        waitpid(child, nullptr, 0);
        return 1;
    }

    std::set<Window> candidates;
    Window mapped = None;
    double mappedMs = -1;
    double paintedMs = -1;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    while (paintedMs < 0) {
        if (XPending(display) == 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, static_cast<int>(left));
            if (XPending(display) == 0)
                continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            const Window window = event.xcreatewindow.window;
            candidates.insert(window);
            XSelectInput(display, window, StructureNotifyMask);
            XDamageCreate(display, window, XDamageReportNonEmpty);
            // Mapped already (the selection came too late for its event): it
            // counts from now, a moment late.
            XWindowAttributes attributes;
            if (mappedMs < 0 && XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state != IsUnmapped && (mappedMs = mappedAt(display, window, child, start)) >= 0)
                mapped = window;
        } else if (event.type == MapNotify && mappedMs < 0 && candidates.count(event.xmap.window) != 0) {
            mappedMs = mappedAt(display, event.xmap.window, child, start);
            if (mappedMs >= 0)
                mapped = event.xmap.window;
        } else if (event.type == damageEvent + XDamageNotify &&
                   reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == mapped && mapped != None) {
            paintedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    }

    kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (paintedMs < 0) {
        std::fprintf(stderr, "orvanta_startup_probe: %s %s no window in %d ms\n", argv[first],
                     mappedMs < 0 ? "mapped" : "painted", timeoutMs);
        return 1;
    }
    std::printf("%.2f %.2f %ld\n", mappedMs, paintedMs, usage.ru_maxrss);
    return 0;
}
