#include "ui/qt_bridge.h"

#include <QLabel>
#include <QPixmap>

#include <vector>

namespace orvanta {

QImage toQImage(const TBitmap& bitmap)
{
    return toQImage(bitmap, QRect(0, 0, bitmap.Width(), bitmap.Height()));
}

QImage toQImage(const TBitmap& bitmap, QRect area)
{
    if (area.isEmpty())
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    std::vector<TColor> row(static_cast<std::size_t>(area.width()));
    for (int y = 0; y < area.height(); ++y) {
        bitmap.readRow(area.top() + y, area.left(), area.width(), row.data());
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < area.width(); ++x)
            out[x] = qRgb(GetRValue(row[x]), GetGValue(row[x]), GetBValue(row[x]));
    }
    return image;
}

void showPicture(QLabel* label, const TBitmap& bitmap)
{
    label->setPixmap(QPixmap::fromImage(toQImage(bitmap)));
}

} // namespace orvanta
