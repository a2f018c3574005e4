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
    // The real folder of the executable, also when started through a link.
    orvanta::Program program(prompts, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    prompts.rememberFoldersIn(&program.config);
    program.start(files.isEmpty() ? std::string() : QFile::encodeName(files.front()).toStdString());
    return QApplication::exec();
}
