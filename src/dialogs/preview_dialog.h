// TForm4, the "Preview": the workshop picture with the overlay drawn in at
// each press on the Workshop's picture; OK hands it to the Workshop.
#pragma once

#include "skin/workshop.h"

#include <QDialog>

class QLabel;

namespace orvanta {

class Program;

class TForm4 : public QDialog {
public:
    explicit TForm4(Program& program);

    const OverlayPreview& preview() const { return m_preview; }
    void FormActivate();

private:
    void Button2Click();

    Program& m_program;
    OverlayPreview m_preview;
    QLabel* Image1;
};

} // namespace orvanta
