// The main window's picture at 8x: showing a changed skin, beside a
// QImage::scaled of the same picture to the same size (target: within 2x);
// a pointer move over it, which allocates no picture; and one move of a
// pencil stroke, painted and shown (target: within 1/20 of a changed skin);
// one step of a Hue/Saturation slider on the whole skin, its picture made
// and shown (target: within 2x of a changed skin). Run with
// QT_QPA_PLATFORM=offscreen; bench/ratios.py turns a run into ratios.
#include "controls/skin_view.h"
#include "imaging/filters.h"
#include "silent_prompts.h"
#include "skin/selection.h"
#include "skin/skin_document.h"
#include "ui/qt_bridge.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orvanta;

constexpr int Zoom = 8;

QImage randomSkin(unsigned seed = 3)
{
    QImage skin(256, 256, QImage::Format_RGB32);
    std::mt19937 rng(seed);
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            skin.setPixel(x, y, static_cast<unsigned>(rng()) | 0xFF000000u);
    return skin;
}

void scaled(benchmark::State& state)
{
    const QImage skin = randomSkin();
    for (auto _ : state) {
        QImage big =
            skin.scaled(skin.width() * Zoom, skin.height() * Zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        benchmark::DoNotOptimize(big.constBits());
    }
}

// Two skins in turn: the view keeps its scaled picture for the skin it
// shows already.
void skinChange(benchmark::State& state)
{
    const QImage skins[] = {randomSkin(3), randomSkin(4)};
    SkinView view;
    view.setZoom(Zoom);
    std::size_t shown = 0;
    for (auto _ : state) {
        shown = 1 - shown;
        view.setSkin(skins[shown]);
        benchmark::DoNotOptimize(view.scaled().cacheKey());
    }
}

void pointerMove(benchmark::State& state)
{
    SkinView view;
    view.setZoom(Zoom);
    view.setSkin(randomSkin());
    view.setOutlines(true);
    view.onPointer = [](std::optional<QPoint> pixel) { benchmark::DoNotOptimize(pixel); };
    // A QImage's cache key changes when its pixels are replaced or altered, so comparing it after
    // the loop shows whether any move rebuilt the picture.
    const qint64 picture = view.scaled().cacheKey();
    int x = 0;
    for (auto _ : state) {
        // Steps of 7 across pixels 8 wide bring most moves into a new skin pixel: x = 7, 14, 21
        // falls in columns 0, 1, 2. The row stays 300 / 8 = 37.
        x = (x + 7) % (256 * Zoom);
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 300), QPointF(x, 300), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // sendEvent calls the handler before it returns, so the handling falls inside the timed
        // iteration.
        QApplication::sendEvent(&view, &move);
    }
    if (view.scaled().cacheKey() != picture)
        state.SkipWithError("a pointer move made the scaled picture anew");
}

void pencilMove(benchmark::State& state)
{
    SilentPrompts prompts;
    SkinEditor editor(prompts, {});
    editor.newSkin();
    SkinView view;
    view.setZoom(Zoom);
    view.setSkin(toQImage(editor.skin()));
    // Back and forth across the Pants, each move a few pixels on, as the
    // main window handles it: paint, then show what changed.
    editor.beginPaint(SkinEditor::PaintTool::Pencil, {10, 170}, {RGB(255, 255, 255), 2, true, false, false});
    int x = 10, step = 3;
    for (auto _ : state) {
        if (x + step < 2 || x + step > 80)
            step = -step;
        x += step;
        const PixelRect changed = editor.paintTo({x, 170 + x % 7});
        const QRect area(changed.left, changed.top, changed.width(), changed.height());
        view.updatePixels(toQImage(editor.skin(), area), area.topLeft());
        benchmark::DoNotOptimize(view.scaled().cacheKey());
    }
    editor.endPaint();
}

// As the dialog does it: the picture of the new values, then shown in place
// of the skin.
void hslStep(benchmark::State& state)
{
    TBitmap skin(256, 256, PixelFormat::Bit24);
    std::mt19937 rng(3);
    for (std::uint8_t& byte : skin.bits())
        byte = static_cast<std::uint8_t>(rng());
    SkinView view;
    view.setZoom(Zoom);
    view.setSkin(toQImage(skin));
    int hue = 0;
    for (auto _ : state) {
        hue = hue % 180 + 1;
        const HslChange change{hue, 10, -5};
        const TBitmap picture = applyEffect(skin, {}, [change](const TBitmap& b) { return HueSaturation(b, change); });
        view.setSkin(toQImage(picture));
        benchmark::DoNotOptimize(view.scaled().cacheKey());
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        benchmark::RegisterBenchmark("scaled/8x", scaled)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("SkinChange/8x", skinChange)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("PointerMove/8x", pointerMove)->UseRealTime()->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark("PencilMove/8x", pencilMove)->UseRealTime()->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("HslStep/8x", hslStep)->UseRealTime()->Unit(benchmark::kMicrosecond);
    });
}
