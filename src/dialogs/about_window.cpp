#include "dialogs/about_window.h"

namespace orvanta {

TForm6::TForm6()
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("About"));
    // An ordinary resizable window; the size is its outer size.
    resize(QSize(281, 385));
}

} // namespace orvanta
