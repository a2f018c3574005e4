// The least any window costs that shows a line of text and the program's
// icon, as the editor's does: a bare Qt window with one label, under the
// icon the editor gives its windows. The editor cannot start faster than
// this.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(ORVANTA_ICONS "/%1x%1/apps/io.orvanta.Orvanta.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    QWidget window;
    new QLabel(QStringLiteral("Made by Orvanta"), &window);
    window.show();
    return QApplication::exec();
}
