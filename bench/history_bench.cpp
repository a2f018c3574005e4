// The skin history's cost beside the cheapest copy of the same pixels: the
// rows of a region's rectangle copied with memcpy. Recording an import step
// and one Undo (or Redo, the same swap) should stay within 10 times that.
// bench/ratios.py turns a run into ratios.
#include "skin/history.h"
#include "skin/layout.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvanta;

TBitmap randomSkin()
{
    TBitmap skin(SkinSize, SkinSize, PixelFormat::Bit24);
    std::mt19937 rng(7);
    for (auto& byte : skin.bits())
        byte = static_cast<std::uint8_t>(rng());
    return skin;
}

void regionCopy(benchmark::State& state, BodyPart part)
{
    const TBitmap skin = randomSkin();
    const BodyPartRegion& r = regionOf(part);
    const std::size_t row = static_cast<std::size_t>(r.width) * 3;
    std::vector<std::uint8_t> copy(row * static_cast<std::size_t>(r.height));
    for (auto _ : state) {
        for (int y = 0; y < r.height; ++y)
            std::memcpy(copy.data() + y * row, skin.scanLine(r.top + y) + r.left * 3, row);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}

void record(benchmark::State& state, BodyPart part)
{
    const TBitmap skin = randomSkin();
    const BodyPartRegion& r = regionOf(part);
    // A small bound puts the history in the state of a long session at
    // once: full, each step replacing the oldest in memory already touched.
    // Growing into fresh memory costs a page fault or so a step on top.
    SkinHistory history(std::size_t{1} << 20);
    const std::string name = "Import " + std::string(r.caption);
    // As the editor records a step: it first makes sure the step changed
    // something.
    for (auto _ : state) {
        SkinPatch patch = SkinPatch::area(skin, r.left, r.top, r.width, r.height);
        benchmark::DoNotOptimize(patch.matches(skin));
        history.record(name, std::move(patch), {});
    }
    benchmark::DoNotOptimize(history.bytes());
}

void undo(benchmark::State& state, BodyPart part)
{
    TBitmap skin = randomSkin();
    const BodyPartRegion& r = regionOf(part);
    SkinHistory history;
    DocumentState document;
    history.record("Import", SkinPatch::area(skin, r.left, r.top, r.width, r.height), document);
    bool back = true;
    for (auto _ : state) {
        // Undo and Redo are the same swap; alternating keeps one step.
        if (back)
            history.undo(skin, document);
        else
            history.redo(skin, document);
        back = !back;
        benchmark::DoNotOptimize(skin.bits().data());
    }
}

void add(const std::string& name, void (*bench)(benchmark::State&, BodyPart), BodyPart part)
{
    benchmark::RegisterBenchmark((name + "/" + std::string(regionOf(part).identName)).c_str(),
                                 [=](benchmark::State& s) { bench(s, part); })
        ->UseRealTime()
        ->Unit(benchmark::kNanosecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const BodyPart part : {BodyPart::Hand, BodyPart::Face}) {
        add("regioncopy", regionCopy, part);
        add("HistoryRecord", record, part);
        add("HistoryUndo", undo, part);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
