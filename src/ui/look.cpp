/*
 * Wraps the application's style in a proxy that changes a few measurements and passes the rest
 * through, then installs it with the font.
 */
#include "ui/look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QToolBar>

namespace orvanta {
namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Taken off the finished width: a title the base style makes 40 pixels wide becomes 36.
        if (type == CT_MenuBarItem)
            result.rwidth() -= MenuBarTrim;
        return result;
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // A query made for a button in the bar, or with no widget, keeps the base style's value.
        if (qobject_cast<const QToolBar*>(widget)) {
            switch (metric) {
            case PM_ToolBarFrameWidth:
            case PM_ToolBarItemMargin:
            case PM_ToolBarItemSpacing: return 0;
            case PM_ToolBarSeparatorExtent: return ToolBarGap;
            default: break;
            }
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    // Two pixels off each side of a title's padding.
    static constexpr int MenuBarTrim = 4;
    // A tool bar's separator, its line in the middle.
    static constexpr int ToolBarGap = 8;
};

} // namespace

void applyProgramLook()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    // The proxy owns its base and setStyle deletes the style it replaces, so the base must be a
    // new instance, not the current style.
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace orvanta
