// Orvanta: a skin editor. Reads no command line and keeps no settings.
#include "app/main_window.h"
#include "app/program.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    // The windows are laid out for a small UI font.
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);

    orvanta::QtPrompts prompts;
    // The real folder of the executable, also when started through a link.
    orvanta::Program program(prompts, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    program.start();
    return QApplication::exec();
}
