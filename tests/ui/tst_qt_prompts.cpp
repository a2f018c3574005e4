// The real user's side of the prompts: the file dialogs' filter, columns and
// picture preview, the folders they start in, the plain message window and
// the questions' keys.
#include "imaging/bitmap.h"
#include "skin/skin_document.h"
#include "ui/qt_prompts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace orvanta;

namespace {

// A 17 KB run-length file that declares an 8192 x 8192 picture: one end of
// line per row, then the end of the picture.
void writeHugeDeclaredPicture(const std::filesystem::path& path)
{
    // File header, info header and a palette of 256 four-byte entries, 1078 bytes together. All
    // start as zero, so only the fields that differ are set below.
    std::string file(14 + 40 + 1024, '\0');
    // Writes the lowest byte first, as BMP files store numbers: 8192 is 0x2000 and becomes 00 20
    // 00 00.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>(v >> (8 * i));
    };
    std::string data;
    for (int row = 0; row < 8192; ++row)
        data += std::string("\0\0", 2);
    data += std::string("\0\1", 2);
    file[0] = 'B', file[1] = 'M';
    // With 8192 * 2 + 2 = 16386 bytes of data, the total is 17464, under the 18 KB the test
    // allows.
    put32(2, static_cast<std::uint32_t>(file.size() + data.size()));
    put32(10, static_cast<std::uint32_t>(file.size()));
    put32(14, 40);
    put32(18, 8192);
    put32(22, 8192);
    // Two 16-bit fields written at once. The shift binds before the or, giving 0x00080001: 1 plane
    // in the low half, 8 bits in the high one.
    put32(26, 1 | 8 << 16); // planes, bits per pixel
    put32(30, 1);           // RLE8
    std::ofstream(path, std::ios::binary) << file << data;
}

// Runs check on the modal dialog the call opens, then closes it.
void onModal(const std::function<void(QDialog&)>& check)
{
    // Must be set up before the call that opens the dialog, because that call blocks. The timer
    // fires inside the dialog's own event loop, when it is the active modal widget. The check may
    // capture the test's locals by reference, as the test is still waiting in that call.
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        check(*dialog);
        // A failed check returns only from its own function, so the dialog is still closed and the
        // test does not hang.
        dialog->reject();
    });
}

} // namespace

class TestQtPrompts : public QObject {
    Q_OBJECT

public:
    // Qt's own removal of the folder cannot list a name that is not UTF-8.
    ~TestQtPrompts() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
    }

private slots:
    void previewSkipsPicturesItWouldNotShow();
    void fileDialogsShowTheirFilterAndReadableColumns_data();
    void fileDialogsShowTheirFilterAndReadableColumns();
    void fileDialogsStartInAFolderThatIsThere_data();
    void fileDialogsStartInAFolderThatIsThere();
    void aFolderUsedAgainLeavesTheSettingsFileAsItIs();
    void anOfferedNameTakenAsItIsKeepsItsBytes_data();
    void anOfferedNameTakenAsItIsKeepsItsBytes();
    void saveDialogsTellWhetherThePngFilterWasChosen_data();
    void saveDialogsTellWhetherThePngFilterWasChosen();
    void exportSkinAsPngListsPngPicturesAlone();
    void plainMessageShowsItsCaptionAndNoIcon();
    void colourDialogsSayWhatTheyAskFor();
    void questionsTakeTheirDefaultOnEnterAndTheirLastAnswerOnEscape_data();
    void questionsTakeTheirDefaultOnEnterAndTheirLastAnswerOnEscape();

private:
    // Shared by the tests of this class and removed with its contents when the object is
    // destroyed.
    QTemporaryDir m_dir;
    std::filesystem::path file(const char* name) { return QFile::encodeName(m_dir.filePath(name)).toStdString(); }
};

