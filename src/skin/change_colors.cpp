/*
 * Derives each shifted picture from the stored skin because clamping loses detail: 200 raised by
 * 100, then lowered by 100, would end at 155.
 */
#include "skin/change_colors.h"

#include "imaging/filters.h"

namespace orvanta {

void ColorShiftPreview::activate(const TBitmap& skin, int red, int green, int blue)
{
    m_skin = skin;
    if (red == 0 && green == 0 && blue == 0)
        m_picture = m_skin;
    else
        change(red, green, blue);
}

void ColorShiftPreview::change(int red, int green, int blue)
{
    m_picture = OffsetColors(m_skin, red, green, blue, PixelFormat::Bit24);
}

} // namespace orvanta
