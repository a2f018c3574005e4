#include "ui/qt_prompts.h"

#include "imaging/bitmap.h"
#include "imaging/error.h"
#include "imaging/picture_file.h"
#include "ui/dialog_builder.h"
#include "ui/placement.h"
#include "ui/qt_bridge.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

namespace orvanta {
namespace {

const QString Caption = QStringLiteral("Orvanta");
constexpr int PreviewSide = 128;

void showPreview(QLabel* label, const QString& path)
{
    const QImage image = previewImage(QFile::encodeName(path).toStdString(), PreviewSide);
    label->setPixmap(QPixmap::fromImage(image));
    if (image.isNull())
        label->setText(QObject::tr("No preview"));
}

// The folder, or the nearest one above it that is still there. Given a
// folder removed or renamed since, Qt's dialog stays in whatever folder it was
// in last, and shows a name kept there as a mangled relative path.
QString existingFolder(const QString& folder)
{
    QFileInfo info(folder);
    while (!info.isDir() && info.path() != info.filePath())
        info.setFile(info.path());
    return info.filePath();
}

// The list's Name, Size and Type columns are wide enough for their texts
// and the dialog for them and the preview beside them.
void makeColumnsReadable(QFileDialog& box, int previewWidth)
{
    auto* list = box.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list)
        return;
    const QFontMetrics metrics(list->font());
    const int padding = 3 * metrics.averageCharWidth();
    const int widths[] = {metrics.horizontalAdvance(QStringLiteral("a skin of a long name.bmp")) + padding,
                          metrics.horizontalAdvance(QStringLiteral("999.9 KiB")) + padding,
                          metrics.horizontalAdvance(QStringLiteral("Windows BMP image")) + padding};
    int columns = list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
    for (int i = 0; i < 3; ++i) {
        list->header()->resizeSection(i, widths[i]);
        columns += widths[i];
    }
    box.setMinimumWidth(std::min(box.sizeHint().width() - list->sizeHint().width() + columns + previewWidth,
                                 box.screen()->availableGeometry().width()));
}

// The plain message window: the text and one OK button, no icon, centred on
// the screen, wide enough for its caption in the title bar.
class PlainMessage : public QDialog {
public:
    explicit PlainMessage(const QString& text)
    {
        setWindowTitle(Caption);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Text"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* ok = addButton(this, "OK", QObject::tr("OK"), {});
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);

        // The text wraps at half the screen's width. The title bar shows the
        // caption between the window manager's icon and buttons, which take
        // several times its height.
        const int widest = screen()->availableGeometry().width() / 2;
        QFont titleFont = font();
        titleFont.setBold(true);
        const QFontMetrics title(titleFont);
        const int captionRoom = 2 * title.horizontalAdvance(Caption) + 8 * title.height();
        const QFontMetrics metrics(label->font());
        const int textWidth =
            std::min(widest, metrics.boundingRect(QRect(0, 0, widest, 10000), Qt::TextWordWrap, text).width());
        label->setFixedWidth(std::max(textWidth, captionRoom - 2 * Margin));

        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(Margin, Margin, Margin, Margin);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(label);
        layout->addWidget(ok, 0, Qt::AlignHCenter);
    }

    void setVisible(bool visible) override
    {
        // Placed with its size before the window system gets it.
        if (visible && !isVisible()) {
            adjustSize();
            centerOnScreen(this);
        }
        QDialog::setVisible(visible);
    }

private:
    static constexpr int Margin = 12;
};

} // namespace