void TestQtPrompts::previewSkipsPicturesItWouldNotShow()
{
    TBitmap(256, 256, PixelFormat::Bit24).SaveToFile(file("skin.bmp"));
    // Scaled down to fit the 128 pixel limit, while the 20 x 10 picture below keeps its size:
    // small pictures are not enlarged.
    QCOMPARE(previewImage(file("skin.bmp"), 128).size(), QSize(128, 128));
    TBitmap(20, 10, PixelFormat::Bit8).SaveToFile(file("small.bmp"));
    QCOMPARE(previewImage(file("small.bmp"), 128).size(), QSize(20, 10));
    // Declared far beyond what a preview shows: not decoded at all.
    writeHugeDeclaredPicture(file("huge.bmp"));
    QVERIFY(std::filesystem::file_size(file("huge.bmp")) < 18 * 1024);
    // A null image means no preview. Decoded at 8 bits per pixel, this picture would take 64 MB,
    // for a file of 17 KB.
    QVERIFY(previewImage(file("huge.bmp"), 128).isNull());
    std::ofstream(file("text.bmp")) << "not a picture";
    QVERIFY(previewImage(file("text.bmp"), 128).isNull());
}

void TestQtPrompts::fileDialogsShowTheirFilterAndReadableColumns_data()
{
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<QString>("filter");
    QTest::newRow("main window") << false << "Bitmaps";
    QTest::newRow("Workshop") << true << "Bitmaps (*.bmp)";
}

void TestQtPrompts::fileDialogsShowTheirFilterAndReadableColumns()
{
    QFETCH(bool, pattern);
    QFETCH(QString, filter);
    QtPrompts prompts;
    FileDialog dialog{FileDialog::Open, "Open skin.", {}, pattern};
    onModal([&](QDialog& box) {
        QCOMPARE(box.windowTitle(), QStringLiteral("Open skin."));
        auto* types = box.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QCOMPARE(types->currentText(), filter);
        auto* list = box.findChild<QTreeView*>(QStringLiteral("treeView"));
        const QFontMetrics metrics(list->font());
        // Sections 1 and 2 are the size and type columns; the sample texts stand for wide entries
        // that must not be cut off.
        QVERIFY(list->header()->sectionSize(1) > metrics.horizontalAdvance(QStringLiteral("999.9 KiB")));
        QVERIFY(list->header()->sectionSize(2) > metrics.horizontalAdvance(QStringLiteral("Windows BMP image")));
        // The three columns fit the list beside the preview.
        const int columns =
            list->header()->sectionSize(0) + list->header()->sectionSize(1) + list->header()->sectionSize(2);
        QVERIFY2(columns <= list->viewport()->width(), qPrintable(QString::number(list->viewport()->width())));
    });
    // onModal() rejects the dialog, so execute() has to report that nothing was chosen.
    QVERIFY(!prompts.execute(dialog));
}

// A folder removed since it was last used: the dialog starts in the nearest
// folder above it that is still there, and a name kept in it is offered there.
void TestQtPrompts::fileDialogsStartInAFolderThatIsThere_data()
{
    QTest::addColumn<QString>("remembered"); // under the row's folder
    QTest::addColumn<QString>("startName");  // under the row's folder when it has a "/"
    QTest::addColumn<QString>("chosen");
    QTest::newRow("remembered folder there") << "kept"
                                             << "Untitled.bmp"
                                             << "kept/Untitled.bmp";
    QTest::newRow("remembered folder removed") << "gone/deeper"
                                               << "Untitled.bmp"
                                               << "Untitled.bmp";
    QTest::newRow("kept name in a removed folder") << "kept"
                                                   << "gone/own.bmp"
                                                   << "own.bmp";
}

