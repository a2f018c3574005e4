#include "skin/prompts.h"

#include "imaging/file_io.h"

#include <filesystem>

namespace orvanta {

bool chooseFileToSave(Prompts& prompts, FileDialog& dialog, const std::string& ownFile,
                      const std::function<bool()>& ownFileChanged)
{
    for (;;) {
        if (!prompts.execute(dialog))
            return false;
        std::error_code ec;
        const std::filesystem::path chosen(dialog.fileName);
        if (!std::filesystem::exists(chosen, ec))
            return true;
        const bool own = !ownFile.empty() && std::filesystem::equivalent(chosen, ownFile, ec);
        if (own && !(ownFileChanged && ownFileChanged()))
            return true;
        // What the save would refuse (a pipe, a device, a file without any
        // write permission) is refused now, rather than after a question
        // whose Yes cannot be kept.
        checkSaveTarget(chosen);
        const std::string question = chosen.filename().string() +
                                     (own ? " has been changed by another program." : " already exists.") +
                                     "\nDo you want to replace it?";
        if (prompts.ask(question, {"Yes", "No"}, 1) == 0)
            return true;
    }
}

std::optional<FileStamp> fileStamp(const std::string& path)
{
    std::error_code ec;
    FileStamp stamp;
    stamp.bytes = std::filesystem::file_size(path, ec);
    if (!ec)
        stamp.written = std::filesystem::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(stamp);
}

} // namespace orvanta
