/*
 * Activation and slider changes each store a new effect that holds the three positions by value,
 * then run it over the kept skin and selection, so change() needs an activate() before it.
 */
#include "skin/change_colors.h"

#include "imaging/filters.h"

namespace orvanta {

void ColorShiftPreview::activate(const TBitmap& skin, const RegionSelection& selection, int red, int green, int blue)
{
    m_skin = skin;
    m_selection = selection;
    m_effect = [=](const TBitmap& picture) { return shiftColors(picture, red, green, blue); };
    show();
}

void ColorShiftPreview::change(int red, int green, int blue)
{
    m_effect = [=](const TBitmap& picture) { return OffsetColors(picture, red, green, blue, shiftFormat(picture)); };
    show();
}

void ColorShiftPreview::show()
{
    m_picture = applyEffect(m_skin, m_selection, m_effect);
}

} // namespace orvanta
