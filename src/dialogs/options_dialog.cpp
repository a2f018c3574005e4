#include "dialogs/options_dialog.h"

namespace orvanta {

TForm5::TForm5()
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(QSize(354, 259));
}

} // namespace orvanta
