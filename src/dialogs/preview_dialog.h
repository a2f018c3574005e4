// The "Preview": the workshop picture with the overlay drawn in at each
// press on the Workshop's picture; OK hands it to the Workshop.
#pragma once

#include "skin/workshop.h"
#include "ui/dialog_builder.h"

class QLabel;

namespace orvanta {

class WorkshopWindow;

class PreviewDialog : public SecondaryWindow {
    Q_OBJECT

public:
    PreviewDialog(Prompts& prompts, WorkshopWindow& workshop);

    // What the preview shows, for the tests that compare it with the skin.
    const OverlayPreview& overlayPreview() const { return m_overlayPreview; }
    void activated();
    // The workshop picture changed: an open Preview drops its pending
    // picture and shows the overlay on the new one, so what it shows is what
    // OK hands back.
    void workshopChanged();

private:
    void handBack();
    void showPreview();

    WorkshopWindow& m_workshop;
    OverlayPreview m_overlayPreview;
    QLabel* m_picture;
};

} // namespace orvanta
