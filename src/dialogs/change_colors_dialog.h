// TForm2, "Change Colors": shifts the skin's red, green and blue channels
// with three sliders over a live preview. Modeless; closing only hides it,
// and the slider positions last for the whole run.
#pragma once

#include "app/form_widgets.h"
#include "skin/change_colors.h"

class QLabel;
class QPushButton;

namespace orvanta {

class Program;
class TTrackbar_32;

class TForm2 : public FormDialog {
public:
    explicit TForm2(Program& program);

    // Runs each time the dialog becomes active in place of another of the
    // program's windows: the preview starts again from the skin, shifted by
    // the positions the sliders keep.
    void FormActivate();
    const TBitmap& preview() const { return m_preview.picture(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyOffsets(TTrackbar_32& changed, QLabel* label, const char* format);
    void showPreview();
    void Button1Click();

    Program& m_program;
    ColorShiftPreview m_preview;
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
