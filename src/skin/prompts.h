// Every question the program asks the user, and every way it tells them
// something, goes through Prompts: the windows never open a modal box
// themselves, so the commands run unchanged under a scripted fake.
#pragma once

#include "imaging/color.h"
#include "imaging/error.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// A file dialog's lasting state: its title and the name it opens with. The
// window owns it; a command may set the title and clear the name. Its one
// filter lists the *.bmp files and is shown as "Bitmaps", or as
// "Bitmaps (*.bmp)" with the pattern. Dialogs of one kind of file ("skins",
// "regions", "workshop") start in the folder last used for that kind, or the
// nearest folder above it that is still there.
struct FileDialog {
    enum Kind { Open, Save };
    Kind kind;
    std::string title;
    std::string fileName;
    bool filterShowsPattern = false;
    std::string files = "skins";
    // PNG besides BMP: an open dialog offers "Pictures (*.bmp *.png)" before
    // "Bitmaps (*.bmp)", a save dialog "PNG pictures (*.png)" after it.
    bool png = false;
    // What the user chose in a save dialog that offers PNG: its PNG filter
    // (a name's own .bmp or .png still decides; see pictureTypeOf).
    bool pngChosen = false;
    // A save dialog that writes PNG whatever the name: "PNG pictures
    // (*.png)" alone, so the BMP skins beside it are not offered to be
    // replaced.
    bool onlyPng = false;
};

class Prompts;

// Shows a save dialog until the user chooses a file that does not exist,
// their own file, or one they agree to replace ("<name> already exists. Do
// you want to replace it?"; No, which Enter gives, shows the dialog again).
// Their own file is asked about too where another program has written it
// since (ownFileChanged, called once it is chosen): "<name> has been changed
// by another program. Do you want to replace it?". False on a cancel. A
// file that no save may replace (a pipe, a device, one without any write
// permission) is refused at once with the save's Error.
bool chooseFileToSave(Prompts& prompts, FileDialog& dialog, const std::string& ownFile,
                      const std::function<bool()>& ownFileChanged = {});

// A file as this program last read or wrote it, by its length and time of
// change, to tell afterwards whether another program has written it since
// (a save's ownFileChanged). None where the file cannot be looked at.
struct FileStamp {
    std::uintmax_t bytes = 0;
    std::filesystem::file_time_type written;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);

// For a dialog that starts empty every time: clears its file name when the
// command that used it ends, also by an error.
class ClearFileName {
public:
    explicit ClearFileName(FileDialog& dialog) : m_dialog(dialog) {}
    ~ClearFileName() { m_dialog.fileName.clear(); }
    ClearFileName(const ClearFileName&) = delete;
    ClearFileName& operator=(const ClearFileName&) = delete;

private:
    FileDialog& m_dialog;
};

// A colour dialog's title, which says what colour it asks for, and its
// lasting state: the colour it holds, black at first.
struct ColorDialog {
    std::string title;
    TColor color = 0;
};

class Prompts {
public:
    virtual ~Prompts() = default;

    // Shows the dialog with its title and file name. On OK the chosen name
    // (a full path) replaces dialog.fileName and the result is true; a
    // cancel leaves the dialog as it was and gives false.
    virtual bool execute(FileDialog& dialog) = 0;

    // Shows the dialog with its colour selected. On OK the chosen colour
    // replaces dialog.color and the result is true; a cancel leaves it.
    virtual bool execute(ColorDialog& dialog) = 0;

    // A question with its answers, the last of which is the cancel (what
    // Escape and the title-bar close give), and the answer Enter gives.
    // Returns the index of the answer.
    virtual int ask(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer) = 0;
    int ask(const std::string& question, const std::vector<std::string>& answers) { return ask(question, answers, 0); }

    // The error box: stop icon, caption "Orvanta", one OK button. The text
    // is shown as given; errorBoxText has made it.
    virtual void showError(const std::string& text) = 0;
    virtual void beep() = 0;
    virtual void openUrl(const std::string& url) = 0;

    // The plain message window. After the end of the program has been
    // requested it closes at once: only the first of a chain of messages is
    // seen.
    void message(const std::string& text)
    {
        if (!m_endRequested)
            showMessage(text);
    }

    // Ending the program is a request: the caller runs on to its end, and
    // the program ends when control is back in the event loop, with the
    // status (not 0 for an end by a fault, such as missing templates).
    void requestEnd(int status = 0)
    {
        m_endRequested = true;
        if (status != 0)
            m_endStatus = status;
        endProgram();
    }
    // Whether the end was asked for; the tests read it.
    bool endRequested() const { return m_endRequested; }
    // The status the program ends with: the first fault's, else 0.
    int endStatus() const { return m_endStatus; }

protected:
    virtual void showMessage(const std::string& text) = 0;
    virtual void endProgram() = 0;

private:
    bool m_endRequested = false;
    int m_endStatus = 0;
};

// Runs a command. An error ends it where it was raised (what it changed
// before stays changed) and is shown in the error box; nothing escapes, so
// no exception ever reaches the event loop. Returns whether it completed.
template <typename Command> bool runGuarded(Prompts& prompts, Command&& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& e) {
        prompts.showError(errorBoxText(e.what()));
    }
    return false;
}

} // namespace orvanta
