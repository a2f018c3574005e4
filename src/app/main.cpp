// Orvanta: a skin editor. `orvanta [FILE]` opens FILE as the skin once the
// window is up, as Open Skin would; --help and --version answer and end.
#include "app/main_window.h"
#include "app/program.h"
#include "ui/look.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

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
    return QApplication::exec();
}
