#include "dialogs/workshop_window.h"

#include "dialogs/preview_dialog.h"
#include "ui/color_list_model.h"
#include "ui/file_drop.h"
#include "ui/placement.h"
#include "ui/pointer.h"
#include "ui/qt_bridge.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>

#include <functional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

// The picture reports every pointer move (also while a button is held and
// the pointer has left it), every press, in picture pixels, and the files
// dropped on it.
class PictureView : public QLabel {
public:
    explicit PictureView(QWidget* parent) : QLabel(parent) { setAcceptDrops(true); }
    std::function<void(int, int)> onMove;
    std::function<void(int, int)> onPress;
    std::function<void(const std::vector<std::string>&)> onDrop;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = shownPixel(this, pointerIn(this, event));
        onMove(at.x(), at.y());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = shownPixel(this, pointerIn(this, event));
        onPress(at.x(), at.y());
    }
    void dragEnterEvent(QDragEnterEvent* event) override { acceptFileCopy(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFileCopy(event); }
    void dropEvent(QDropEvent* event) override
    {
        if (!acceptFileCopy(event))
            return;
        // Opened once the drop is over: an error box shown inside it would
        // hold the drag's source until the box is closed.
        QMetaObject::invokeMethod(
            this, [this, files = localFiles(event->mimeData())] { onDrop(files); }, Qt::QueuedConnection);
    }
};

QComboBox* comboBox(QWidget* parent, const char* name, const QStringList& items, int top)
{
    auto* result = new QComboBox(parent);
    result->setObjectName(QString::fromLatin1(name));
    result->addItems(items);
    result->setCurrentIndex(-1); // nothing chosen, empty text
    result->setGeometry(272, top, 161, 21);
    return result;
}

} // namespace

WorkshopWindow::WorkshopWindow(SkinAccess access, const RecoveryFile& skinRecovery, int recoveryDelayMs)
    : SecondaryWindow(ObjectName, QStringLiteral("Workshop"), {535, 289}), m_access(std::move(access)),
      m_workshop(m_access.prompts), m_recovery(skinRecovery, RecoveryOf::Workshop)
{
    // As the main window keeps the skin: a few seconds after a change,
    // however long the changes go on.
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(recoveryDelayMs);
    connect(&m_recoveryTimer, &QTimer::timeout, this, [this] {
        if (m_workshop.hasOwnChanges())
            m_recovery.keep(m_workshop.picture(), m_access.prompts);
    });
    // Left to right, which is also the order the keyboard's Tab follows.
    buildPicture();
    buildColorColumn();
    buildInspectorColumn();
    buildHistoryKeys();
    m_preview = std::make_unique<PreviewDialog>(m_access.prompts, *this);
}

void WorkshopWindow::buildPicture()
{
    addLabel(this, PreviewLabel, tr("Preview:"), 8, 8);
    auto* view = addPicture<PictureView>(this, {8, 24, 260, 260}, Bevel::SunkenPanel, 2);
    view->setMouseTracking(true);
    takePointerAtTheEdge(view);
    view->onMove = [this](int x, int y) { pointerMoved(x, y); };
    view->onPress = [this](int x, int y) { picturePressed(x, y); };
    view->onDrop = [this](const std::vector<std::string>& files) {
        runGuarded(m_access.prompts, [&] { m_workshop.dropFiles(files); });
    };
    m_picture = view;
}

