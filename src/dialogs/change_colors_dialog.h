// TForm2, "Change Colors": shifts the skin's red, green and blue channels
// with three sliders over a live preview. Modeless; closing only hides it,
// and the slider positions last for the whole run.
#pragma once

#include "imaging/bitmap.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace orvanta {

class Program;
class TTrackbar_32;

class TForm2 : public QDialog {
public:
    explicit TForm2(Program& program);

    // Runs each time the dialog becomes active in place of another of the
    // program's windows: the preview starts again from the skin.
    void FormActivate();
    const TBitmap& preview() const { return m_preview; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyOffsets(TTrackbar_32& changed, QLabel* label, const char* format);
    void showPreview();
    void Button1Click();

    Program& m_program;
    // The skin as it was at the last activation; the preview is always this
    // picture shifted by the three current positions.
    TBitmap m_base;
    TBitmap m_preview;
    bool m_placed = false;

    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TTrackbar_32* redt;
    TTrackbar_32* greent;
    TTrackbar_32* bluet;
};

} // namespace orvanta
