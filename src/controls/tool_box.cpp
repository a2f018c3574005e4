/*
 * Builds a fixed-width column of child buttons at hand-computed positions and turns their clicks
 * into two callbacks, onSwatch and onRecent. showColours stores the colours and updates names and
 * visibility at once, but leaves the style sheets to paintSwatches, which runs immediately in a
 * visible box and otherwise from showEvent. m_swatchesPainted carries that debt between them.
 */
#include "controls/tool_box.h"

#include <QAction>
#include <QMouseEvent>
#include <QToolButton>

#include <cstdio>

namespace orvanta {
namespace {

QString hexName(TColor colour)
{
    // Exactly enough for "#", six hex digits and the terminating zero: red 255, green 128, blue 0
    // gives "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return QString::fromLatin1(text);
}

// A square of the colour with a dark border, which a click chooses.
void paintSwatch(QToolButton* swatch, TColor colour)
{
    swatch->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: 1px solid #404040; }").arg(hexName(colour)));
}

// A recent colour's button: its right-button click is a choice too.
class RecentButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    std::function<void(bool right)> onChoose;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // QToolButton emits clicked for the left button only, so the right one is handled here. A
        // release outside the button chooses nothing, as with a left click.
        if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()) && onChoose) {
            onChoose(true);
            return;
        }
        QToolButton::mouseReleaseEvent(event);
    }
};

} // namespace

ToolBox::ToolBox(const QList<QAction*>& tools, QWidget* parent) : QFrame(parent)
{
    setObjectName(QString::fromLatin1(ObjectName));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setFixedWidth(Width);
    int top = 2;
    for (QAction* tool : tools) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(tool);
        button->setObjectName(tool->objectName() + QStringLiteral("Button"));
        // text() returns a copy, so removing the mnemonic mark leaves the action's own text alone.
        button->setAccessibleName(tool->text().remove(QLatin1Char('&')));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(2, top, 24, 22);
        top += 22;
    }
    // With three tools top has gone from 2 to 68, so the swatches start at 74.
    top += 6;
    const auto swatch = [&](const char* name, const QString& text, bool secondary) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(text);
        button->setAccessibleName(text);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(secondary ? 10 : 3, top + (secondary ? 8 : 0), 15, 15);
        connect(button, &QToolButton::clicked, this, [this, secondary] {
            if (onSwatch)
                onSwatch(secondary);
        });
        return button;
    };
    // The secondary swatch lies under the primary one, offset, as in paint
    // programs.
    m_secondary = swatch(SecondarySwatch, tr("Secondary colour"), true);
    // Created after the secondary swatch because later siblings stack on top; the two overlap by 8
    // by 7 pixels.
    m_primary = swatch(PrimarySwatch, tr("Primary colour"), false);
    top += 28;
    for (int i = 0; i < Recent; ++i) {
        auto* button = new RecentButton(this);
        button->setObjectName(QString::fromLatin1(RecentColourPrefix) + QString::number(i + 1));
        button->setFocusPolicy(Qt::NoFocus);
        // Two columns with a one-pixel gap: i = 5 lands in column 1, row 2, at x = 14 and y = top
        // + 24.
        button->setGeometry(2 + (i % 2) * 12, top + (i / 2) * 12, 11, 11);
        button->onChoose = [this, i](bool right) {
            // The colour is looked up at click time, so showColours can replace the list without
            // reconnecting. Until it first fills the list, a click does nothing.
            if (onRecent && i < static_cast<int>(m_recentColours.size()))
                onRecent(m_recentColours[static_cast<std::size_t>(i)], right);
        };
        connect(button, &QToolButton::clicked, this, [button] { button->onChoose(false); });
        m_recent.push_back(button);
    }
}

void ToolBox::showColours(TColor primary, TColor secondary, const std::vector<TColor>& recent)
{
    m_primaryColour = primary;
    m_secondaryColour = secondary;
    m_primary->setToolTip(tr("Primary colour %1").arg(hexName(primary)));
    m_secondary->setToolTip(tr("Secondary colour %1").arg(hexName(secondary)));
    m_recentColours = recent;
    for (std::size_t i = 0; i < m_recent.size(); ++i) {
        QToolButton* button = m_recent[i];
        button->setVisible(i < recent.size());
        if (i < recent.size()) {
            button->setToolTip(hexName(recent[i]));
            button->setAccessibleName(tr("Recent colour %1").arg(hexName(recent[i])));
        }
    }
    // Cleared before the visibility test, so that a hidden box still owes the painting when it is
    // shown.
    m_swatchesPainted = false;
    if (isVisible())
        paintSwatches();
}

void ToolBox::showEvent(QShowEvent* event)
{
    if (!m_swatchesPainted)
        paintSwatches();
    QFrame::showEvent(event);
}

void ToolBox::paintSwatches()
{
    paintSwatch(m_primary, m_primaryColour);
    paintSwatch(m_secondary, m_secondaryColour);
    // Stops at the shorter list: surplus colours have no button, and surplus buttons are hidden
    // and keep their old style.
    for (std::size_t i = 0; i < m_recentColours.size() && i < m_recent.size(); ++i)
        paintSwatch(m_recent[i], m_recentColours[i]);
    m_swatchesPainted = true;
}

} // namespace orvanta
