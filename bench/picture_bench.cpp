// The main window's picture at 8x: showing a changed skin, beside a
// QImage::scaled of the same picture to the same size (target: within 2x),
// and a pointer move over it, which allocates no picture. Run with
// QT_QPA_PLATFORM=offscreen; bench/ratios.py turns a run into ratios.
#include "controls/skin_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace orvanta;

constexpr int Zoom = 8;

// The fixed seed gives the same picture on every run, so the benchmarks in this file all work on
// equal pixels.
QImage randomSkin()
{
    QImage skin(256, 256, QImage::Format_RGB32);
    std::mt19937 rng(3);
    // Setting the top byte to 0xFF keeps each pixel opaque, as Format_RGB32 expects, whatever the
    // random number held there.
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

void skinChange(benchmark::State& state)
{
    const QImage skin = randomSkin();
    SkinView view;
    view.setZoom(Zoom);
    for (auto _ : state) {
        view.setSkin(skin);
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

} // namespace

int main(int argc, char** argv)
{
    // Comes before the benchmarks because widgets need a QApplication. It also takes Qt's own
    // options out of argv before the check for unrecognized arguments.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("scaled/8x", scaled)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SkinChange/8x", skinChange)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PointerMove/8x", pointerMove)->UseRealTime()->Unit(benchmark::kNanosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
