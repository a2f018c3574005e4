// The skin as the main window shows it: at 1x to 8x, each skin pixel a
// square of device pixels (nearest neighbour, crisp at any device pixel
// ratio), drawn from a scaled picture made once per skin or zoom; with the
// region outlines, the region under the pointer and the pixel grid over it
// when asked, and the selected regions. It reports the skin pixel under the pointer, the presses, drags
// and releases of a painting tool, a Ctrl+wheel and files dropped on it, and
// outlines the brush's footprint under the pointer.
#pragma once

#include "skin/selection.h"

#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

class SkinView : public QLabel {
public:
    static constexpr int MinZoom = 1;
    static constexpr int MaxZoom = 8;
    // The grid is drawn from this zoom on; below it would hide the skin.
    static constexpr int GridZoom = 4;

    explicit SkinView(QWidget* parent = nullptr);

    // The picture at 1x; QLabel::pixmap() gives it back as it is.
    void setSkin(const QImage& skin);
    int zoom() const { return m_zoom; }
    void setZoom(int zoom);
    void setOutlines(bool on);
    void setGrid(bool on);
    // The scaled picture the view draws, an image so that a stroke's moves
    // write their pixels straight into it; a new one only for a new skin,
    // zoom or device pixel ratio.
    const QImage& scaled() const { return m_scaled; }
    // Shows new pixels of the skin, the patch's, with its top-left pixel at
    // `at`, without making the whole scaled picture again: for a stroke's
    // moves. QLabel::pixmap() keeps the picture setSkin gave.
    void updatePixels(const QImage& patch, QPoint at);
    // The square a brush of this size covers, outlined at the pixel under the
    // pointer; 0 outlines nothing.
    void setBrushSize(int size);
    int brushSize() const { return m_brushSize; }
    // Whether the right button paints (a painting tool is chosen) rather than
    // opening the picture's menu.
    void setRightButtonPaints(bool paints) { m_rightButtonPaints = paints; }
    // The skin pixel under the pointer, while it is over the picture.
    std::optional<QPoint> pointer() const { return m_pointer; }
    // The picture changed its zoom, or it moved with its window or beside
    // the tool box, under a pointer that stands still over it: the pointer
    // is over the pixel now there. (A scroll, which moves the picture in its
    // parent, is followed without a call.)
    void followPointer();
    // The selected regions are outlined and the rest of the skin dimmed, on
    // screen only.
    void setSelection(const RegionSelection& selection);
    const RegionSelection& selection() const { return m_selection; }

    // The skin pixel under the pointer, or nothing when it has left.
    std::function<void(std::optional<QPoint>)> onPointer;
    // Ctrl+wheel: +1 a notch away from the user, -1 toward.
    std::function<void(int)> onZoomStep;
    // Local files dropped on the skin pixel given, once the drop is over.
    std::function<void(const std::vector<std::string>&, QPoint)> onDrop;
    // A button pressed on the skin pixel, with the keys held; the moves while
    // it is held (the pixel may lie outside the skin); its release.
    std::function<void(QPoint, Qt::MouseButton, Qt::KeyboardModifiers)> onPress;
    std::function<void(QPoint)> onDrag;
    std::function<void()> onRelease;
    // Whether a press reported by onPress is held, its release still to come.
    bool pressed() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The picture's menu (customContextMenuRequested) comes from the
    // keyboard always, from the right button only while it does not paint.
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The skin pixel shown at the view position, on the scaled picture's
    // own grid of device pixels.
    QPoint skinPixel(QPointF at) const;
    // The skin pixel at the position, or none off the picture.
    std::optional<QPoint> pixelUnder(QPointF at) const;
    // The pointer is over the skin pixel, or has left the picture: the
    // readout and the highlight follow.
    void pointTo(std::optional<QPoint> pixel);
    // The view rectangle that covers the outlines of the regions holding the
    // skin pixel, with room for the highlight's width.
    QRect highlightArea(std::optional<QPoint> pixel) const;
    // The view rectangle of the brush's outline at the pixel.
    QRect footprintArea(std::optional<QPoint> pixel) const;
    void rescale();
    // A question that comes up while the button is held takes its release,
    // so the picture may never see it: once no button but the event's own
    // is held, the press is over, and ends as a release would end it.
    void endUnseenRelease(const QMouseEvent* event);
    // Whether a skin pixel is a whole number of device pixels of the scaled
    // picture, where updatePixels draws exactly what rescale would.
    bool wholeDevicePixels() const;
    // updatePixels where a skin pixel is not whole device pixels: the patch
    // scaled and drawn, its whole rectangle painted again.
    void drawPatch(const QImage& patch, QPoint at);

    QImage m_skin;
    QImage m_scaled;
    // The skin column (or row) that each device column (or row) of the
    // scaled picture shows.
    std::vector<int> m_sources;
    int m_zoom = 1;
    bool m_outlines = false;
    bool m_grid = false;
    std::optional<QPoint> m_pointer;
    int m_brushSize = 0;
    bool m_rightButtonPaints = false;
    bool m_pressed = false;
    RegionSelection m_selection;
};

} // namespace orvanta
