/*
 * Makes labels and buttons placed by hand, without a layout. The parent owns and deletes them, so
 * the returned pointers are for further setup and must not be deleted by callers.
 */
#include "app/form_widgets.h"

#include <QLabel>
#include <QPushButton>

namespace orvanta {

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, QRect place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(place);
    return button;
}

} // namespace orvanta
