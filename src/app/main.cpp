// Orvanta: a skin editor. Reads no command line.
#include "app/main_window.h"
#include "app/program.h"
#include "ui/look.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    orvanta::applyProgramLook();

    orvanta::QtPrompts prompts;
    // The real folder of the executable, also when started through a link.
    orvanta::Program program(prompts, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    prompts.rememberFoldersIn(&program.config);
    program.start();
    return QApplication::exec();
}
