#include "ui/qt_bridge.h"

#include <QLabel>
#include <QPixmap>

#include <vector>

namespace orvanta {

QImage toQImage(const TBitmap& bitmap)
{
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    std::vector<TColor> row(static_cast<std::size_t>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        bitmap.readRow(y, 0, bitmap.Width(), row.data());
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x)
            out[x] = qRgb(GetRValue(row[x]), GetGValue(row[x]), GetBValue(row[x]));
    }
    return image;
}

void showPicture(QLabel* label, const TBitmap& bitmap)
{
    label->setPixmap(QPixmap::fromImage(toQImage(bitmap)));
}

} // namespace orvanta
