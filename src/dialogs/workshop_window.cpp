#include "dialogs/workshop_window.h"

namespace orvanta {

TForm3::TForm3()
{
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Workshop"));
    setFixedSize(QSize(535, 289));
}

} // namespace orvanta
