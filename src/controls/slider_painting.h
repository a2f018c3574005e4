// The slider's drawn looks, painted from one SliderPaintState onto a canvas.
// Special and Flat paint the whole client area; Normal paints nothing and
// leaves the control to its platform style.
#pragma once

#include "controls/gdi_canvas.h"
#include "controls/trackbar_look.h"

namespace orvanta {

// Background, channel, thumb, the focus rectangle (Flat only, when focused
// and DrawFocusRect is on) and the glyph, in that order.
void PaintSlider(GdiCanvas& canvas, const SliderPaintState& state);

// The parts one by one. Each relies on the brush the step before it left:
// the channels on Color from the background, the thumbs on trackcolor from
// the channel, the glyph on thumbcolor from the thumb.
void PaintSpecialChannel(GdiCanvas& canvas, const SliderPaintState& state);
void PaintSpecialThumb(GdiCanvas& canvas, const SliderPaintState& state);
void PaintFlatChannel(GdiCanvas& canvas, const SliderPaintState& state);
void PaintFlatThumb(GdiCanvas& canvas, const SliderPaintState& state);
// The glyph stretched onto the thumb rectangle; its pixels of the colour of
// its top-left pixel show the current brush colour.
void PaintGlyph(GdiCanvas& canvas, const SliderPaintState& state);

} // namespace orvanta
