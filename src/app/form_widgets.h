// The few widgets every window places by hand at fixed client coordinates,
// each named after its component so tests and accessibility tools find it.
#pragma once

#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace orvanta {

// A label at (left, top); sized to its text unless a width is given.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width = 0);
QPushButton* addButton(QWidget* parent, const char* name, const QString& text, QRect place);

} // namespace orvanta
