// The main window's painting tools: which one is chosen, the two colours,
// the recent ones and the brush, and what a press, a drag and a release on
// the picture do with them. The rules are the editor's (SkinEditor's
// beginPaint, paintTo, endPaint); this turns the picture's pointer events
// into calls of them and shows the pixels that changed.
#pragma once

#include "skin/skin_document.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QSettings;

namespace orvanta {

class Prompts;
class SkinView;

class PaintingTools {
public:
    // Pointer is the picture as it always was: no painting, and the right
    // button opens the picture's menu.
    enum class Tool { Pointer, Pencil, Line, Rectangle, Fill, Picker };
    static constexpr int MaxBrush = 4;

    // The colours are read from the settings and kept there.
    PaintingTools(SkinEditor& editor, Prompts& prompts, QSettings& config, SkinView& view);

    Tool tool() const { return m_tool; }
    // The tool, the colours and the brush are those of the next stroke: one
    // under way goes on with those it began with.
    void choose(Tool tool);
    TColor primary() const { return m_primary; }
    TColor secondary() const { return m_secondary; }
    // The colours painted with, the last first; at most eight.
    const std::vector<TColor>& recent() const { return m_recent; }
    int brushSize() const { return m_brushSize; }
    void swapColours();
    // One pixel smaller (-1) or larger (+1), from 1 to MaxBrush.
    void changeBrush(int step);
    // The colour dialog for the primary or the secondary colour.
    void chooseColour(bool secondary);
    void useColour(TColor colour, bool secondary);

    bool keepInside = true;
    bool mirror = false;

    // The picture's events. The left button paints with the primary colour,
    // the right with the secondary; Shift fills a rectangle or every pixel
    // of the colour; Alt, or the Colour Picker, picks the pixel's colour.
    void press(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers keys);
    void drag(QPoint pixel);
    void release();
    // Escape during a stroke: its pixels come back.
    void cancel();

    // After a stroke or a fill: the skin changed as a whole step.
    std::function<void()> onStroke;
    // Pixels of the skin changed, and are shown, in the middle of a stroke
    // or as Escape takes it back.
    std::function<void()> onPixels;
    // The colours or the brush changed.
    std::function<void()> onChange;
    // A short message for the status bar.
    std::function<void(const QString&)> onTell;

private:
    void show(const PixelRect& changed);
    void showBrush();
    void remember();
    void finish();

    SkinEditor& m_editor;
    Prompts& m_prompts;
    QSettings& m_config;
    SkinView& m_view;
    Tool m_tool = Tool::Pointer;
    TColor m_primary;
    TColor m_secondary;
    std::vector<TColor> m_recent;
    int m_brushSize = 1;
    // The stroke under way: its colour, and the skin's revision before it.
    TColor m_strokeColour = 0;
    std::uint64_t m_revisionAtPress = 0;
};

} // namespace orvanta
