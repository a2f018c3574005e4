#include "app/painting_tools.h"

#include "controls/skin_view.h"
#include "ui/qt_bridge.h"

#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace orvanta {
namespace {

SkinEditor::PaintTool paintToolOf(PaintingTools::Tool tool)
{
    switch (tool) {
    case PaintingTools::Tool::Line: return SkinEditor::PaintTool::Line;
    case PaintingTools::Tool::Rectangle: return SkinEditor::PaintTool::Rectangle;
    case PaintingTools::Tool::Fill: return SkinEditor::PaintTool::Fill;
    default: return SkinEditor::PaintTool::Pencil;
    }
}

// Whether a stored setting holds the colour: a number, from this run or read
// back from the file as text.
bool holds(const QVariant& stored, TColor colour)
{
    bool number = false;
    return stored.toUInt(&number) == colour && number;
}

} // namespace

PaintingTools::PaintingTools(SkinEditor& editor, Prompts& prompts, QSettings& config, SkinView& view)
    : m_editor(editor), m_prompts(prompts), m_config(config), m_view(view),
      m_primary(config.value(QStringLiteral("paint/primary"), 0u).toUInt() & 0x00FFFFFF),
      m_secondary(config.value(QStringLiteral("paint/secondary"), 0xFFFFFFu).toUInt() & 0x00FFFFFF)
{
    for (const QVariant& colour : config.value(QStringLiteral("paint/recent")).toList().mid(0, 8))
        m_recent.push_back(colour.toUInt() & 0x00FFFFFF);
}

void PaintingTools::choose(Tool tool)
{
    m_tool = tool;
    m_view.setRightButtonPaints(tool != Tool::Pointer);
    showBrush();
}

void PaintingTools::showBrush()
{
    // A stroke under way goes on with the brush it began with, which stays
    // outlined until its end.
    if (m_editor.painting())
        return;
    m_view.setBrushSize(m_tool == Tool::Pointer ? 0 : m_tool == Tool::Pencil ? m_brushSize : 1);
}

void PaintingTools::swapColours()
{
    std::swap(m_primary, m_secondary);
    remember();
}

void PaintingTools::changeBrush(int step)
{
    m_brushSize = std::clamp(m_brushSize + step, 1, MaxBrush);
    showBrush();
    if (onChange)
        onChange();
}

void PaintingTools::chooseColour(bool secondary)
{
    ColorDialog dialog{secondary ? "Secondary colour" : "Primary colour", secondary ? m_secondary : m_primary};
    if (m_prompts.execute(dialog))
        useColour(dialog.color, secondary);
}

void PaintingTools::useColour(TColor colour, bool secondary)
{
    (secondary ? m_secondary : m_primary) = colour & 0x00FFFFFF;
    remember();
}

void PaintingTools::remember()
{
    // A value is written only where it differs from the stored one: every
    // write makes the settings file be saved and synced to disk, and most
    // strokes keep the colours as they were.
    const auto store = [this](const QString& key, const QVariant& value, auto same) {
        if (!m_config.contains(key) || !same(m_config.value(key)))
            m_config.setValue(key, value);
    };
    for (const auto& [key, colour] : {std::pair{QStringLiteral("paint/primary"), m_primary},
                                      std::pair{QStringLiteral("paint/secondary"), m_secondary}})
        store(key, static_cast<unsigned>(colour), [colour](const QVariant& stored) { return holds(stored, colour); });
    QVariantList recent;
    for (TColor colour : m_recent)
        recent << static_cast<unsigned>(colour);
    store(QStringLiteral("paint/recent"), recent, [this](const QVariant& stored) {
        const QVariantList list = stored.toList();
        return std::equal(list.begin(), list.end(), m_recent.begin(), m_recent.end(), holds);
    });
    if (onChange)
        onChange();
}

void PaintingTools::press(QPoint pixel, Qt::MouseButton button, Qt::KeyboardModifiers keys)
{
    if (m_tool == Tool::Pointer || m_editor.painting() || !m_editor.document().SkinLoaded)
        return;
    const bool secondary = button == Qt::RightButton;
    if (m_tool == Tool::Picker || (keys & Qt::AltModifier)) {
        const TColor colour = m_editor.skin().Pixels(pixel.x(), pixel.y());
        if (colour != InvalidColor)
            useColour(colour, secondary);
        return;
    }
    const TColor colour = secondary ? m_secondary : m_primary;
    m_strokeColour = colour;
    m_revisionAtPress = m_editor.revision();
    SkinEditor::PaintStyle style{colour, m_brushSize, keepInside, mirror, (keys & Qt::ShiftModifier) != 0};
    show(m_editor.beginPaint(paintToolOf(m_tool), {pixel.x(), pixel.y()}, style));
    if (!m_editor.painting())
        finish(); // a fill is done at once
}

void PaintingTools::drag(QPoint pixel)
{
    if (m_editor.painting())
        show(m_editor.paintTo({pixel.x(), pixel.y()}));
}

void PaintingTools::release()
{
    if (!m_editor.painting())
        return;
    m_editor.endPaint();
    finish();
}

void PaintingTools::cancel()
{
    if (!m_editor.painting())
        return;
    show(m_editor.cancelPaint());
    showBrush();
}

void PaintingTools::finish()
{
    showBrush();
    // Only a colour that painted becomes a recent one: a stroke taken back,
    // or one that changed no pixel and so is no step, leaves them as they
    // were.
    if (m_editor.revision() != m_revisionAtPress) {
        m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), m_strokeColour), m_recent.end());
        m_recent.insert(m_recent.begin(), m_strokeColour);
        if (m_recent.size() > 8)
            m_recent.resize(8);
        remember();
    }
    if (m_editor.paintedNearest() && onTell)
        onTell(QStringLiteral("The palette has no free entry for the colour: the nearest one was painted."));
    if (onStroke)
        onStroke();
}

void PaintingTools::show(const PixelRect& changed)
{
    if (changed.empty())
        return;
    const QRect area(changed.left, changed.top, changed.width(), changed.height());
    m_view.updatePixels(toQImage(m_editor.skin(), area), area.topLeft());
    if (onPixels)
        onPixels();
}

} // namespace orvanta
