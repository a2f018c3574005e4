// A pointer move over the main window's picture at 8x, as the user feels it:
// the move handled, then the window painted (the picture's footprint, the
// status bar's readout). Hovering with the pointer tool, one move of a
// pencil stroke, and one move of a line from corner to corner of the skin,
// each beside the same move over a SkinView of its own, shown with a
// one-pixel brush's footprint, the least a move repaints; a pencil click that
// changes a pixel, and one with the Workshop open that changes a pixel or
// none, against the same move alone; so are Hue/Saturation's OK, a zoom step
// and opening a skin, the last two writing what the program remembers. Run
// with QT_QPA_PLATFORM=offscreen (set here when unset); bench/ratios.py turns
// a run into ratios.
#include "app/main_window.h"
#include "app/program.h"
#include "controls/skin_view.h"
#include "dialogs/hue_saturation_dialog.h"
#include "imaging/picture_file.h"
#include "silent_prompts.h"
#include "skin/skin_file.h"
#include "widget_bench_main.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace orvanta;

constexpr int Zoom = 8;

void send(QWidget& view, QEvent::Type type, QPoint pixel, Qt::MouseButtons held)
{
    const QPointF at(pixel.x() * Zoom + Zoom / 2, pixel.y() * Zoom + Zoom / 2);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, view.mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

// Back and forth along a row of the Pants, a pixel a move.
void moves(benchmark::State& state, QWidget& view, Qt::MouseButtons held)
{
    int x = 10, step = 1;
    for (auto _ : state) {
        if (x + step < 2 || x + step > 80)
            step = -step;
        x += step;
        send(view, QEvent::MouseMove, {x, 170}, held);
        QCoreApplication::processEvents();
    }
}

void alone(benchmark::State& state)
{
    QImage skin(256, 256, QImage::Format_RGB32);
    skin.fill(Qt::black);
    SkinView view;
    view.setZoom(Zoom);
    view.setSkin(skin);
    view.setBrushSize(1);
    view.show();
    QCoreApplication::processEvents();
    moves(state, view, Qt::NoButton);
}

// The main window with a new skin at 8x and the tools (and windows) named
// chosen, as the user has it; settings and state in a folder of its own.
class Editor {
public:
    explicit Editor(std::initializer_list<const char*> actions)
    {
        std::filesystem::copy(ORVANTA_TEMPLATES_SOURCE, m_home / "Templates", std::filesystem::copy_options::recursive);
        m_program.start();
        QCoreApplication::processEvents();
        act("NewSkin1");
        for (int i = 1; i < Zoom; ++i)
            act("ZoomIn1");
        for (const char* action : actions)
            act(action);
        QCoreApplication::processEvents();
    }
    SkinView& picture() { return *m_program.mainWindow->findChild<SkinView*>(MainWindow::SkinPicture); }
    MainWindow& window() { return *m_program.mainWindow; }
    Program& program() { return m_program; }
    void act(const char* name) { m_program.mainWindow->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    std::filesystem::path home() const { return m_home; }

private:
    QTemporaryDir m_dir;
    std::filesystem::path m_home = m_dir.path().toStdString();
    SilentPrompts m_prompts;
    Program m_program{m_prompts, m_home, Settings{{}, {}, 0, m_home / "state", m_home / "orvanta.conf", 60000}};
};

void inWindow(benchmark::State& state, const char* tool, Qt::MouseButtons held)
{
    Editor editor{tool};
    SkinView& view = editor.picture();
    if (held != Qt::NoButton)
        send(view, QEvent::MouseButtonPress, {10, 170}, held);
    moves(state, view, held);
    if (held != Qt::NoButton)
        send(view, QEvent::MouseButtonRelease, {10, 170}, Qt::NoButton);
}

// A line from the top-left corner, its end moved to and fro at the
// bottom-right one: each move takes back the old line and draws the new,
// anywhere on the skin.
void lineMoves(benchmark::State& state)
{
    Editor editor{"LineTool1", "KeepInside1"}; // Keep Inside Region, on at first, turned off
    SkinView& view = editor.picture();
    send(view, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    int x = 255;
    for (auto _ : state) {
        x = x == 255 ? 254 : 255;
        send(view, QEvent::MouseMove, {x, 255}, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    send(view, QEvent::MouseButtonRelease, {x, 255}, Qt::NoButton);
}

// Pencil clicks on a white skin, each on a pixel of its own: the stroke
// drawn, then at its end the skin shown again and kept as one step.
void pencilClicks(benchmark::State& state)
{
    Editor editor{"Negative1", "PencilTool1", "KeepInside1"}; // also between the regions
    SkinView& view = editor.picture();
    int i = 0;
    for (auto _ : state) {
        const QPoint pixel(i % 256, i / 256 % 256);
        ++i;
        send(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, pixel, Qt::NoButton);
        QCoreApplication::processEvents();
    }
}

// A pencil click at 8x with the Workshop open, as a session of small changes
// has them: the stroke begun and ended, the skin shown again, the Workshop
// following it, and the settings the stroke touches kept. Black on a white
// skin, each click on a pixel of the Pants of its own, so each changes one.
void workshopFollows(benchmark::State& state)
{
    Editor editor{"Negative1", "PencilTool1", "Workshop1"};
    SkinView& view = editor.picture();
    int i = 0;
    for (auto _ : state) {
        const QPoint pixel(i % 84, 85 + i / 84 % 171);
        ++i;
        send(view, QEvent::MouseButtonPress, pixel, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, pixel, Qt::NoButton);
        QCoreApplication::processEvents();
    }
}

// The same click where it changes nothing, black on the black new skin: the
// stroke begun and ended, and neither the skin nor the Workshop drawn again.
void workshopStillClicks(benchmark::State& state)
{
    Editor editor{"PencilTool1", "Workshop1"};
    SkinView& view = editor.picture();
    int x = 10;
    for (auto _ : state) {
        x = x >= 80 ? 10 : x + 1;
        send(view, QEvent::MouseButtonPress, {x, 170}, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, {x, 170}, Qt::NoButton);
        QCoreApplication::processEvents();
    }
}

// A zoom step at 8x, out and back in by turns, as a Ctrl+wheel notch makes
// it: the picture zoomed, the window fitted, the zoom remembered.
void zoomSteps(benchmark::State& state)
{
    Editor editor{};
    bool in = false;
    for (auto _ : state) {
        editor.act(in ? "ZoomIn1" : "ZoomOut1");
        in = !in;
        QCoreApplication::processEvents();
    }
}

// Opening a skin at 8x as Open Skin and Open Recent open it: read, shown,
// kept as the first recent skin. Two skins by turns, so the recent list
// changes each time, or the same skin again, already first in the list.
void openSkins(benchmark::State& state, int skins)
{
    Editor editor{};
    std::vector<std::string> files;
    for (int i = 0; i < skins; ++i) {
        files.push_back((editor.home() / ("skin" + std::to_string(i) + ".bmp")).string());
        savePicture(blankSkin(RGB(10 * i, 0, 0), PixelFormat::Bit24), files.back(), PictureType::Bmp);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        editor.window().openSkinFile(files[next]);
        next = (next + 1) % files.size();
        QCoreApplication::processEvents();
    }
}

// Hue/Saturation at 8x on a red skin: the dialog opened, the hue turned a
// little further each time in its live preview, then OK.
void hueSaturationOks(benchmark::State& state)
{
    Editor editor{};
    editor.window().editor().setSkin(blankSkin(RGB(200, 40, 40), PixelFormat::Bit24), "Red");
    editor.window().refresh();
    for (auto _ : state) {
        editor.act("HueSaturation1");
        HueSaturationDialog* dialog = editor.program().hueSaturation.get();
        dialog->findChild<QSpinBox*>(HueSaturationDialog::HueValue)->setValue(7);
        dialog->findChild<QPushButton*>(HueSaturationDialog::OkButton)->click();
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        const std::pair<const char*, std::function<void(benchmark::State&)>> cases[] = {
            {"ViewMove/8x", alone},
            {"WindowHover/8x", [](benchmark::State& s) { inWindow(s, "PointerTool1", Qt::NoButton); }},
            {"WindowPencilMove/8x", [](benchmark::State& s) { inWindow(s, "PencilTool1", Qt::LeftButton); }},
            {"WindowLineMove/8x", lineMoves},
            {"WindowPencilClick/8x", pencilClicks},
            {"WorkshopFollow/8x", workshopFollows},
            {"WorkshopStillClick/8x", workshopStillClicks},
            {"HueSaturationOk/8x", hueSaturationOks},
            {"ZoomStep/8x", zoomSteps},
            {"OpenSkin/8x", [](benchmark::State& s) { openSkins(s, 2); }},
            {"ReopenSkin/8x", [](benchmark::State& s) { openSkins(s, 1); }},
        };
        for (const auto& [name, run] : cases)
            benchmark::RegisterBenchmark(name, run)->UseRealTime()->Unit(benchmark::kMicrosecond);
    });
}
