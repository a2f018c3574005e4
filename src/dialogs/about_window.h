// TForm6, the "About" window. Created once at start-up and shown without
// blocking; closing it only hides it.
#pragma once

#include <QDialog>

namespace orvanta {

class TForm6 : public QDialog {
public:
    TForm6();
};

} // namespace orvanta
