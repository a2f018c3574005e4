// "Options": settings for new skins and the Workshop. They are kept while
// the program runs but neither stored nor applied yet: OK says so.
#pragma once

#include "ui/dialog_builder.h"

namespace orvanta {

class Prompts;

class OptionsDialog : public SecondaryWindow {
    Q_OBJECT

public:
    // Opens centred over the given window the first time.
    OptionsDialog(Prompts& prompts, const QWidget& over);

    // Tells the user that storing the options is under construction.
    void storeOptions();

protected:
    void placeAtFirstShowing() override;

private:
    Prompts& m_prompts;
    const QWidget& m_over;
};

} // namespace orvanta
