#include "app/qt_prompts.h"

#include "app/qt_bridge.h"
#include "imaging/bitmap.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QUrl>

#include <exception>

namespace orvanta {
namespace {

const QString Caption = QStringLiteral("Orvanta");
constexpr int PreviewSide = 128;
// The preview reads the whole file on every selection change; larger files
// are left unpreviewed so browsing stays quick.
constexpr qint64 PreviewFileLimit = 16 * 1024 * 1024;

void showPreview(QLabel* label, const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > PreviewFileLimit) {
        label->setPixmap({});
        label->setText(QObject::tr("No preview"));
        return;
    }
    try {
        TBitmap picture;
        picture.LoadFromFile(QFile::encodeName(path).toStdString());
        QPixmap pixmap = QPixmap::fromImage(toQImage(picture));
        if (pixmap.width() > PreviewSide || pixmap.height() > PreviewSide)
            pixmap = pixmap.scaled(PreviewSide, PreviewSide, Qt::KeepAspectRatio);
        label->setPixmap(pixmap);
        label->setToolTip(QStringLiteral("%1 x %2").arg(picture.Width()).arg(picture.Height()));
    } catch (const std::exception&) {
        label->setPixmap({});
        label->setText(QObject::tr("No preview"));
    }
}

} // namespace

bool QtPrompts::execute(FileDialog& dialog)
{
    // Qt's own dialog, so the picture preview can sit beside the file list.
    // A typed name is taken exactly as typed: no extension is added, an
    // existing file is replaced without a question, and an open dialog does
    // not insist the file exists (the load reports that).
    QFileDialog box(QApplication::activeWindow(), QString::fromStdString(dialog.title));
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::DontConfirmOverwrite);
    box.setAcceptMode(dialog.kind == FileDialog::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    box.setFileMode(QFileDialog::AnyFile);
    box.setNameFilter(QStringLiteral("Bitmaps (*.bmp)"));
    if (!dialog.fileName.empty())
        box.selectFile(QFile::decodeName(dialog.fileName.c_str()));

    auto* preview = new QLabel(&box);
    preview->setObjectName(QStringLiteral("Preview"));
    preview->setFixedSize(PreviewSide + 8, PreviewSide + 8);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    QObject::connect(&box, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { showPreview(preview, path); });

    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = QFile::encodeName(box.selectedFiles().constFirst()).toStdString();
    return true;
}

bool QtPrompts::execute(ColorDialog& dialog)
{
    const TColor c = dialog.color;
    const QColor chosen =
        QColorDialog::getColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), QApplication::activeWindow());
    if (!chosen.isValid())
        return false;
    dialog.color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

void QtPrompts::showError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, Caption, QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtPrompts::showMessage(const std::string& text)
{
    // No parent: the plain message window is centred on the screen.
    QMessageBox box(QMessageBox::NoIcon, Caption, QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
}

void QtPrompts::beep()
{
    QApplication::beep();
}

void QtPrompts::openUrl(const std::string& url)
{
    // The result is not looked at: a desktop that cannot open it shows nothing.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

void QtPrompts::endProgram()
{
    // Queued, so the handler that asked runs on to its end and the program
    // ends when control is back in the event loop, even before exec() runs.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace orvanta
