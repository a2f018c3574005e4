// TForm4, the "Preview" window. Created once at start-up and shown without
// blocking; closing it only hides it.
#pragma once

#include <QDialog>

namespace orvanta {

class TForm4 : public QDialog {
public:
    TForm4();
};

} // namespace orvanta
