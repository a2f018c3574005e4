#include "dialogs/preview_dialog.h"

namespace orvanta {

TForm4::TForm4()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Preview"));
    setFixedSize(QSize(256, 294));
}

} // namespace orvanta
