// The slider's looks in one picture, for people to look at, four times their
// size. At the top, the Trackbar control in each of its three looks,
// horizontal and vertical; below, both drawn looks with every thumb, in the
// palette's colours and in a colour of its own for each property.
// Usage: QT_QPA_PLATFORM=offscreen orvanta_slider_gallery <picture.png>
#include "controls/gdi_canvas.h"
#include "controls/slider_painting.h"
#include "controls/trackbar.h"
#include "ui/look.h"
#include "ui/qt_prompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cstdio>

using namespace orvanta;

namespace {

// An 8 x 8 glyph in ink on white, drawn where the function says.
template <class Ink> TBitmap glyph(TColor ink, Ink isInk)
{
    TBitmap picture(8, 8, PixelFormat::Bit24);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.SetPixels(x, y, isInk(x, y) ? ink : RGB(255, 255, 255));
    return picture;
}

// Shows the control as a window and lets it become the active one, as a
// slider in a window in use is; waits two seconds at most.
void showAndWait(QWidget& control)
{
    control.show();
    QElapsedTimer waited;
    waited.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (!control.isActiveWindow() && waited.elapsed() < 2000);
}

// The three looks side by side, horizontal above vertical. The thumb
// colour shows through the white of the horizontal ones' plus-sign glyph.
QImage controlSheet(Prompts& prompts)
{
    const TBitmap plus = glyph(RGB(90, 30, 0), [](int x, int y) { return x == 3 || y == 3; });
    QImage sheet(3 * 160, 45 + 160, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    const TrackbarLook looks[] = {TrackbarLook::Normal, TrackbarLook::Special, TrackbarLook::Flat};
    for (int i = 0; i < 3; ++i)
        for (const bool vertical : {false, true}) {
            Trackbar control(prompts);
            control.SetMax(20);
            control.SetPosition(7);
            control.SetDrawstyle(looks[i]);
            control.Settrackcolor(RGB(255, 240, 200));
            control.Setthumbcolor(RGB(235, 150, 60));
            if (vertical) {
                control.SetOrientation(TTrackBarOrientation::trVertical);
                control.resize(45, 150);
            } else {
                control.SetGlyph(plus);
            }
            showAndWait(control);
            painter.drawImage(QPoint(i * 160, vertical ? 50 : 0), control.grab().toImage());
        }
    painter.end();
    return sheet;
}

// Special, then Flat; each thumb (pointing down or right, up or left, both
// ways) horizontal, then vertical; the palette's colours with a white track
// above, a colour for each property below. Focused, so Flat draws its focus
// rectangle; the thumbs that point both ways carry a glyph.
QImage drawnSheet()
{
    const QRgb backdrop = qRgb(70, 90, 110);
    const TBitmap cross = glyph(RGB(160, 0, 32), [](int x, int y) { return x > 0 && x < 7 && (x == y || x == 7 - y); });
    QImage sheet(572, 332, QImage::Format_RGB32);
    sheet.fill(backdrop);
    QPainter onSheet(&sheet);
    for (const bool ownColours : {false, true})
        for (const TrackbarLook style : {TrackbarLook::Special, TrackbarLook::Flat}) {
            const QPoint block(8 + (style == TrackbarLook::Flat ? 286 : 0), 8 + (ownColours ? 166 : 0));
            for (const TTickMark ticks : {TTickMark::tmBottomRight, TTickMark::tmTopLeft, TTickMark::tmBoth})
                for (const bool vertical : {false, true}) {
                    const int n = int(ticks);
                    SliderPaintState state;
                    state.Drawstyle = style;
                    state.Orientation =
                        vertical ? TTrackBarOrientation::trVertical : TTrackBarOrientation::trHorizontal;
                    state.TickMarks = ticks;
                    state.thumb =
                        vertical ? TRect{2, 20 + 50 * n, 22, 31 + 50 * n} : TRect{20 + 50 * n, 2, 31 + 50 * n, 22};
                    state.channel = vertical ? TRect{2, 16, 146, 14} : TRect{8, 10, 142, 14};
                    if (ownColours) {
                        state.Color = RGB(192, 192, 192);
                        state.thumbcolor = RGB(48, 144, 240);
                        state.trackcolor = RGB(240, 240, 64);
                        state.color_light = RGB(248, 240, 224);
                        state.color_shadow = RGB(96, 96, 96);
                        state.bordercolor = RGB(32, 16, 0);
                    } else {
                        state.trackcolor = RGB(255, 255, 255);
                    }
                    state.ClientWidth = vertical ? 32 : 150;
                    state.ClientHeight = vertical ? 150 : 32;
                    state.focused = true;
                    state.Glyph = ticks == TTickMark::tmBoth && !vertical ? &cross : nullptr;

                    QImage panel(state.ClientWidth, state.ClientHeight, QImage::Format_RGB32);
                    panel.fill(backdrop);
                    QPainter painter(&panel);
                    GdiCanvas canvas(painter, QApplication::palette());
                    PaintSlider(canvas, state);
                    painter.end();
                    onSheet.drawImage(block + (vertical ? QPoint(158 + 40 * n, 0) : QPoint(0, 40 * n)), panel);
                }
        }
    onSheet.end();
    return sheet;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s <picture.png>\n", argv[0]);
        return 2;
    }
    applyProgramLook();
    QtPrompts prompts;

    const QImage controls = controlSheet(prompts);
    const QImage drawn = drawnSheet();
    const int gap = 4;
    QImage page(std::max(controls.width(), drawn.width()), controls.height() + gap + drawn.height(),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, controls);
    painter.drawImage(0, controls.height() + gap, drawn);
    painter.end();
    if (!page.scaled(page.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(args[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(args[1]));
        return 1;
    }
    return 0;
}
