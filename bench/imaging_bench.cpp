// Throughput of the imaging core, each routine beside the cheapest thing that
// moves the same bytes in the same run: a memcpy of the picture, a fresh
// buffer of its size written once (page faults dominate the large pictures),
// or plain stdio on the same file. bench/ratios.py turns a run into ratios.
//
// Names are "routine/case"; a routine and its baselines share the case.
#include "imaging/bitmap.h"
#include "imaging/color_list.h"
#include "imaging/filters.h"
#include "imaging/pixel_ops.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace orvanta;
namespace fs = std::filesystem;

constexpr int Skin = 256, Large = 4096;

// About one pixel in sixteen has this colour, so ReplaceColor has work.
constexpr TColor Planted = RGB(0x33, 0x66, 0x99);
constexpr TColor Replacement = RGB(0x99, 0x66, 0x33);

fs::path g_dir; // the run's own temporary folder

// A side x side picture of pseudo-random colours (random indices for a
// palette format), the same every run; made once for each size and format.
const TBitmap& picture(int side, PixelFormat format)
{
    static std::map<std::pair<int, PixelFormat>, TBitmap> cache;
    auto [it, added] = cache.try_emplace({side, format});
    TBitmap& b = it->second;
    if (!added)
        return b;
    b = TBitmap(side, side, format);
    std::mt19937 rng(20240607);
    if (isPaletteFormat(format)) {
        for (auto& index : b.bits())
            index = static_cast<std::uint8_t>(rng());
        return b;
    }
    std::vector<TColor> row(static_cast<std::size_t>(side));
    for (int y = 0; y < side; ++y) {
        for (TColor& c : row) {
            const auto r = static_cast<std::uint32_t>(rng());
            c = (r >> 28) == 0 ? Planted : r & 0xFFFFFF;
        }
        b.writeRow(y, 0, side, row.data());
    }
    return b;
}

PixelFormat formatOfDepth(int depth)
{
    switch (depth) {
    case 8: return PixelFormat::Bit8;
    case 32: return PixelFormat::Bit32;
    default: return PixelFormat::Bit24;
    }
}

// The 8-, 24- or 32-bit picture saved as a BMP file, written on first use.
const fs::path& bmpFile(int depth, int side)
{
    static std::map<std::pair<int, int>, fs::path> cache;
    auto [it, added] = cache.try_emplace({depth, side});
    if (added) {
        it->second = g_dir / ("in" + std::to_string(depth) + "_" + std::to_string(side) + ".bmp");
        picture(side, formatOfDepth(depth)).SaveToFile(it->second);
    }
    return it->second;
}

