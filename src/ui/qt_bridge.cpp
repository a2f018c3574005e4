#include "ui/qt_bridge.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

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

Picture fromQImage(const QImage& image)
{
    if (image.isNull())
        return {};
    // Straight alpha, eight bits a channel, whatever the clipboard gave.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    TBitmap colours = TBitmap::withUndefinedPixels(argb.width(), argb.height(), PixelFormat::Bit24);
    std::vector<std::uint8_t> opacity(static_cast<std::size_t>(argb.width()) * argb.height());
    bool clear = false;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::uint8_t* out = colours.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            out[3 * x] = static_cast<std::uint8_t>(qBlue(in[x]));
            out[3 * x + 1] = static_cast<std::uint8_t>(qGreen(in[x]));
            out[3 * x + 2] = static_cast<std::uint8_t>(qRed(in[x]));
            opacity[static_cast<std::size_t>(y) * argb.width() + x] = static_cast<std::uint8_t>(qAlpha(in[x]));
            clear = clear || qAlpha(in[x]) != 255;
        }
    }
    return clear ? Picture(std::move(colours), std::move(opacity)) : Picture(std::move(colours));
}

void showPicture(QLabel* label, const TBitmap& bitmap)
{
    // The painter's own scaling of a picture puts each pixel's block one
    // device pixel off (at 2x the first pixel three device pixels wide), so
    // the pixel under the pointer was not the one shown: the label gets the
    // picture at its device pixels instead.
    QImage picture = toQImage(bitmap);
    const qreal ratio = label->devicePixelRatioF();
    if (ratio != 1 && ratio == std::floor(ratio) && !picture.isNull()) {
        picture =
            picture.scaled(picture.size() * static_cast<int>(ratio), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    label->setPixmap(QPixmap::fromImage(picture));
}

} // namespace orvanta
