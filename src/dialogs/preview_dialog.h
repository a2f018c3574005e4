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
    // The object names of the window and its buttons: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form4";
    static constexpr const char* CancelButton = "Button1";
    static constexpr const char* OkButton = "Button2";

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
