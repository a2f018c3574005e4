/*
 * Shows the overlay preview made from the workshop window's data and reloads it on each
 * activation. OK hands the result back to that workshop, has the window show it and closes; Cancel
 * closes without handing anything back.
 */
#include "dialogs/preview_dialog.h"

#include "dialogs/workshop_window.h"
#include "ui/qt_bridge.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace orvanta {

PreviewDialog::PreviewDialog(Prompts& prompts, WorkshopWindow& workshop)
    : SecondaryWindow(ObjectName, QStringLiteral("Preview"), {256, 294}), m_workshop(workshop)
{
    m_picture = addPicture(this, {0, 0, 256, 256}, Bevel::SunkenPanel, 0);

    auto* cancel = addButton(this, CancelButton, tr("Cancel"), {8, 264, 75, 25});
    auto* ok = addButton(this, OkButton, tr("OK"), {176, 264, 75, 25});
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    onPress(ok, prompts, [this] { handBack(); });
}

void PreviewDialog::activated()
{
    m_overlayPreview.activate(m_workshop.workshop());
    showPreview();
}

void PreviewDialog::workshopChanged()
{
    // A hidden dialog is skipped, as its next activation loads the workshop anyway, and so is a
    // workshop the preview has already loaded.
    if (isVisible() && !m_overlayPreview.loaded(m_workshop.workshop()))
        activated();
}

void PreviewDialog::showPreview()
{
    showPicture(m_picture, m_overlayPreview.picture());
}

void PreviewDialog::handBack()
{
    m_overlayPreview.ok(m_workshop.workshop());
    m_workshop.showPicture();
    close();
}

} // namespace orvanta
