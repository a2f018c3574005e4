// Filling the largest region, the Pants, and a filled rectangle dragged far
// off the picture, beside a memcpy of the skin's pixels in the same run
// (targets: within 10 and 20 times). bench/ratios.py turns a run into
// ratios.
#include "skin/painting.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace orvanta;

void memcpyBaseline(benchmark::State& state)
{
    const TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit24);
    std::vector<std::uint8_t> copy(skin.bits().size());
    for (auto _ : state) {
        std::memcpy(copy.data(), skin.bits().data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

void fillPants(benchmark::State& state)
{
    TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit24);
    bool white = true;
    for (auto _ : state) {
        // Each fill replaces the colour the last one left.
        Stroke stroke(skin, PaintArea({40, 170}, true, false), white ? RGB(255, 255, 255) : RGB(0, 0, 0));
        stroke.fill({40, 170}, false);
        benchmark::DoNotOptimize(skin.bits().data());
        white = !white;
    }
}

// A filled rectangle from the Face to a pointer 2,000 screen pixels up and
// left of the picture at 1x (on a large screen): one move of the Rectangle
// tool with Shift.
void rectangleOffSkin(benchmark::State& state)
{
    TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit24);
    for (auto _ : state) {
        Stroke stroke(skin, PaintArea({200, 150}, true, false), RGB(255, 255, 255));
        stroke.paintRectangle({200, 150}, {-2000, -2000}, true);
        benchmark::DoNotOptimize(skin.bits().data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RegisterBenchmark("memcpy/skin24/256", memcpyBaseline)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Fill/skin24/256", fillPants)->UseRealTime()->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RectangleOffSkin/skin24/256", rectangleOffSkin)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
