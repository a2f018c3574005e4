/*
 * Sets an 8-point application font and wraps the current style in a proxy that narrows menu bar
 * items by 4 pixels, so one of 50 becomes 46 wide.
 */
#include "ui/look.h"

#include <QApplication>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>

namespace orvanta {
namespace {

class ProgramStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_MenuBarItem)
            result.rwidth() -= MenuBarTrim;
        return result;
    }

private:
    // Two pixels off each side of a title's padding.
    static constexpr int MenuBarTrim = 4;
};

} // namespace

void applyProgramLook()
{
    QFont font = QApplication::font();
    font.setPointSize(8);
    QApplication::setFont(font);
    // The proxy gets a new instance of the current style because it takes ownership of its base,
    // and setStyle() deletes the style it replaces.
    QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}

} // namespace orvanta
