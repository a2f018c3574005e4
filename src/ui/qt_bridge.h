// The one place where pixels cross between the core's TBitmap and Qt.
#pragma once

#include "imaging/bitmap.h"

#include <QImage>

namespace orvanta {

// An opaque RGB32 image of the bitmap's colours; a 0 x 0 bitmap gives a null
// image.
QImage toQImage(const TBitmap& bitmap);

} // namespace orvanta
