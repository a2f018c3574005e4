/*
 * Three sliders feed one ColorShiftPreview, whose picture the dialog shows. Activation loads that
 * preview from the editor's current skin and selection, and each later slider move goes through
 * applyOffsets, which passes on all three positions and shows the result. The skin itself changes
 * only in storeInSkin, which gives the editor the preview's effect, so Cancel has nothing to undo
 * and simply closes.
 */
#include "dialogs/change_colors_dialog.h"

#include "controls/trackbar.h"
#include "ui/placement.h"
#include "ui/qt_bridge.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orvanta {
namespace {

// QString::arg puts the slider's position in place of %1: a red slider at -40 gives "Red: -40".
constexpr char RedFormat[] = "Red: %1";
constexpr char GreenFormat[] = "Green: %1";
constexpr char BlueFormat[] = "Blue: %1";

// Wide enough for "Green: -255".
constexpr int LabelWidth = 137;

} // namespace

ChangeColorsDialog::ChangeColorsDialog(SkinAccess access)
    : SecondaryWindow(ObjectName, QStringLiteral("Change Colors"), {425, 289}), m_access(std::move(access))
{
    addLabel(this, PreviewLabel, tr("Preview:"), 8, 8);
    // An inner lowered and an outer raised bevel, one pixel each.
    m_picture = addPicture(this, {8, 24, 260, 260}, Bevel::RaisedBox, 2);

    // Until the first activation the labels show their formats as they are.
    m_redLabel = addLabel(this, RedLabel, QStringLiteral("Red: %d"), 280, 24, LabelWidth);
    m_greenLabel = addLabel(this, GreenLabel, QStringLiteral("Green: %d"), 280, 64, LabelWidth);
    m_blueLabel = addLabel(this, BlueLabel, QStringLiteral("Blue: %d"), 280, 104, LabelWidth);

    // The three sliders differ only in object name and top edge. The dialog is their parent and so
    // deletes them.
    auto slider = [this](const char* name, int top) {
        auto* result = new Trackbar(m_access.prompts, this);
        result->setObjectName(QString::fromLatin1(name));
        result->setGeometry(272, top, 150, 25);
        result->SetMin(-255);
        result->SetMax(255);
        result->SetTickStyle(TTickStyle::tsNone);
        return result;
    };
    m_redSlider = slider(RedSlider, 40);
    m_greenSlider = slider(GreenSlider, 80);
    m_blueSlider = slider(BlueSlider, 120);
    // The handlers are attached only once all three sliders exist, because applyOffsets reads
    // every position whichever slider moved.
    m_redSlider->OnChange = [this](Trackbar& s) { applyOffsets(s, m_redLabel, RedFormat); };
    m_greenSlider->OnChange = [this](Trackbar& s) { applyOffsets(s, m_greenLabel, GreenFormat); };
    m_blueSlider->OnChange = [this](Trackbar& s) { applyOffsets(s, m_blueLabel, BlueFormat); };

    auto* ok = addButton(this, OkButton, tr("OK"), {280, 224, 137, 25});
    auto* cancel = addButton(this, CancelButton, tr("Cancel"), {280, 256, 137, 25});
    onPress(ok, m_access.prompts, [this] { storeInSkin(); });
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);

    setTabOrder(m_redSlider, m_greenSlider);
    setTabOrder(m_greenSlider, m_blueSlider);
    setTabOrder(m_blueSlider, ok);
    setTabOrder(ok, cancel);
}

void ChangeColorsDialog::activated()
{
    m_preview.activate(m_access.editor.skin(), m_access.editor.selection(), m_redSlider->Position(),
                       m_greenSlider->Position(), m_blueSlider->Position());
    showPreview();
    // All three labels are written here, since applyOffsets updates only the one whose slider
    // moved and at the first activation none may have moved yet.
    m_redLabel->setText(QString::fromLatin1(RedFormat).arg(m_redSlider->Position()));
    m_greenLabel->setText(QString::fromLatin1(GreenFormat).arg(m_greenSlider->Position()));
    m_blueLabel->setText(QString::fromLatin1(BlueFormat).arg(m_blueSlider->Position()));
}

void ChangeColorsDialog::applyOffsets(Trackbar& changed, QLabel* changedLabel, const char* format)
{
    // The preview takes the full set of offsets: with red at 20 and green at -10, moving blue to 5
    // passes 20, -10 and 5.
    m_preview.change(m_redSlider->Position(), m_greenSlider->Position(), m_blueSlider->Position());
    showPreview();
    changedLabel->setText(QString::fromLatin1(format).arg(changed.Position()));
}

void ChangeColorsDialog::showPreview()
{
    showPicture(m_picture, m_preview.picture());
}

void ChangeColorsDialog::storeInSkin()
{
    // The effect must reach the editor before showSkin, or the skin shown would be the one without
    // it.
    m_access.editor.applyEffect("Change Colors", m_preview.effect());
    m_access.showSkin();
    close();
}

void ChangeColorsDialog::placeAtFirstShowing()
{
    // Centred the first time; later showings keep the place it was left at.
    centerOnScreen(this);
}

void ChangeColorsDialog::keyPressEvent(QKeyEvent* event)
{
    // Neither button is the cancel button: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        // An accepted key event ends here: neither the base class nor a parent widget gets to act
        // on it.
        event->accept();
        return;
    }
    SecondaryWindow::keyPressEvent(event);
}

} // namespace orvanta
