// TForm2, the "Change Colors" window. Created once at start-up and shown without
// blocking; closing it only hides it.
#pragma once

#include <QDialog>

namespace orvanta {

class TForm2 : public QDialog {
public:
    TForm2();
};

} // namespace orvanta
