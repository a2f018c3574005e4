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
#include <memory>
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
    program.config.sync();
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

} // namespace

int main(int argc, char* argv[])
{
    // --help and --version answer without a display; the window system's own
    // options (-platform ...) are known only to the full application below.
    // Only an argument that starts with a dash can ask for either.
    if (std::any_of(argv + 1, argv + argc, [](const char* argument) { return argument[0] == '-'; })) {
        QCoreApplication probe(argc, argv);
        nameProgram();
        QCommandLineParser parser;
        describe(parser);
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp(0);
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
    }
    QApplication app(argc, argv);
    nameProgram();
    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        std::fputs("orvanta: give one FILE at most\n", stderr);
        return 2;
    }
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
    g_program = nullptr;
    return status != 0 ? status : prompts.endStatus();
}
