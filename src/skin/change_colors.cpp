#include "skin/change_colors.h"

#include "imaging/filters.h"

namespace orvanta {

void ColorShiftPreview::activate(const TBitmap& skin, int red, int green, int blue)
{
    m_skin = skin;
    m_picture = shiftColors(m_skin, red, green, blue);
}

void ColorShiftPreview::change(int red, int green, int blue)
{
    m_picture = OffsetColors(m_skin, red, green, blue, PixelFormat::Bit24);
}

} // namespace orvanta