void WorkshopWindow::buildColorColumn()
{
    addLabel(this, ColorsLabel, tr("Colors:"), 272, 8);
    m_colorList = new QListView(this);
    m_colorList->setObjectName(QString::fromLatin1(ColorListBox));
    m_colorList->setGeometry(272, 24, 161, 145);
    // One row height for all: a list of every pixel scrolls at once.
    m_colorList->setUniformItemSizes(true);
    m_colorList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colorModel = new ColorListModel(this);
    m_colorList->setModel(m_colorModel);
    m_colorList->setItemDelegate(new SwatchDelegate(m_colorList));
    // An entry activated, by a double-click or by Enter on the current one,
    // makes its colour the one Replace Colors first offers to replace: the
    // keyboard reaches it too.
    connect(m_colorList, &QListView::activated, this, [this](const QModelIndex& index) {
        m_workshop.replaceFromDialog.color = m_colorModel->color(index.row());
    });
    m_notationBox = comboBox(this, NotationBox, {tr("Hex"), tr("Numbers"), tr("HTML"), tr("RGB"), tr("Distinct")}, 176);
    m_hexStyleBox = comboBox(this, HexStyleBox, {tr("Microsoft"), tr("Borland")}, 200);
    onPress(addButton(this, EnumerateButton, tr("Enumerate"), {272, 224, 161, 25}), m_access.prompts,
            [this] { enumerateColors(); });
    onPress(addButton(this, ReplaceColorsButton, tr("Replace Colors"), {272, 256, 161, 25}), m_access.prompts,
            [this] { replaceColors(); });
}

void WorkshopWindow::buildInspectorColumn()
{
    onPress(addButton(this, OpenImageButton, tr("Open Image"), {440, 24, 89, 25}), m_access.prompts,
            [this] { m_workshop.openImage(); });
    addLabel(this, ColorLabel, tr("Color:"), 440, 64);
    m_swatch = new QFrame(this);
    m_swatch->setObjectName(QString::fromLatin1(SwatchPanel));
    m_swatch->setGeometry(440, 80, 89, 25);
    m_swatch->setFrameShape(QFrame::Panel);
    m_swatch->setFrameShadow(QFrame::Sunken);
    m_swatch->setAutoFillBackground(true);
    // Until the pointer first moves over the picture; "0x" has six zeros.
    constexpr int valueWidth = 95;
    m_hexLabel = addLabel(this, HexLabel, QStringLiteral("HeX: 0x000000"), 440, 112, valueWidth);
    m_dollarLabel = addLabel(this, DollarLabel, QStringLiteral("HeX: $00000000"), 440, 128, valueWidth);
    m_numberLabel = addLabel(this, NumberLabel, QStringLiteral("Number: 0"), 440, 144, valueWidth);
    m_rgbLabel = addLabel(this, RgbLabel, QStringLiteral("RGB: 0,0,0"), 440, 160, valueWidth);
    // Each label takes the window's font where its widest value fits the
    // column beside the window's edge, and a smaller one only where not.
    QStringList hexes, dollars;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        hexes << QStringLiteral("HeX: 0x") + QString(8, digit);
        dollars << QStringLiteral("HeX: $") + QString(8, digit);
    }
    fitFont(m_hexLabel, hexes, valueWidth);
    fitFont(m_dollarLabel, dollars, valueWidth);
    fitFont(m_numberLabel, {QStringLiteral("Number: 16777215"), QStringLiteral("Number: -1")}, valueWidth);
    fitFont(m_rgbLabel, {QStringLiteral("RGB: 255,255,255")}, valueWidth);
    // The values can be selected and copied; by the mouse only, so the
    // labels stay out of the window's tab chain.
    for (QLabel* value : {m_hexLabel, m_dollarLabel, m_numberLabel, m_rgbLabel})
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    onPress(addButton(this, OkButton, tr("OK"), {440, 206, 89, 25}), m_access.prompts, [this] { handBack(); });
    onPress(addButton(this, SaveButton, tr("Save"), {440, 232, 89, 25}), m_access.prompts, [this] { save(); });
    connect(addButton(this, CancelButton, tr("Cancel"), {440, 258, 89, 25}), &QPushButton::clicked, this,
            &QWidget::close);
}

void WorkshopWindow::buildHistoryKeys()
{
    // The Workshop's own Undo and Redo, by the standard keys: its window has
    // no room for more buttons.
    const auto step = [this](QKeySequence keys, void (Workshop::*historyStep)()) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, historyStep] {
            (m_workshop.*historyStep)();
            showPicture();
        });
    };
    step(QKeySequence::Undo, &Workshop::undo);
    step(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), &Workshop::redo);
    step(QKeySequence(Qt::CTRL | Qt::Key_Y), &Workshop::redo);
}

WorkshopWindow::~WorkshopWindow() = default;

