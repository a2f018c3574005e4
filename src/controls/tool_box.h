// The tool box beside the main window's picture: a column of buttons for the
// painting tools' actions, the primary and secondary colour swatches, and
// the last eight colours used.
#pragma once

#include "imaging/color.h"

#include <QFrame>
#include <QList>

#include <functional>
#include <vector>

class QAction;
class QToolButton;

namespace orvanta {

class ToolBox : public QFrame {
public:
    // The object names tests and accessibility tools find the parts by; the
    // recent colours are RecentColour1 (the newest) to RecentColour8.
    static constexpr const char* ObjectName = "ToolBox1";
    static constexpr const char* PrimarySwatch = "PrimarySwatch1";
    static constexpr const char* SecondarySwatch = "SecondarySwatch1";
    static constexpr const char* RecentColourPrefix = "RecentColour";
    static constexpr int Width = 28;
    static constexpr int Recent = 8;

    // One button for each tool's action, in order, from the top.
    ToolBox(const QList<QAction*>& tools, QWidget* parent);

    void showColours(TColor primary, TColor secondary, const std::vector<TColor>& recent);

    // A swatch was clicked: the secondary one, or the primary.
    std::function<void(bool secondary)> onSwatch;
    // A recent colour was clicked: with the right button it is to become the
    // secondary colour, with the left the primary.
    std::function<void(TColor colour, bool secondary)> onRecent;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Each swatch's colour is a style sheet, which costs its button a style
    // of its own: a hidden box, as at the first start, takes them when it
    // is shown.
    void paintSwatches();

    QToolButton* m_primary;
    QToolButton* m_secondary;
    std::vector<QToolButton*> m_recent;
    std::vector<TColor> m_recentColours;
    TColor m_primaryColour = 0;
    TColor m_secondaryColour = 0;
    bool m_swatchesPainted = false;
};

} // namespace orvanta
