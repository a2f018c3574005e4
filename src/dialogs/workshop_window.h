// TForm3, the "Workshop" window. Created once at start-up and shown without
// blocking; closing it only hides it.
#pragma once

#include <QDialog>

namespace orvanta {

class TForm3 : public QDialog {
public:
    TForm3();
};

} // namespace orvanta
