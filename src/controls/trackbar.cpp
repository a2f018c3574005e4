#include "controls/trackbar.h"

#include "controls/gdi_canvas.h"
#include "controls/slider_painting.h"
#include "skin/prompts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>
#include <exception>

namespace orvanta {
namespace {

// Automatic ticks are given only while the range is at most this wide.
constexpr int MaxAutoTickRange = 10000;
// The channel is a thin groove through the middle of the control.
constexpr int ChannelThickness = 4;

} // namespace

Trackbar::Trackbar(Prompts& prompts, QWidget* parent) : QSlider(Qt::Horizontal, parent), m_prompts(prompts)
{
    setRange(0, 10);
    setSingleStep(1);
    setPageStep(2);
    setFocusPolicy(Qt::StrongFocus);
    // OnMouseMove hears every pointer move over the control, with or
    // without a button held.
    setMouseTracking(true);
    resize(150, 45);
    SetTickStyle(TTickStyle::tsAuto);
    connect(this, &QAbstractSlider::actionTriggered, this, [this] { ++m_due; });
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int position) {
        if (!m_autohint)
            return;
        const TRect thumb = thumbRect();
        QToolTip::showText(mapToGlobal(QPoint((thumb.Left + thumb.Right) / 2, thumb.Top)), QString::number(position),
                           this);
    });
    connect(this, &QAbstractSlider::sliderReleased, this, [] { QToolTip::hideText(); });
}

// Automatic ticks depend on the width of the range.
void Trackbar::SetMin(int value)
{
    setMinimum(value);
    SetTickStyle(m_tickStyle);
}

void Trackbar::SetMax(int value)
{
    setMaximum(value);
    SetTickStyle(m_tickStyle);
}

TTrackBarOrientation Trackbar::Orientation() const
{
    return orientation() == Qt::Horizontal ? TTrackBarOrientation::trHorizontal : TTrackBarOrientation::trVertical;
}

void Trackbar::SetOrientation(TTrackBarOrientation orientation)
{
    const bool vertical = orientation == TTrackBarOrientation::trVertical;
    setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    // A vertical slider has its minimum at the top, so a wheel notch away
    // from the user goes toward the minimum: the thumb follows the wheel.
    setInvertedAppearance(vertical);
    setInvertedControls(vertical);
}

void Trackbar::SetTickMarks(TTickMark marks)
{
    m_tickMarks = marks;
    SetTickStyle(m_tickStyle);
}

void Trackbar::SetTickStyle(TTickStyle style)
{
    m_tickStyle = style;
    const bool autoTicks = style == TTickStyle::tsAuto && maximum() - minimum() <= MaxAutoTickRange;
    if (style == TTickStyle::tsNone || (style == TTickStyle::tsAuto && !autoTicks)) {
        setTickPosition(QSlider::NoTicks);
        return;
    }
    switch (m_tickMarks) {
    case TTickMark::tmBottomRight: setTickPosition(QSlider::TicksBelow); break;
    case TTickMark::tmTopLeft: setTickPosition(QSlider::TicksAbove); break;
    case TTickMark::tmBoth: setTickPosition(QSlider::TicksBothSides); break;
    }
    // Manual ticks: the two ends only.
    setTickInterval(autoTicks ? m_frequency : std::max(1, maximum() - minimum()));
}

void Trackbar::SetFrequency(int frequency)
{
    m_frequency = frequency;
    SetTickStyle(m_tickStyle);
}

void Trackbar::SetSelStart(int position)
{
    m_selStart = position;
    update();
}

void Trackbar::SetSelEnd(int position)
{
    m_selEnd = position;
    update();
}

void Trackbar::SetThumbLength(int length)
{
    m_thumbLength = length;
    update();
}

void Trackbar::SetSliderVisible(bool visible)
{
    m_sliderVisible = visible;
    update();
}

void Trackbar::SetEnableselrange(bool enabled)
{
    m_enableSelRange = enabled;
    update();
}

void Trackbar::SetDrawFocusRect(bool draw)
{
    m_drawFocusRect = draw;
    update();
}

void Trackbar::SetAutohint(bool hint)
{
    m_autohint = hint;
}

void Trackbar::SetDrawstyle(TrackbarLook style)
{
    m_look.Drawstyle = style;
    update();
}

void Trackbar::SetGlyph(const TBitmap& glyph)
{
    m_glyph = glyph;
    update();
}

void Trackbar::setLookColor(TColor& property, TColor color)
{
    property = color;
    // The Normal look draws none of the colours.
    if (m_look.Drawstyle != TrackbarLook::Normal)
        update();
}