void WorkshopWindow::activated()
{
    // A fresh copy makes the list and the caption of the old picture wrong.
    if (m_workshop.activate(m_access.editor.skin(), m_access.editor.revision(), m_access.editor.documentId())) {
        m_colorModel->setList({});
        setWindowTitle(tr("Workshop"));
    }
    showPicture();
}

void WorkshopWindow::showPicture()
{
    followForRecovery();
    if (m_shownRevision == m_workshop.revision())
        return;
    m_shownRevision = m_workshop.revision();
    orvanta::showPicture(m_picture, m_workshop.picture());
    // The values are those of the pixel as it is now, also under a pointer
    // that stands still through an Undo or Replace Colors.
    showInspected();
    m_preview->workshopChanged();
}

void WorkshopWindow::pointerMoved(int x, int y)
{
    m_inspected = QPoint(x, y);
    setWindowTitle(QString::fromStdString(inspect(m_workshop.picture(), x, y).caption));
    showInspected();
}

void WorkshopWindow::showInspected()
{
    if (!m_inspected)
        return;
    const InspectorTexts texts = inspect(m_workshop.picture(), m_inspected->x(), m_inspected->y());
    QPalette swatch = m_swatch->palette();
    swatch.setColor(QPalette::Window, QColor(GetRValue(texts.color), GetGValue(texts.color), GetBValue(texts.color)));
    m_swatch->setPalette(swatch);
    m_hexLabel->setText(QString::fromStdString(texts.hex));
    m_numberLabel->setText(QString::fromStdString(texts.number));
    m_rgbLabel->setText(QString::fromStdString(texts.rgb));
    m_dollarLabel->setText(QString::fromStdString(texts.dollar));
}

void WorkshopWindow::picturePressed(int x, int y)
{
    if (m_workshop.press(x, y))
        showWindow(m_preview.get());
}

void WorkshopWindow::handBack()
{
    if (m_workshop.handBack(m_access.editor))
        showHandedBack();
    close();
}

bool WorkshopWindow::mayDiscard()
{
    if (!m_workshop.hasOwnChanges())
        return true;
    const bool may = m_workshop.mayDiscard(m_access.editor);
    if (!m_workshop.hasOwnChanges())
        showHandedBack();
    return may;
}

void WorkshopWindow::keepOwnChangesNow()
{
    m_recoveryTimer.stop();
    if (m_workshop.hasOwnChanges())
        m_recovery.write(m_workshop.picture());
}

void WorkshopWindow::showHandedBack()
{
    m_access.showSkin();
    // Applied, the changes are in the skin's copy before this window's goes:
    // the skin's delay would have left a crash nothing of them.
    m_access.keepSkin();
    followForRecovery();
}

void WorkshopWindow::followForRecovery()
{
    if (!m_workshop.hasOwnChanges()) {
        m_recoveryTimer.stop();
        m_recovery.remove();
    } else if (!m_recoveryTimer.isActive()) {
        m_recoveryTimer.start();
    }
}

void WorkshopWindow::save()
{
    if (!m_workshop.save())
        return;
    // Saved over the skin's own file, the skin is no longer what it holds.
    m_access.editor.forgetFileVersion(m_workshop.saveDialog.fileName);
    m_access.showSkin();
}

void WorkshopWindow::enumerateColors()
{
    if (std::optional<ColorList> list = orvanta::enumerateColors(m_workshop.picture(), m_notationBox->currentIndex(),
                                                                 m_hexStyleBox->currentIndex())) {
        m_colorModel->setList(std::move(*list));
        setWindowTitle(QString::fromStdString(enumerateCaption(static_cast<std::size_t>(m_colorModel->rowCount()))));
    }
}

void WorkshopWindow::replaceColors()
{
    m_workshop.replaceColors();
    showPicture();
}

void WorkshopWindow::placeAtFirstShowing()
{
    centerOnScreen(this);
}

void WorkshopWindow::closeEvent(QCloseEvent* event)
{
    // OK, Cancel, Escape and the title-bar close all end here: hidden, then
    // centred for the next opening, and the overlay forgotten.
    hide();
    centerOnScreen(this);
    m_workshop.close();
    SecondaryWindow::closeEvent(event);
}

} // namespace orvanta
