// What Enumerate in the Workshop window costs until the list can be shown and
// scrolled: the colour list of a picture (one entry per pixel) put into the
// window's list view over ColorListModel, beside the same entries copied item
// by item into a QListWidget, plain and with the view's one row height. All
// lists are shown at the window's size, and each iteration replaces the list
// the previous one left, as a second click on Enumerate does.
//
// BM_WorkshopEnumerate runs Enumerate as the window does, through
// enumerateColors, on a 256 x 256 picture of 65,536 distinct colours: with
// "HTML" (one entry per pixel) and with "Distinct" (each colour once with its
// count, the same 65,536 entries here, counted first). Their ratio is what
// counting the colours adds.
//
// Run with QT_QPA_PLATFORM=offscreen (set here when unset); compare the cases
// within one run, e.g. from --benchmark_format=json.
#include "imaging/bitmap.h"
#include "imaging/color.h"
#include "imaging/color_list.h"
#include "skin/workshop.h"
#include "ui/color_list_model.h"
#include "widget_bench_main.h"

#include <QApplication>
#include <QCoreApplication>
#include <QListView>
#include <QListWidget>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>

namespace {

using namespace orvanta;

// The window's list box: 161 x 145 pixels.
constexpr int ListWidth = 161, ListHeight = 145;

// A side x side picture of pseudo-random colours, the same every run; made
// once for each size, outside the timed loops.
const TBitmap& picture(int side)
{
    static std::map<int, TBitmap> cache;
    auto [it, added] = cache.try_emplace(side);
    TBitmap& b = it->second;
    if (!added)
        return b;
    b = TBitmap(side, side, PixelFormat::Bit24);
    std::mt19937 rng(20240607);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto v = static_cast<std::uint32_t>(rng());
            b.SetPixels(
                x, y,
                RGB(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF)));
        }
    return b;
}

// 256 x 256 pixels, each of its own colour, in no order: (x, y) numbered
// 0 .. 65535 and multiplied by an odd number modulo 2^24, a one-to-one map.
const TBitmap& distinctPicture()
{
    static const TBitmap b = [] {
        TBitmap made(256, 256, PixelFormat::Bit24);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                made.SetPixels(x, y, (static_cast<TColor>(y << 8 | x) * 0x9E3779u) & 0xFFFFFF);
        return made;
    }();
    return b;
}

// A list that counts its layouts, so a run shows each Enumerate lays the
// list out once.
template <class List> class Counted : public List {
public:
    using List::List;
    void doItemsLayout() override
    {
        ++layouts;
        List::doItemsLayout();
    }
    std::int64_t layouts = 0;
};

// Lays the list out now (rather than at the next pass of the event loop),
// scrolls it to its last entry and lets it paint, so the entries are ready to
// be seen and scrolled, not merely stored.
void layOutAndScroll(QListView& view)
{
    view.doItemsLayout();
    view.scrollToBottom();
    QCoreApplication::processEvents();
}

template <class List> void show(List& list)
{
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.resize(ListWidth, ListHeight);
    list.show();
    QCoreApplication::processEvents();
}

// The window's way: the list goes to the model, which writes an entry only
// when the view asks for it.
void enumerateIntoListView(ColorListModel& model, QListView& view, const TBitmap& b)
{
    model.setList(ListColors(b, 0).HtmlList);
    layOutAndScroll(view);
}

// The baseline: every entry becomes a QListWidgetItem up front.
void enumerateIntoListWidget(QListWidget& widget, const TBitmap& b)
{
    const ColorList list = ListColors(b, 0).HtmlList;
    widget.clear();
    char entry[ColorList::MaxLength];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::size_t length = list.write(i, entry);
        widget.addItem(QString::fromLatin1(entry, static_cast<qsizetype>(length)));
    }
    layOutAndScroll(widget);
}

// Every timed run replaces a full list, as a second Enumerate does: the list
// is filled once before the loop.
template <class List, class Fill> void run(benchmark::State& state, const TBitmap& b, Counted<List>& list, Fill fill)
{
    fill();
    list.layouts = 0;
    for (auto _ : state)
        fill();
    const std::int64_t entries = std::int64_t{b.Width()} * b.Height();
    if (list.model()->rowCount() != entries)
        state.SkipWithError("the list does not hold one entry per pixel");
    state.SetItemsProcessed(state.iterations() * entries);
    state.counters["layouts"] =
        benchmark::Counter(static_cast<double>(list.layouts), benchmark::Counter::kAvgIterations);
}

// The window's list view: one row height, the model, and swatches.
void setUpAsTheWindow(QListView& view, ColorListModel& model)
{
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.setItemDelegate(new SwatchDelegate(&view));
    show(view);
}

void BM_EnumerateIntoListView(benchmark::State& state)
{
    const TBitmap& b = picture(static_cast<int>(state.range(0)));
    ColorListModel model;
    Counted<QListView> view;
    setUpAsTheWindow(view, model);
    run(state, b, view, [&] { enumerateIntoListView(model, view, b); });
}

// range(0): the notation, 2 "HTML" or 4 "Distinct".
void BM_WorkshopEnumerate(benchmark::State& state)
{
    const TBitmap& b = distinctPicture();
    const int notation = static_cast<int>(state.range(0));
    ColorListModel model;
    Counted<QListView> view;
    setUpAsTheWindow(view, model);
    run(state, b, view, [&] {
        model.setList(*orvanta::enumerateColors(b, notation, -1));
        layOutAndScroll(view);
    });
}

// uniform: the one row height the list view is given too, which takes the
// measuring of every entry's text out of the layout and leaves the cost of
// the items themselves.
void enumerateIntoListWidgetCase(benchmark::State& state, bool uniform)
{
    const TBitmap& b = picture(static_cast<int>(state.range(0)));
    Counted<QListWidget> widget;
    widget.setUniformItemSizes(uniform);
    show(widget);
    run(state, b, widget, [&] { enumerateIntoListWidget(widget, b); });
}

void BM_EnumerateIntoListWidget(benchmark::State& state)
{
    enumerateIntoListWidgetCase(state, false);
}

void BM_EnumerateIntoListWidgetUniform(benchmark::State& state)
{
    enumerateIntoListWidgetCase(state, true);
}

BENCHMARK(BM_WorkshopEnumerate)
    ->ArgName("notation")
    ->Arg(2)
    ->Arg(4)
    ->MinTime(0.5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
// A 1024 x 1024 item-by-item fill takes seconds, so it runs once (after the
// untimed fill); the rest run for a short while.
BENCHMARK(BM_EnumerateIntoListView)->Arg(256)->Arg(1024)->MinTime(0.5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateIntoListWidget)->Arg(256)->MinTime(1.5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateIntoListWidget)->Arg(1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateIntoListWidgetUniform)->Arg(256)->MinTime(0.5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnumerateIntoListWidgetUniform)->Arg(1024)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv);
}
