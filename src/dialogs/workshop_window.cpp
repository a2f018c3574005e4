#include "dialogs/workshop_window.h"

#include "app/color_list_model.h"
#include "app/main_window.h"
#include "app/placement.h"
#include "app/program.h"
#include "app/qt_bridge.h"
#include "dialogs/preview_dialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>

#include <functional>

namespace orvanta {
namespace {

// The picture reports every pointer move (also while a button is held and
// the pointer has left it) and every press, in picture pixels.
class PictureView : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(int, int)> onMove;
    std::function<void(int, int)> onPress;

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        onMove(at.x(), at.y());
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint at = event->position().toPoint();
        onPress(at.x(), at.y());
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

TForm3::TForm3(Program& program)
    : FormDialog("Form3", QStringLiteral("Workshop"), {535, 289}), m_program(program), m_workshop(program.prompts)
{
    addLabel(this, "Label1", tr("Preview:"), 8, 8);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 24, 260, 260);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setLineWidth(1);
    auto* view = new PictureView(panel);
    view->setObjectName(QStringLiteral("Image1"));
    view->setGeometry(2, 2, 256, 256);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setMouseTracking(true);
    view->onMove = [this](int x, int y) { Image1MouseMove(x, y); };
    view->onPress = [this](int x, int y) { Image1MouseDown(x, y); };
    Image1 = view;

    addLabel(this, "Label2", tr("Colors:"), 272, 8);
    ListBox1 = new QListView(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(272, 24, 161, 145);
    // One row height for all: a list of every pixel scrolls at once.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_colors = new ColorListModel(this);
    ListBox1->setModel(m_colors);
    hon = comboBox(this, "hon", {tr("Hex"), tr("Numbers"), tr("HTML"), tr("RGB")}, 176);
    hm = comboBox(this, "hm", {tr("Microsoft"), tr("Borland")}, 200);
    auto* enumerate = addButton(this, "Button5", tr("Enumerate"), {272, 224, 161, 25});
    auto* replace = addButton(this, "Button6", tr("Replace Colors"), {272, 256, 161, 25});

    auto* open = addButton(this, "Button1", tr("Open Image"), {440, 24, 89, 25});
    addLabel(this, "Label3", tr("Color:"), 440, 64);
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(440, 80, 89, 25);
    Panel2->setFrameShape(QFrame::Panel);
    Panel2->setFrameShadow(QFrame::Sunken);
    Panel2->setAutoFillBackground(true);
    // Until the pointer first moves over the picture; "0x" has six zeros.
    constexpr int valueWidth = 95;
    Label4 = addLabel(this, "Label4", QStringLiteral("HeX: 0x000000"), 440, 112, valueWidth);
    Label7 = addLabel(this, "Label7", QStringLiteral("HeX: $00000000"), 440, 128, valueWidth);
    Label5 = addLabel(this, "Label5", QStringLiteral("Number: 0"), 440, 144, valueWidth);
    Label6 = addLabel(this, "Label6", QStringLiteral("RGB: 0,0,0"), 440, 160, valueWidth);
    // Each label takes the window's font where its widest value fits the
    // column beside the window's edge, and a smaller one only where not.
    QStringList hexes, dollars;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        hexes << QStringLiteral("HeX: 0x") + QString(8, digit);
        dollars << QStringLiteral("HeX: $") + QString(8, digit);
    }
    fitFont(Label4, hexes, valueWidth);
    fitFont(Label7, dollars, valueWidth);
    fitFont(Label5, {QStringLiteral("Number: 16777215"), QStringLiteral("Number: -1")}, valueWidth);
    fitFont(Label6, {QStringLiteral("RGB: 255,255,255")}, valueWidth);
    auto* ok = addButton(this, "Button3", tr("OK"), {440, 206, 89, 25});
    auto* save = addButton(this, "Button4", tr("Save"), {440, 232, 89, 25});
    auto* cancel = addButton(this, "Button2", tr("Cancel"), {440, 258, 89, 25});

    auto guarded = [this](void (TForm3::*handler)()) {
        return [this, handler] { runGuarded(m_program.prompts, [this, handler] { (this->*handler)(); }); };
    };
    connect(open, &QPushButton::clicked, this, guarded(&TForm3::Button1Click));
    connect(ok, &QPushButton::clicked, this, guarded(&TForm3::Button3Click));
    connect(save, &QPushButton::clicked, this, guarded(&TForm3::Button4Click));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(enumerate, &QPushButton::clicked, this, guarded(&TForm3::Button5Click));
    connect(replace, &QPushButton::clicked, this, guarded(&TForm3::Button6Click));
}

void TForm3::FormActivate()
{
    const SkinEditor& editor = m_program.Form1->editor();
    m_workshop.activate(editor.skin(), editor.revision());
    showPicture();
}

void TForm3::showPicture()
{
    if (m_shownRevision == m_workshop.revision())
        return;
    m_shownRevision = m_workshop.revision();
    Image1->setPixmap(QPixmap::fromImage(toQImage(m_workshop.picture())));
    m_program.Form4->workshopChanged();
}

void TForm3::Image1MouseMove(int x, int y)
{
    const InspectorTexts texts = inspect(m_workshop.picture(), x, y);
    setWindowTitle(QString::fromStdString(texts.caption));
    QPalette swatch = Panel2->palette();
    swatch.setColor(QPalette::Window, QColor(GetRValue(texts.color), GetGValue(texts.color), GetBValue(texts.color)));
    Panel2->setPalette(swatch);
    Label4->setText(QString::fromStdString(texts.hex));
    Label5->setText(QString::fromStdString(texts.number));
    Label6->setText(QString::fromStdString(texts.rgb));
    Label7->setText(QString::fromStdString(texts.dollar));
}

void TForm3::Image1MouseDown(int x, int y)
{
    if (m_workshop.press(x, y))
        m_program.show(m_program.Form4.get());
}

void TForm3::Button1Click()
{
    m_workshop.openImage();
}

void TForm3::Button3Click()
{
    SkinEditor& editor = m_program.Form1->editor();
    editor.setSkin(m_workshop.picture());
    m_workshop.handedBack(editor.revision());
    m_program.Form1->refresh();
    close();
}

void TForm3::Button4Click()
{
    m_workshop.save();
}

void TForm3::Button5Click()
{
    if (std::optional<ColorList> list =
            enumerateColors(m_workshop.picture(), hon->currentIndex(), hm->currentIndex())) {
        m_colors->setList(std::move(*list));
        setWindowTitle(QString::fromStdString(enumerateCaption(static_cast<std::size_t>(m_colors->rowCount()))));
    }
}

void TForm3::Button6Click()
{
    m_workshop.replaceColors();
    showPicture();
}

void TForm3::showEvent(QShowEvent* event)
{
    if (!m_placed) {
        centerOnScreen(this);
        m_placed = true;
    }
    FormDialog::showEvent(event);
}

void TForm3::closeEvent(QCloseEvent* event)
{
    // OK, Cancel, Escape and the title-bar close all end here: hidden, then
    // centred for the next opening, and the overlay forgotten.
    hide();
    centerOnScreen(this);
    m_workshop.close();
    FormDialog::closeEvent(event);
}

} // namespace orvanta
