// "Hue/Saturation": turns the hue and changes the saturation and lightness
// of the skin, or of its selected regions, shown live on the main window's
// picture. Modal: nothing else changes the skin while it is open, and the
// skin itself changes only on OK, as one step.
#pragma once

#include "dialogs/skin_access.h"
#include "imaging/filters.h"
#include "ui/dialog_builder.h"

#include <QRect>

#include <functional>

class QCheckBox;
class QSpinBox;

namespace orvanta {

class Trackbar;

class HueSaturationDialog : public SecondaryWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "HueSaturationForm";
    static constexpr const char* HueLabel = "HueLabel";
    static constexpr const char* SaturationLabel = "SaturationLabel";
    static constexpr const char* LightnessLabel = "LightnessLabel";
    static constexpr const char* HueSlider = "HueSlider";
    static constexpr const char* HueValue = "HueValue";
    static constexpr const char* SaturationSlider = "SaturationSlider";
    static constexpr const char* SaturationValue = "SaturationValue";
    static constexpr const char* LightnessSlider = "LightnessSlider";
    static constexpr const char* LightnessValue = "LightnessValue";
    static constexpr const char* ColorizeBox = "ColorizeBox";
    static constexpr const char* OkButton = "OkButton";
    static constexpr const char* CancelButton = "CancelButton";
    static constexpr const char* ResetButton = "ResetButton";

    // Opens beside the screen area that keepClear gives (where the picture
    // shows the change), so the preview stays in sight.
    HueSaturationDialog(SkinAccess access, std::function<QRect()> keepClear);

    // Opens with every value at 0 on the skin and the selection as they are.
    void start();
    HslChange change() const;

protected:
    // Cancel, Escape and the title bar close: the main window shows the
    // skin again.
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        Trackbar* slider;
        QSpinBox* value;
    };
    // A caption, a slider and its value's box, from -limit to limit.
    void addRow(Row& row, const char* const (&names)[3], const QString& caption, int top, int limit);
    // A value changed, by its slider or its box: both show it, and so does
    // the main window's picture.
    void setValue(Row& changed, int value);
    void showPreview();
    void reset();
    void store();

    SkinAccess m_access;
    std::function<QRect()> m_keepClear;
    Row m_hue;
    Row m_saturation;
    Row m_lightness;
    QCheckBox* m_colorize;
    TBitmap m_skin; // as it was at the start
    RegionSelection m_selection;
    HslChange m_shown; // what the main window shows
};

} // namespace orvanta
