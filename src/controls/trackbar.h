// Trackbar: a slider with three looks. Normal is the style's own slider;
// Special and Flat are drawn over it, pixel by pixel, from the thumb and
// channel rectangles the style reports. Range, position, keyboard and mouse
// handling come from QSlider.
#pragma once

#include "controls/trackbar_look.h"
#include "imaging/bitmap.h"

#include <QSlider>

#include <functional>

class QStyleOptionSlider;

namespace orvanta {

class Prompts;

class Trackbar : public QSlider {
public:
    using TNotifyEvent = std::function<void(Trackbar& sender)>;
    using TMouseEvent =
        std::function<void(Trackbar& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
    using TMouseMoveEvent = std::function<void(Trackbar& sender, Qt::KeyboardModifiers shift, int x, int y)>;

    // Errors of OnChange, OnMouseMove and painting are shown through the
    // prompts' error box; those of OnMouseDown and OnMouseUp are discarded.
    explicit Trackbar(Prompts& prompts, QWidget* parent = nullptr);

    // The base slider's properties.
    int Min() const { return minimum(); }
    void SetMin(int value);
    int Max() const { return maximum(); }
    void SetMax(int value);
    int Position() const { return value(); }
    void SetPosition(int value) { setValue(value); }
    TTrackBarOrientation Orientation() const;
    void SetOrientation(TTrackBarOrientation orientation);
    TTickMark TickMarks() const { return m_tickMarks; }
    void SetTickMarks(TTickMark marks);
    TTickStyle TickStyle() const { return m_tickStyle; }
    void SetTickStyle(TTickStyle style);
    int LineSize() const { return singleStep(); }
    void SetLineSize(int size) { setSingleStep(size); }
    int PageSize() const { return pageStep(); }
    void SetPageSize(int size) { setPageStep(size); }
    int Frequency() const { return m_frequency; }
    void SetFrequency(int frequency);
    int SelStart() const { return m_selStart; }
    void SetSelStart(int position);
    int SelEnd() const { return m_selEnd; }
    void SetSelEnd(int position);
    int ThumbLength() const { return m_thumbLength; }
    void SetThumbLength(int length);
    bool SliderVisible() const { return m_sliderVisible; }
    void SetSliderVisible(bool visible);
    // Raised once for every scroll notification: each key step, each page
    // step of a click on the channel, each move of a dragged thumb, and the
    // end of a drag, a channel click or a key press, even when the position
    // did not change. Position is current when it runs.
    TNotifyEvent OnChange;

    // Own properties.
    bool Enableselrange() const { return m_enableSelRange; }
    void SetEnableselrange(bool enabled);
    bool DrawFocusRect() const { return m_drawFocusRect; }
    void SetDrawFocusRect(bool draw);
    bool Autohint() const { return m_autohint; }
    void SetAutohint(bool hint);
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TColor Color() const { return m_look.Color; }
    void SetColor(TColor color) { setLookColor(m_look.Color, color); }
    TColor thumbcolor() const { return m_look.thumbcolor; }
    void Setthumbcolor(TColor color) { setLookColor(m_look.thumbcolor, color); }
    TColor trackcolor() const { return m_look.trackcolor; }
    void Settrackcolor(TColor color) { setLookColor(m_look.trackcolor, color); }
    TColor color_light() const { return m_look.color_light; }
    void Setcolor_light(TColor color) { setLookColor(m_look.color_light, color); }
    TColor color_shadow() const { return m_look.color_shadow; }
    void Setcolor_shadow(TColor color) { setLookColor(m_look.color_shadow, color); }
    TColor bordercolor() const { return m_look.bordercolor; }
    void Setbordercolor(TColor color) { setLookColor(m_look.bordercolor, color); }
    TrackbarLook Drawstyle() const { return m_look.Drawstyle; }
    void SetDrawstyle(TrackbarLook style);
    // The control keeps its own copy of the picture.
    const TBitmap& Glyph() const { return m_glyph; }
    void SetGlyph(const TBitmap& glyph);

    // Where the style puts the thumb (at the current position, ThumbLength
    // across the channel) and the channel, in client pixels. A vertical
    // slider reports its channel with the two axes swapped.
    TRect thumbRect() const;
    TRect channelRect() const;
    // Everything the drawn looks need for one painting.
    SliderPaintState paintState() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setLookColor(TColor& property, TColor color);
    void styleOption(QStyleOptionSlider& option) const;
    struct Geometry {
        TRect channel; // in client pixels, whatever the orientation
        TRect thumb;
    };
    Geometry geometry() const;
    TRect reported(const TRect& channel) const;
    void change();
    void paintSelection(QPainter& painter, const QStyleOptionSlider& option) const;

    Prompts& m_prompts;
    SliderPaintState m_look; // the colours and the draw style
    TBitmap m_glyph;
    TTickMark m_tickMarks = TTickMark::tmBottomRight;
    TTickStyle m_tickStyle = TTickStyle::tsAuto;
    int m_frequency = 1;
    int m_selStart = 0;
    int m_selEnd = 0;
    int m_thumbLength = 20;
    bool m_sliderVisible = true;
    bool m_enableSelRange = false;
    bool m_drawFocusRect = true;
    bool m_autohint = false;
    int m_due = 0;              // scroll notifications so far: slider actions and ends
    int m_notified = 0;         // of those, the ones OnChange has been raised for
    bool m_trackingEnd = false; // a press or key is under way whose end notifies
};

} // namespace orvanta
