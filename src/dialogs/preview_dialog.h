// TForm4, the "Preview": the workshop picture with the overlay drawn in at
// each press on the Workshop's picture; OK hands it to the Workshop.
#pragma once

#include "app/form_widgets.h"
#include "skin/workshop.h"

class QLabel;

namespace orvanta {

class Program;

class TForm4 : public FormDialog {
public:
    explicit TForm4(Program& program);

    const OverlayPreview& preview() const { return m_preview; }
    void FormActivate();
    // The workshop picture changed: an open Preview drops its pending
    // picture and shows the overlay on the new one, so what it shows is what
    // OK hands back.
    void workshopChanged();

private:
    void Button2Click();
    void showPreview();

    Program& m_program;
    OverlayPreview m_preview;
    QLabel* Image1;
};

} // namespace orvanta
