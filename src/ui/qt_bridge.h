// The one place where pixels cross between the core's TBitmap and Qt.
#pragma once

#include "imaging/bitmap.h"
#include "imaging/png.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>

class QLabel;

namespace orvanta {

// An opaque RGB32 image of the bitmap's colours; a 0 x 0 bitmap gives a null
// image.
QImage toQImage(const TBitmap& bitmap);
// The same of the bitmap's pixels in the rectangle, which lies inside it.
QImage toQImage(const TBitmap& bitmap, QRect area);
// A picture from another program (the clipboard): its colours as Bit24 and,
// where any pixel is not opaque, the opacity of each (straight alpha).
Picture fromQImage(const QImage& image);
// Shows the bitmap as the label's picture, drawn at the label's device
// pixels: above a ratio of 1 each pixel is a block of whole device pixels,
// at a fractional ratio some a device pixel wider or higher than others.
void showPicture(QLabel* label, const TBitmap& bitmap);
// The pixel of the label's picture that showPicture drew at a position in
// the label (as pointerIn gives it); off the picture, a pixel off it.
QPoint shownPixel(const QLabel* label, QPointF at);

} // namespace orvanta
