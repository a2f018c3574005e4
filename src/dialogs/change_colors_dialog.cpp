#include "dialogs/change_colors_dialog.h"

namespace orvanta {

TForm2::TForm2()
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Change Colors"));
    setFixedSize(QSize(425, 289));
}

} // namespace orvanta
