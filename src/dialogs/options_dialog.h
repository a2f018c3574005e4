// "Options": settings for new skins and the Workshop. They are kept while
// the program runs but neither stored nor applied yet: OK says so.
#pragma once

#include "ui/dialog_builder.h"

namespace orvanta {

class Prompts;

class OptionsDialog : public SecondaryWindow {
    Q_OBJECT

public:
    // The object names of the window and its widgets: tests and
    // accessibility tools find them by these.
    static constexpr const char* ObjectName = "Form5";
    static constexpr const char* BlankSkinGroup = "GroupBox1";
    static constexpr const char* BlankColorLabel = "Label1";
    static constexpr const char* BlankColorBox = "ColorBox1";
    static constexpr const char* PixelFormatLabel = "Label2";
    static constexpr const char* PixelFormatBox = "ComboBox1";
    static constexpr const char* MiscellaneousGroup = "GroupBox2";
    static constexpr const char* AlphaLabel = "Label3";
    static constexpr const char* AlphaEdit = "Edit1";
    static constexpr const char* CancelButton = "Button1";
    static constexpr const char* OkButton = "Button2";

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