QImage previewImage(const std::filesystem::path& path, int side)
{
    try {
        // The header alone says how large the picture is: selecting a tiny
        // file that declares a huge picture must not decode it.
        const QImage image = toQImage(loadPicture(path, [](int width, int height) {
                                          if (std::int64_t{width} * height > MaxPreviewPixels)
                                              throw Error("The picture is too large to preview.");
                                      }).picture);
        return image.width() > side || image.height() > side ? image.scaled(side, side, Qt::KeepAspectRatio) : image;
    } catch (const std::exception&) {
        return {};
    }
}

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
    const QString bitmaps = QStringLiteral("Bitmaps (*.bmp)");
    const QString pictures = QStringLiteral("Pictures (*.bmp *.png)"), pngs = QStringLiteral("PNG pictures (*.png)");
    if (dialog.onlyPng)
        box.setNameFilter(pngs);
    else if (!dialog.png)
        box.setNameFilter(bitmaps);
    else if (dialog.kind == FileDialog::Open)
        box.setNameFilters({pictures, bitmaps});
    else
        box.setNameFilters({bitmaps, pngs});
    // The main window's dialogs show their filter as "Bitmaps".
    box.setOption(QFileDialog::HideNameFilterDetails, !dialog.filterShowsPattern);
    // Asked again (after No to replacing a file, or at the next export), the
    // dialog keeps the kind last chosen, which decides for a name without
    // its suffix.
    if (dialog.pngChosen)
        box.selectNameFilter(pngs);
    const QString folderKey = QStringLiteral("folders/") + QString::fromStdString(dialog.files);
    if (m_folders && m_folders->contains(folderKey))
        box.setDirectory(existingFolder(m_folders->value(folderKey).toString()));
    // The file the dialog offers at first, as it shows it.
    QString offeredAs;
    if (!dialog.fileName.empty()) {
        const QFileInfo name(QFile::decodeName(dialog.fileName.c_str()));
        if (name.isAbsolute() && !name.dir().exists()) {
            const QString folder = existingFolder(name.path());
            box.setDirectory(folder);
            box.selectFile(name.fileName());
            offeredAs = QDir(folder).absoluteFilePath(name.fileName());
        } else {
            box.selectFile(name.filePath());
            offeredAs = name.absoluteFilePath();
        }
    }

    auto* preview = new QLabel(&box);
    preview->setObjectName(QStringLiteral("Preview"));
    preview->setFixedSize(PreviewSide + 8, PreviewSide + 8);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    QObject::connect(&box, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { showPreview(preview, path); });
    makeColumnsReadable(box, preview->width());

    const std::string offered = dialog.fileName;
    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    dialog.fileName = QFile::encodeName(box.selectedFiles().constFirst()).toStdString();
    // A name that is not UTF-8, the file's or its folder's, comes back from
    // the dialog changed, since a QString cannot hold its bytes, and such a
    // folder is not shown at all: the dialog starts in the one above it.
    // Taken as offered (Save Skin over the skin's own file), the name keeps
    // its bytes, or the save would go to another file, in another folder.
    std::error_code ec;
    const std::filesystem::path offeredFolder = std::filesystem::path(offered).parent_path();
    if (QFile::encodeName(QFile::decodeName(offered.c_str())).toStdString() != offered &&
        QFileInfo(box.selectedFiles().constFirst()).absoluteFilePath() == offeredAs &&
        std::filesystem::is_directory(offeredFolder.empty() ? "." : offeredFolder, ec))
        dialog.fileName = offered;
    // With the patterns hidden the filter comes back as its name alone.
    const auto nameOf = [](const QString& filter) { return filter.section(QLatin1Char('('), 0, 0).trimmed(); };
    dialog.pngChosen =
        dialog.png && dialog.kind == FileDialog::Save && nameOf(box.selectedNameFilter()) == nameOf(pngs);
    // Written only when it changes: each write is a write of the settings file.
    const QString folder = QFileInfo(box.selectedFiles().constFirst()).absolutePath();
    if (m_folders && m_folders->value(folderKey).toString() != folder)
        m_folders->setValue(folderKey, folder);
    return true;
}

bool QtPrompts::execute(ColorDialog& dialog)
{
    const TColor c = dialog.color;
    const QColor chosen = QColorDialog::getColor(QColor(GetRValue(c), GetGValue(c), GetBValue(c)),
                                                 QApplication::activeWindow(), QString::fromStdString(dialog.title));
    if (!chosen.isValid())
        return false;
    dialog.color = RGB(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

int QtPrompts::ask(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer)
{
    QMessageBox box(QMessageBox::Question, Caption, QString::fromStdString(question), QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::vector<QPushButton*> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const auto role = i == 0                    ? QMessageBox::AcceptRole
                          : i + 1 == answers.size() ? QMessageBox::RejectRole
                                                    : QMessageBox::DestructiveRole;
        buttons.push_back(box.addButton(QString::fromStdString(answers[i]), role));
    }
    box.setDefaultButton(buttons.at(static_cast<std::size_t>(defaultAnswer)));
    box.setEscapeButton(buttons.back());
    box.exec();
    const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
    return chosen == buttons.end() ? static_cast<int>(answers.size()) - 1 : static_cast<int>(chosen - buttons.begin());
}

void QtPrompts::showError(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, Caption, QString::fromStdString(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void QtPrompts::showMessage(const std::string& text)
{
    PlainMessage box(QString::fromStdString(text));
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
