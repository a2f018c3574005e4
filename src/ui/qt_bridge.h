// The one place where pixels cross between the core's TBitmap and Qt.
#pragma once

#include "imaging/bitmap.h"

#include <QImage>

class QLabel;

namespace orvanta {

// An opaque RGB32 image of the bitmap's colours; a 0 x 0 bitmap gives a null
// image.
QImage toQImage(const TBitmap& bitmap);
// Shows the bitmap as the label's picture.
void showPicture(QLabel* label, const TBitmap& bitmap);

} // namespace orvanta
