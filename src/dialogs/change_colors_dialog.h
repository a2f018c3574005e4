// "Change Colors": shifts the skin's red, green and blue channels with three
// sliders over a live preview. Modeless; closing only hides it, and the
// slider positions last for the whole run.
#pragma once

#include "dialogs/skin_access.h"
#include "skin/change_colors.h"
#include "ui/dialog_builder.h"

class QLabel;

namespace orvanta {

class Trackbar;

class ChangeColorsDialog : public SecondaryWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form2";
    static constexpr const char* PreviewLabel = "Label1";
    static constexpr const char* RedLabel = "Label2";
    static constexpr const char* GreenLabel = "Label3";
    static constexpr const char* BlueLabel = "Label4";
    static constexpr const char* RedSlider = "redt";
    static constexpr const char* GreenSlider = "greent";
    static constexpr const char* BlueSlider = "bluet";
    static constexpr const char* OkButton = "Button1";
    static constexpr const char* CancelButton = "Button2";

    explicit ChangeColorsDialog(SkinAccess access);

    // Runs each time the dialog becomes active in place of another of the
    // program's windows: the preview starts again from the skin, shifted by
    // the positions the sliders keep.
    void activated();
    const TBitmap& preview() const { return m_preview.picture(); }

protected:
    void placeAtFirstShowing() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyOffsets(Trackbar& changed, QLabel* label, const char* format);
    void showPreview();
    void storeInSkin();

    SkinAccess m_access;
    ColorShiftPreview m_preview;

    QLabel* m_picture;
    QLabel* m_redLabel;
    QLabel* m_greenLabel;
    QLabel* m_blueLabel;
    Trackbar* m_redSlider;
    Trackbar* m_greenSlider;
    Trackbar* m_blueSlider;
};

} // namespace orvanta
