/*
 * Builds a dialog with a colour list, a pixel format list and an alpha field, laid out in two
 * group boxes. The colour list joins fixed colours to ones read from the parent's palette, each
 * entry carrying its colour as data beside a small swatch. OK runs storeOptions, which shows a
 * message through the Prompts object, and then closes; Cancel only closes.
 */
#include "dialogs/options_dialog.h"

#include "skin/prompts.h"
#include "ui/placement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include <utility>

namespace orvanta {
namespace {

// Makes a list icon filled with the colour and outlined by the painter's default black pen, so
// that white and other pale colours stand out from the list.
QIcon swatch(const QColor& color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(color);
    // A one-pixel pen draws one pixel beyond the given size, so 15 by 11 reaches the last column
    // and row of the 16 by 12 pixmap. The painter is a temporary and ends with this statement,
    // before the pixmap is returned.
    QPainter(&pixmap).drawRect(0, 0, 15, 11);
    return pixmap;
}

// The standard colours, the extended ones and the desktop's own.
QComboBox* colorBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(OptionsDialog::BlankColorBox));
    const std::pair<const char*, QColor> fixed[] = {
        {"Black", QColor(0, 0, 0)},
        {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},
        {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},
        {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},
        {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},
        {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)},
        {"Money Green", QColor(192, 220, 192)},
        {"Sky Blue", QColor(166, 202, 240)},
        {"Cream", QColor(255, 251, 240)},
        {"Medium Gray", QColor(160, 160, 164)},
    };
    // The colour is stored as the item's data, so it can be read back without going by the name.
    // These entries take indexes 0 to 19, and the palette's follow from 20, Button Face.
    for (const auto& [name, color] : fixed)
        box->addItem(swatch(color), QString::fromLatin1(name), color);
    // "Window" stands for Base, the background of text fields, rather than for QPalette::Window.
    const std::pair<const char*, QPalette::ColorRole> system[] = {
        {"Button Face", QPalette::Button},
        {"Button Shadow", QPalette::Dark},
        {"Button Highlight", QPalette::Light},
        {"Button Text", QPalette::ButtonText},
        {"Window", QPalette::Base},
        {"Window Text", QPalette::Text},
        {"Highlight", QPalette::Highlight},
        {"Highlight Text", QPalette::HighlightedText},
        {"Info Background", QPalette::ToolTipBase},
        {"Info Text", QPalette::ToolTipText},
    };
    for (const auto& [name, role] : system) {
        // The palette is read once, while the list is built; a later change of the desktop's
        // colours does not reach these entries.
        const QColor color = parent->palette().color(role);
        box->addItem(swatch(color), QString::fromLatin1(name), color);
    }
    box->setCurrentIndex(0);
    return box;
}

} // namespace

// Both references are kept, not copied, so the prompts and the window must outlive the dialog's
// use of them.
OptionsDialog::OptionsDialog(Prompts& prompts, const QWidget& over)
    : SecondaryWindow(ObjectName, QStringLiteral("Options"), {354, 259}), m_prompts(prompts), m_over(over)
{
    auto* blank = new QGroupBox(tr("Blank Skin"), this);
    blank->setObjectName(QString::fromLatin1(BlankSkinGroup));
    blank->setGeometry(8, 8, 209, 121);
    addLabel(blank, BlankColorLabel, tr("Blank Skin Color:"), 8, 24);
    QComboBox* color = colorBox(blank);
    color->setGeometry(8, 40, 145, 22);
    addLabel(blank, PixelFormatLabel, tr("Blank Skin Pixel Format:"), 8, 72);
    auto* format = new QComboBox(blank);
    format->setObjectName(QString::fromLatin1(PixelFormatBox));
    format->addItems({"Device", "1 Bit", "4 Bit", "8 Bit", "15 Bit", "16 Bit", "24 Bit", "32 Bit"});
    // QComboBox selects the first item added to an empty list; -1 undoes that, and the box stays
    // blank until a format is picked.
    format->setCurrentIndex(-1);
    format->setGeometry(8, 88, 145, 22);

    auto* misc = new QGroupBox(tr("Miscellaneous"), this);
    misc->setObjectName(QString::fromLatin1(MiscellaneousGroup));
    misc->setGeometry(8, 136, 209, 113);
    // The label reads in full, with the margin on its right that it has on
    // its left.
    const QString alphaText = tr("Alpha blend value for Workshop image.");
    // The room left is 209 - 16 = 193 pixels.
    fitFont(addLabel(misc, AlphaLabel, alphaText, 8, 24), {alphaText}, misc->width() - 2 * 8);
    auto* alpha = new QLineEdit(QStringLiteral("100"), misc);
    alpha->setObjectName(QString::fromLatin1(AlphaEdit));
    alpha->setGeometry(8, 40, 145, 21);

    auto* cancel = addButton(this, CancelButton, tr("Cancel"), {232, 8, 113, 25});
    auto* ok = addButton(this, OkButton, tr("OK"), {232, 224, 113, 25});
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(ok, &QPushButton::clicked, this, [this] {
        storeOptions();
        close();
    });
}

void OptionsDialog::storeOptions()
{
    m_prompts.message("Under construction.");
}

// The window's frame is read at this moment, not in the constructor, so a main window moved in
// between is still matched.
void OptionsDialog::placeAtFirstShowing()
{
    // Centred over the main window the first time; later it stays put.
    centerOn(this, m_over.frameGeometry());
}

} // namespace orvanta
