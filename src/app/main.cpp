// Orvanta: a skin editor. `orvanta [FILE]` opens FILE as the skin once the
// window is up, as Open Skin would; --help and --version answer and end.
#include "app/main_window.h"
#include "app/program.h"
#include "skin/end_signals.h"
#include "ui/look.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ranges>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A signal that ends the program reaches the event loop through this pipe:
// the handler may do nothing but write the signal's number into it.
int g_endPipe[2] = {-1, -1};

// Main's program while it lives, for the end that Qt makes by exit() when
// the connection to the window system breaks (its server ended or crashed):
// that runs none of main's destructors, but it runs atexit's functions,
// with the program still there.
orvanta::Program* g_program = nullptr;

// For an end that runs none of main's destructors: the unsaved skin goes to
// the recovery file, and the settings are written, as the destructor of
// QSettings would have written them.
void keepForAnAbruptEnd(orvanta::Program& program)
{
    program.mainWindow->keepUnsavedWork();
    program.configWrites.flush();
}

extern "C" void onEndSignal(int signal)
{
    // A second one, while the first is handled or when the program is too
    // busy to get to it, ends the program at once.
    for (const int other : orvanta::EndSignals) {
        struct sigaction now {};
        if (::sigaction(other, nullptr, &now) == 0 && now.sa_handler == onEndSignal) {
            now.sa_handler = SIG_DFL;
            ::sigaction(other, &now, nullptr);
        }
    }
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_endPipe[1], &number, 1);
    errno = saved;
}

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Create and edit the 256 x 256 skins that dress a game's player character."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A skin to open, a BMP file"),
                                 QStringLiteral("[FILE]"));
}

void nameProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVANTA_RELEASE));
}

// A command line that cannot be used ends the program with status 2, as it
// ends orvanta-cli.
[[noreturn]] void refuse(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(2);
}

// The file the command line asks to open, if any, given the arguments that
// are not Qt's. --help, --help-all and --version answer and end the
// program, and so does a command line that cannot be used.
QStringList filesOf(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    if (!parser.parse(arguments))
        refuse(QCoreApplication::applicationName() + QStringLiteral(": ") + parser.errorText());
    parser.process(arguments);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        refuse(QStringLiteral("orvanta: give one FILE at most"));
    return files;
}

// The arguments QApplication will leave to the program, known before it is
// made: it ends the program where it finds no display, before a mistake in
// the command line could be told. Qt takes its options with one dash or
// two, wherever they stand, each with the value after it or, for three of
// them, after "=". The X11 platform's are taken whatever the platform: where
// one is not Qt's, the look at what QApplication left finds it.
QStringList withoutQtOptions(int argc, char* argv[])
{
    static constexpr std::string_view withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                     "qwindowgeometry", "qwindowtitle", "qwindowicon", "session",
                                                     "style", "stylesheet", "qmljsdebugger",
                                                     // The X11 platform's.
                                                     "display", "geometry", "title", "icon", "name", "visual"};
    static constexpr std::string_view alone[] = {"reverse", "widgetcount", "testability", "qdebug", "qdevel",
                                                 // The X11 platform's.
                                                 "nograb", "dograb"};
    static constexpr std::string_view withEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};
    QStringList own{QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i) {
        std::string_view option(argv[i]);
        if (option.starts_with("--"))
            option.remove_prefix(2);
        else if (option.starts_with('-'))
            option.remove_prefix(1);
        else
            option = {};
        const auto in = [option](const auto& names) { return std::ranges::find(names, option) != std::end(names); };
        if (in(withValue))
            ++i;
        else if (!in(alone) &&
                 std::ranges::none_of(withEquals, [option](std::string_view name) { return option.starts_with(name); }))
            own << QString::fromLocal8Bit(argv[i]);
    }
    return own;
}

} // namespace

int main(int argc, char* argv[])
{
    // The command line is looked at without a display first where it may
    // hold more than the file to open, so that --help, --version and a
    // mistake are answered without one.
    const QStringList own = withoutQtOptions(argc, argv);
    if (own.size() > 2 ||
        std::any_of(own.begin() + 1, own.end(), [](const QString& argument) { return argument.startsWith('-'); })) {
        QCoreApplication probe(argc, argv);
        nameProgram();
        filesOf(own);
    }
    QApplication app(argc, argv);
    nameProgram();
    const QStringList files = filesOf(QCoreApplication::arguments());
    orvanta::applyProgramLook();

    orvanta::QtPrompts prompts;
    // The real folder of the executable, also when started through a link,
    // named as the system names it: a folder whose name is not UTF-8 does
    // not come back from applicationDirPath(), a QString.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::filesystem::path programDir =
        ec ? std::filesystem::path(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString())
           : self.parent_path();
    orvanta::Program program(prompts, programDir);
    prompts.rememberFoldersIn(&program.config);
    // The file as the system named it: a name that is not UTF-8 (as names
    // unpacked from old archives can be) does not come back from a QString.
    // The application's arguments are what is left of argv, one for one.
    program.start(files.isEmpty() ? std::string() : argv[QCoreApplication::arguments().lastIndexOf(files.front())]);

    // Ctrl+C in the terminal, the terminal closed, kill or a shutdown: the
    // unsaved skin goes to the recovery file at once, as the next start
    // offers it, and the program ends by the signal, asking nothing. No
    // destructor runs, so the copy stays; the kernel drops the run's lock,
    // which tells the next start that this run is over.
    std::unique_ptr<QSocketNotifier> ending;
    if (::pipe2(g_endPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        ending = std::make_unique<QSocketNotifier>(g_endPipe[0], QSocketNotifier::Read);
        QObject::connect(ending.get(), &QSocketNotifier::activated, [&program] {
            unsigned char signal = 0;
            if (::read(g_endPipe[0], &signal, 1) != 1)
                return;
            keepForAnAbruptEnd(program);
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        });
        for (const int signal : orvanta::EndSignals)
            orvanta::handleUnlessIgnored(signal, onEndSignal);
    }
    g_program = &program;
    std::atexit([] {
        if (g_program)
            keepForAnAbruptEnd(*g_program);
    });
    const int status = QApplication::exec();
    // An end by a fault (the templates gone) asks nothing: the unsaved work
    // goes to the recovery files, for the next start to offer, as at the end
    // Qt makes by exit(), which runs none of the destructors that would
    // remove the copies as after a clean end.
    if (status == 0 && prompts.endStatus() != 0)
        std::exit(prompts.endStatus());
    g_program = nullptr;
    return status;
}