void TestQtPrompts::fileDialogsStartInAFolderThatIsThere()
{
    QFETCH(QString, remembered);
    QFETCH(QString, startName);
    QFETCH(QString, chosen);
    const QDir row(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(row.mkpath(QStringLiteral("kept")));
    QSettings folders(row.filePath(QStringLiteral("folders.conf")), QSettings::IniFormat);
    folders.setValue(QStringLiteral("folders/skins"), row.filePath(remembered));
    QtPrompts prompts;
    prompts.rememberFoldersIn(&folders);
    const QString start = startName.contains(QLatin1Char('/')) ? row.filePath(startName) : startName;
    FileDialog dialog{FileDialog::Save, "Save skin.", QFile::encodeName(start).toStdString()};
    QString shownName;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shownName = box->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(prompts.execute(dialog));
    QCOMPARE(shownName, QFileInfo(startName).fileName());
    QCOMPARE(QFile::decodeName(dialog.fileName.c_str()), row.filePath(chosen));
}

// The folder the dialog remembers is written only when it changes: the
// user's note, which any write of the file would drop, stays.
void TestQtPrompts::aFolderUsedAgainLeavesTheSettingsFileAsItIs()
{
    const QString name = m_dir.filePath(QStringLiteral("again.conf"));
    const QByteArray text = "[folders]\nskins=" + m_dir.path().toUtf8() + "\n; kept by hand\n";
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    {
        QSettings folders(name, QSettings::IniFormat);
        QtPrompts prompts;
        prompts.rememberFoldersIn(&folders);
        FileDialog dialog{FileDialog::Save, "Save skin.", "Untitled.bmp"};
        QTimer::singleShot(0, [] { static_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
        QVERIFY(prompts.execute(dialog));
        QCOMPARE(QFileInfo(QFile::decodeName(dialog.fileName.c_str())).absolutePath(), m_dir.path());
    }
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), text);
}

// A name that is not UTF-8 (Latin-1, as old archives unpack), of the file or
// of its folder, does not survive a QString: taken as offered, it must still
// name the same file. Where that folder is gone, the file is saved where the
// dialog showed it.
void TestQtPrompts::anOfferedNameTakenAsItIsKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("offered"); // under the test's folder
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("the file's name") << QByteArray("sk\xe4n.bmp") << true << QByteArray("sk\xe4n.bmp");
    QTest::newRow("its folder's name") << QByteArray("f\xfcr/skin.bmp") << true << QByteArray("f\xfcr/skin.bmp");
    QTest::newRow("its folder's name, the folder gone")
        << QByteArray("g\xfcne/skin.bmp") << false << QByteArray("skin.bmp");
}

void TestQtPrompts::anOfferedNameTakenAsItIsKeepsItsBytes()
{
    QFETCH(QByteArray, offered);
    QFETCH(bool, folderThere);
    QFETCH(QByteArray, saved);
    const std::filesystem::path dir = QFile::encodeName(m_dir.path()).toStdString();
    const std::filesystem::path file = dir / offered.toStdString();
    if (folderThere)
        std::filesystem::create_directories(file.parent_path());
    QtPrompts prompts;
    FileDialog dialog{FileDialog::Save, "Save skin.", file.string()};
    QTimer::singleShot(0, [] { static_cast<QDialog*>(QApplication::activeModalWidget())->accept(); });
    QVERIFY(prompts.execute(dialog));
    QCOMPARE(QByteArray::fromStdString(dialog.fileName),
             QByteArray::fromStdString((dir / saved.toStdString()).string()));
}

void TestQtPrompts::saveDialogsTellWhetherThePngFilterWasChosen_data()
{
    QTest::addColumn<bool>("pattern");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("png");
    QTest::newRow("main window, Bitmaps") << false << 0 << false;
    QTest::newRow("main window, PNG pictures") << false << 1 << true;
    QTest::newRow("Workshop, Bitmaps") << true << 0 << false;
    QTest::newRow("Workshop, PNG pictures") << true << 1 << true;
}

void TestQtPrompts::saveDialogsTellWhetherThePngFilterWasChosen()
{
    QFETCH(bool, pattern);
    QFETCH(int, filter);
    QFETCH(bool, png);
    QtPrompts prompts;
    FileDialog dialog{FileDialog::Save, "Save hand image.", {}, pattern, "regions", true};
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* types = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QCOMPARE(types->count(), 2);
        types->setCurrentIndex(filter);
        emit types->activated(filter);
        box->selectFile(m_dir.filePath(QStringLiteral("hand")));
        static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(prompts.execute(dialog));
    QCOMPARE(dialog.pngChosen, png);
    // Asked again (after No to replacing, or the next export), the dialog
    // shows the filter last chosen, so a name without its suffix keeps the kind.
    int shown = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(box);
        shown = box->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentIndex();
        box->selectFile(m_dir.filePath(QStringLiteral("hand")));
        static_cast<QDialog*>(box)->accept();
    });
    QVERIFY(prompts.execute(dialog));
    QCOMPARE(shown, filter);
    QCOMPARE(dialog.pngChosen, png);
}