void Trackbar::styleOption(QStyleOptionSlider& option) const
{
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderGroove;
    if (m_sliderVisible)
        option.subControls |= QStyle::SC_SliderHandle;
    if (tickPosition() != QSlider::NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
}

Trackbar::Geometry Trackbar::geometry() const
{
    QStyleOptionSlider option;
    styleOption(option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Along the slider the channel runs between the thumb centre's two end
    // places; across it, a thin groove through the groove's middle. The style
    // places the thumb along the channel; ThumbLength is its fixed size
    // across it, centred on the channel.
    if (orientation() == Qt::Horizontal) {
        const int mid = groove.top() + groove.height() / 2;
        const int top = mid - m_thumbLength / 2;
        return {{groove.left() + handle.width() / 2, mid - ChannelThickness / 2,
                 groove.left() + groove.width() - handle.width() / 2, mid + ChannelThickness / 2},
                {handle.left(), top, handle.left() + handle.width(), top + m_thumbLength}};
    }
    const int mid = groove.left() + groove.width() / 2;
    const int left = mid - m_thumbLength / 2;
    return {{mid - ChannelThickness / 2, groove.top() + handle.height() / 2, mid + ChannelThickness / 2,
             groove.top() + groove.height() - handle.height() / 2},
            {left, handle.top(), left + m_thumbLength, handle.top() + handle.height()}};
}

TRect Trackbar::reported(const TRect& channel) const
{
    if (orientation() == Qt::Horizontal)
        return channel;
    // A vertical slider reports its channel as if it lay horizontally: along
    // the slider first, then across it. The vertical channel boxes of the
    // drawn looks are built from the numbers in that order.
    return {channel.Top, channel.Left, channel.Bottom, channel.Right};
}

TRect Trackbar::channelRect() const
{
    return reported(geometry().channel);
}

TRect Trackbar::thumbRect() const
{
    return geometry().thumb;
}

SliderPaintState Trackbar::paintState() const
{
    SliderPaintState state = m_look;
    state.Orientation = Orientation();
    state.TickMarks = m_tickMarks;
    state.DrawFocusRect = m_drawFocusRect;
    state.focused = hasFocus();
    state.ClientWidth = width();
    state.ClientHeight = height();
    const Geometry places = geometry();
    state.thumb = places.thumb;
    state.channel = reported(places.channel);
    state.Glyph = &m_glyph;
    return state;
}

void Trackbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    styleOption(option);
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
    if (m_look.Drawstyle == TrackbarLook::Normal) {
        if (m_enableSelRange)
            paintSelection(painter, option);
        return;
    }
    try {
        GdiCanvas canvas(painter, palette());
        PaintSlider(canvas, paintState());
    } catch (const std::exception& e) {
        // No modal box inside a paint: show it once control is back in the
        // event loop.
        QMetaObject::invokeMethod(
            this, [this, text = errorBoxText(e.what())] { m_prompts.showError(text); }, Qt::QueuedConnection);
    }
}

void Trackbar::paintSelection(QPainter& painter, const QStyleOptionSlider& option) const
{
    const TRect channel = geometry().channel;
    const bool horizontal = orientation() == Qt::Horizontal;
    const int span = horizontal ? channel.Right - channel.Left : channel.Bottom - channel.Top;
    auto offset = [&](int position) {
        return QStyle::sliderPositionFromValue(minimum(), maximum(), position, span, option.upsideDown);
    };
    const int from = std::min(offset(m_selStart), offset(m_selEnd));
    const int to = std::max(offset(m_selStart), offset(m_selEnd));
    const QRect range = horizontal ? QRect(channel.Left + from, channel.Top, to - from + 1, ChannelThickness)
                                   : QRect(channel.Left, channel.Top + from, ChannelThickness, to - from + 1);
    painter.fillRect(range, palette().color(QPalette::Highlight));
}

void Trackbar::change()
{
    if (OnChange)
        runGuarded(m_prompts, [this] { OnChange(*this); });
}

bool Trackbar::event(QEvent* event)
{
    const int before = m_due;
    const bool handled = QSlider::event(event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double click
        // The end of a key press, a drag or a channel click notifies too.
        if (m_due != before || isSliderDown())
            m_trackingEnd = true;
        break;
    case QEvent::KeyRelease:
        if (m_trackingEnd && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            m_trackingEnd = false;
            ++m_due;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_trackingEnd) {
            m_trackingEnd = false;
            ++m_due;
        }
        break;
    default: break;
    }
    // Counted against what was notified: a handler that runs a nested event
    // loop (a message box) lets later notifications be handled and raised
    // inside it, and they must not be raised again here.
    while (m_notified < m_due) {
        ++m_notified;
        change();
    }
    return handled;
}

void Trackbar::keyPressEvent(QKeyEvent* event)
{
    // The same keys in either orientation: Left, Up and Page Up toward Min,
    // Right, Down and Page Down toward Max.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    default: QSlider::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
}

void Trackbar::mousePressEvent(QMouseEvent* event)
{
    // The drawn thumb is ThumbLength across, more than the style's handle:
    // a press on any of its pixels takes the handle, moved across onto the
    // handle's middle (a drag follows the pointer along the slider only).
    const TRect thumb = thumbRect();
    const QPoint at = event->position().toPoint();
    if (m_look.Drawstyle != TrackbarLook::Normal && m_sliderVisible && at.x() >= thumb.Left && at.x() < thumb.Right &&
        at.y() >= thumb.Top && at.y() < thumb.Bottom) {
        QStyleOptionSlider option;
        styleOption(option);
        const QPoint middle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this).center();
        const QPoint onHandle =
            orientation() == Qt::Horizontal ? QPoint(at.x(), middle.y()) : QPoint(middle.x(), at.y());
        QMouseEvent press(event->type(), onHandle, mapToGlobal(onHandle), event->button(), event->buttons(),
                          event->modifiers(), event->pointingDevice());
        QSlider::mousePressEvent(&press);
        event->setAccepted(press.isAccepted());
    } else {
        QSlider::mousePressEvent(event);
    }
    if (!OnMouseDown)
        return;
    try {
        OnMouseDown(*this, event->button(), event->modifiers(), event->position().toPoint().x(),
                    event->position().toPoint().y());
    } catch (...) {
        // A press handler's error is discarded; the press itself has worked.
    }
}

void Trackbar::mouseMoveEvent(QMouseEvent* event)
{
    QSlider::mouseMoveEvent(event);
    if (OnMouseMove)
        runGuarded(m_prompts, [&] {
            OnMouseMove(*this, event->modifiers(), event->position().toPoint().x(), event->position().toPoint().y());
        });
}

void Trackbar::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (!OnMouseUp)
        return;
    try {
        OnMouseUp(*this, event->button(), event->modifiers(), event->position().toPoint().x(),
                  event->position().toPoint().y());
    } catch (...) {
        // Discarded like a press handler's.
    }
}

} // namespace orvanta