// Runs f once an iteration, counting `bytes` each time.
template <class F> void loop(benchmark::State& state, std::size_t bytes, F f)
{
    for (auto _ : state) {
        f();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void keep(const TBitmap& b)
{
    benchmark::DoNotOptimize(b.bits().data());
}

// ---- pixel routines and their baselines, all given the source picture

using PixelBench = void (*)(benchmark::State&, const TBitmap&);

void memcpyBaseline(benchmark::State& state, const TBitmap& src)
{
    std::vector<std::uint8_t> dst(src.bits().size());
    loop(state, dst.size(), [&] {
        std::memcpy(dst.data(), src.bits().data(), dst.size());
        benchmark::DoNotOptimize(dst.data());
    });
}

// Allocates a buffer of the picture's size and writes it once. The byte is
// not zero so that the pair cannot become a calloc that skips the pages.
void freshBaseline(benchmark::State& state, const TBitmap& src)
{
    const std::size_t n = src.bits().size();
    loop(state, n, [n] {
        std::unique_ptr<std::uint8_t[]> p(new std::uint8_t[n]);
        std::memset(p.get(), 0x5A, n);
        benchmark::DoNotOptimize(p.get());
    });
}

// A routine that makes a new picture from the source.
template <TBitmap (*Make)(const TBitmap&)> void making(benchmark::State& state, const TBitmap& src)
{
    loop(state, src.bits().size(), [&] { keep(Make(src)); });
}

TBitmap offsetColors(const TBitmap& b)
{
    return OffsetColors(b, 10, -20, 30, b.PixelFormat());
}
TBitmap cropWhole(const TBitmap& b)
{
    return CropBitmap(b, 0, 0, b.Width(), b.Height(), b.PixelFormat());
}
// A quarter of the width and height sticks out past the right and bottom
// edges and comes back white.
TBitmap cropOverhang(const TBitmap& b)
{
    return CropBitmap(b, b.Width() / 4, b.Height() / 4, b.Width(), b.Height(), b.PixelFormat());
}

// Swaps the planted colour back and forth, so every run replaces as many
// pixels as the first.
void replaceColor(benchmark::State& state, const TBitmap& src)
{
    TBitmap work = src;
    TColor from = Planted, to = Replacement;
    loop(state, src.bits().size(), [&] {
        keep(ReplaceColor(work, from, to));
        std::swap(from, to);
    });
}

void drawBitmapAt(benchmark::State& state, const TBitmap& src)
{
    TBitmap dst(src.Width(), src.Height(), src.PixelFormat());
    loop(state, src.bits().size(), [&] {
        DrawBitmapAt(src, dst, 0, 0);
        keep(dst);
    });
}

// What Enumerate pays before it shows a list: the lists format their
// entries only when asked.
void listColors(benchmark::State& state, const TBitmap& src)
{
    loop(state, src.bits().size(), [&] {
        const ColorLists lists = ListColors(src, 0);
        benchmark::DoNotOptimize(&lists);
    });
}

// The whole text: ListColors, then every entry of all four lists written
// into one buffer.
void listColorsAll(benchmark::State& state, const TBitmap& src)
{
    std::vector<char> text;
    loop(state, src.bits().size(), [&] {
        const ColorLists lists = ListColors(src, 0);
        text.resize(4 * lists.HtmlList.size() * ColorList::MaxLength);
        char* out = text.data();
        for (const ColorList* list : {&lists.NumberList, &lists.HtmlList, &lists.RgbList, &lists.HexList})
            for (std::size_t i = 0; i < list->size(); ++i)
                out += list->write(i, out);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(text.data());
    });
}

TBitmap hueSaturation(const TBitmap& src)
{
    return HueSaturation(src, {40, 25, -10, false});
}

const std::pair<const char*, PixelBench> PixelRoutines[] = {
    {"GrayScale", making<GrayScale>},       {"Negative", making<Negative>},
    {"OffsetColors", making<offsetColors>}, {"ReplaceColor", replaceColor},
    {"CropBitmap", making<cropWhole>},      {"CropBitmapOverhang", making<cropOverhang>},
    {"DrawBitmapAt", drawBitmapAt},         {"HueSaturation", making<hueSaturation>},
};

// ---- files: LoadFromFile beside fread, SaveToFile beside fwrite

void loadFromFile(benchmark::State& state, const fs::path& path)
{
    loop(state, fs::file_size(path), [&] {
        TBitmap b;
        b.LoadFromFile(path);
        keep(b);
    });
}

// Reads the file into a new buffer, as a loader has to.
void freadBaseline(benchmark::State& state, const fs::path& path)
{
    const std::size_t n = fs::file_size(path);
    loop(state, n, [&] {
        std::unique_ptr<std::byte[]> data(new std::byte[n]);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(data.get(), 1, n, file));
        std::fclose(file);
        benchmark::DoNotOptimize(data.get());
    });
}

void saveToFile(benchmark::State& state, const TBitmap& b, const fs::path& path, std::size_t bytes)
{
    loop(state, bytes, [&] { b.SaveToFile(path); });
}

// Writes a new file each time, as SaveToFile does: truncating the old one
// would make the file system flush it at close.
void fwriteBaseline(benchmark::State& state, const fs::path& path, std::size_t bytes, bool sync)
{
    const std::vector<std::byte> data(bytes, std::byte{0x5A});
    loop(state, bytes, [&] {
        std::remove(path.c_str());
        std::FILE* file = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(data.data(), 1, bytes, file));
        if (sync)
            benchmark::DoNotOptimize(std::fflush(file) == 0 && ::fsync(fileno(file)) == 0);
        std::fclose(file);
    });
}

// ---- registration

template <class F> void add(const std::string& name, F f)
{
    benchmark::RegisterBenchmark(name.c_str(), std::move(f))->UseRealTime()->Unit(benchmark::kMicrosecond);
}

void addPixel(const std::string& name, int side, PixelFormat format, PixelBench bench)
{
    const std::string tail = std::string(format == PixelFormat::Bit24 ? "/Bit24/" : "/Bit32/") + std::to_string(side);
    add(name + tail, [=](benchmark::State& state) { bench(state, picture(side, format)); });
}

void addFileCase(int depth, int side)
{
    const std::string tail = "/bmp" + std::to_string(depth) + "/" + std::to_string(side);
    const std::string stem = std::to_string(depth) + "_" + std::to_string(side) + ".bmp";
    const auto input = [=] { return bmpFile(depth, side); };
    const auto bytes = [=] { return static_cast<std::size_t>(fs::file_size(bmpFile(depth, side))); };
    const PixelFormat format = formatOfDepth(depth);

    add("fread" + tail, [=](benchmark::State& s) { freadBaseline(s, input()); });
    add("LoadFromFile" + tail, [=](benchmark::State& s) { loadFromFile(s, input()); });
    add("fwrite" + tail, [=](benchmark::State& s) { fwriteBaseline(s, g_dir / ("raw" + stem), bytes(), false); });
    add("fwrite_fsync" + tail, [=](benchmark::State& s) { fwriteBaseline(s, g_dir / ("raw" + stem), bytes(), true); });
    add("SaveToFile" + tail,
        [=](benchmark::State& s) { saveToFile(s, picture(side, format), g_dir / ("out" + stem), bytes()); });
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_dir = fs::temp_directory_path() / ("orvanta_bench." + std::to_string(::getpid()));
    fs::create_directories(g_dir);

    for (const int side : {Skin, Large})
        for (const PixelFormat format : {PixelFormat::Bit24, PixelFormat::Bit32}) {
            addPixel("memcpy", side, format, memcpyBaseline);
            if (side == Large)
                addPixel("fresh", side, format, freshBaseline);
            for (const auto& [name, bench] : PixelRoutines)
                addPixel(name, side, format, bench);
            addPixel("ListColors", side, format, listColors);
            addPixel("ListColorsAll", side, format, listColorsAll);
        }
    for (const int side : {Skin, Large})
        for (const int depth : {24, 32, 8})
            addFileCase(depth, side);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(g_dir, ec);
    return 0;
}
