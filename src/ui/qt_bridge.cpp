#include "ui/qt_bridge.h"

#include "ui/pointer.h"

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

namespace {

// Source pixel `device * count / across` for each device pixel, `across`
// being the count at the ratio, rounded: every pixel is shown, and the
// position under the pointer maps back with the same sum.
int sourceOf(int device, int count, int across)
{
    const long long scaled = static_cast<long long>(device) * count;
    return static_cast<int>(scaled >= 0 ? scaled / across : -((-scaled + across - 1) / across));
}

QImage atDevicePixels(const QImage& picture, qreal ratio)
{
    const int width = static_cast<int>(std::lround(picture.width() * ratio));
    const int height = static_cast<int>(std::lround(picture.height() * ratio));
    QImage result(width, height, QImage::Format_RGB32);
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<std::size_t>(x)] = sourceOf(x, picture.width(), width);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(sourceOf(y, picture.height(), height)));
        auto* out = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x)
            out[x] = in[columns[static_cast<std::size_t>(x)]];
    }
    result.setDevicePixelRatio(ratio);
    return result;
}

} // namespace

void showPicture(QLabel* label, const TBitmap& bitmap)
{
    // The painter's own scaling of a picture puts pixels where no sum of the
    // pointer's position finds them (at 2x the first pixel three device
    // pixels wide, at 1.5x a neighbour for about half the positions): the
    // label gets the picture at its device pixels instead.
    QImage picture = toQImage(bitmap);
    const qreal ratio = label->devicePixelRatioF();
    if (ratio != 1 && !picture.isNull())
        picture = atDevicePixels(picture, ratio);
    label->setPixmap(QPixmap::fromImage(picture));
}

QPoint shownPixel(const QLabel* label, QPointF at)
{
    const QPixmap shown = label->pixmap();
    const qreal ratio = shown.isNull() ? 1 : shown.devicePixelRatio();
    if (ratio == 1)
        return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
    const QPoint device = devicePixelIn(label, at, ratio);
    // The picture's own size, which its size at the ratio was rounded from.
    const int width = qRound(shown.width() / ratio);
    const int height = qRound(shown.height() / ratio);
    return {sourceOf(device.x(), width, shown.width()), sourceOf(device.y(), height, shown.height())};
}

} // namespace orvanta
