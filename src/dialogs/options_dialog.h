// TForm5, the "Options" window. Created once at start-up and shown without
// blocking; closing it only hides it.
#pragma once

#include <QDialog>

namespace orvanta {

class TForm5 : public QDialog {
public:
    TForm5();
};

} // namespace orvanta
