// The real user: the only code that opens Qt's file dialogs and message
// boxes, rings the bell or hands an address to the desktop.
#pragma once

#include "skin/prompts.h"

#include <QImage>
#include <QSettings>

#include <cstdint>
#include <filesystem>

namespace orvanta {

// The file dialogs' picture preview: the BMP at most side x side, or a null
// image for a file that is not a BMP the program reads or whose picture is
// over MaxPreviewPixels, which is left undecoded so browsing stays quick and
// small. A 256 x 256 skin always previews.
inline constexpr std::int64_t MaxPreviewPixels = 4 * 1024 * 1024;
QImage previewImage(const std::filesystem::path& path, int side);

class QtPrompts : public Prompts {
public:
    // Where the dialogs remember the folder last used for each kind of file.
    void rememberFoldersIn(QSettings* settings) { m_folders = settings; }

    bool execute(FileDialog& dialog) override;
    bool execute(ColorDialog& dialog) override;
    // A question box: its first answer is the default, its last the cancel.
    int ask(const std::string& question, const std::vector<std::string>& answers, int defaultAnswer) override;
    using Prompts::ask;
    void showError(const std::string& text) override;
    void beep() override;
    void openUrl(const std::string& url) override;

protected:
    void showMessage(const std::string& text) override;
    void endProgram() override;

private:
    QSettings* m_folders = nullptr;
};

} // namespace orvanta