// It writes a PNG whatever the name: listing the BMP skins beside it would
// offer the skin's own file to be replaced by a PNG the editor cannot open.
void TestQtPrompts::exportSkinAsPngListsPngPicturesAlone()
{
    QtPrompts prompts;
    SkinEditor editor(prompts, file("Templates"));
    editor.newSkin();
    onModal([](QDialog& box) {
        QCOMPARE(box.windowTitle(), QStringLiteral("Export skin as PNG."));
        QCOMPARE(static_cast<QFileDialog&>(box).nameFilters(), QStringList{QStringLiteral("PNG pictures (*.png)")});
    });
    editor.exportSkinAsPng();
}

void TestQtPrompts::plainMessageShowsItsCaptionAndNoIcon()
{
    struct Prompts : QtPrompts {
        using QtPrompts::showMessage;
    } prompts;
    onModal([](QDialog& box) {
        QCOMPARE(box.windowTitle(), QStringLiteral("Orvanta"));
        const auto labels = box.findChildren<QLabel*>();
        // A message box shows its icon in a label of its own, so a second label would mean an
        // icon.
        QCOMPARE(labels.size(), 1); // the text, no icon beside it
        QCOMPARE(labels[0]->text(), QStringLiteral("File corrupted."));
        const auto buttons = box.findChildren<QPushButton*>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->text(), QStringLiteral("OK"));
        // Room for the caption in the title bar beside the window buttons.
        QFont bold = box.font();
        bold.setBold(true);
        // The caption is measured in bold, its widest likely form, and doubled to leave space for
        // the window buttons.
        QVERIFY(box.width() > 2 * QFontMetrics(bold).horizontalAdvance(QStringLiteral("Orvanta")));
        // Enter presses OK, which has the focus.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == buttons[0]; }, 2000));
    });
    prompts.showMessage("File corrupted.");
}

void TestQtPrompts::colourDialogsSayWhatTheyAskFor()
{
    QtPrompts prompts;
    ColorDialog dialog{"Colour to replace", RGB(255, 0, 0)};
    onModal([](QDialog& box) {
        QCOMPARE(box.windowTitle(), QStringLiteral("Colour to replace"));
        // The dialog has to open on the colour passed in.
        QCOMPARE(static_cast<QColorDialog&>(box).currentColor(), QColor(255, 0, 0));
    });
    QVERIFY(!prompts.execute(dialog));
    // Cancelling must leave the caller's colour as it was.
    QCOMPARE(dialog.color, RGB(255, 0, 0));
}

void TestQtPrompts::questionsTakeTheirDefaultOnEnterAndTheirLastAnswerOnEscape_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    const QStringList replace{"Yes", "No"};
    const QStringList restore{"Restore", "Discard", "Later"};
    QTest::newRow("replace, Enter") << replace << 1 << int(Qt::Key_Return) << 1;
    QTest::newRow("replace, Escape") << replace << 1 << int(Qt::Key_Escape) << 1;
    QTest::newRow("restore, Enter") << restore << 0 << int(Qt::Key_Return) << 0;
    QTest::newRow("restore, Escape") << restore << 0 << int(Qt::Key_Escape) << 2;
}

void TestQtPrompts::questionsTakeTheirDefaultOnEnterAndTheirLastAnswerOnEscape()
{
    QFETCH(QStringList, answers);
    QFETCH(int, defaultAnswer);
    QFETCH(int, key);
    QFETCH(int, answer);
    QtPrompts prompts;
    std::vector<std::string> texts;
    for (const QString& text : answers)
        texts.push_back(text.toStdString());
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key(key));
    });
    QCOMPARE(prompts.ask("A question?", texts, defaultAnswer), answer);
}

QTEST_MAIN(TestQtPrompts)
#include "tst_qt_prompts.moc"
