/*
 * Builds the path of each region's template bitmap, checks that those files exist, and loads or
 * draws one; checks and loader share templatePath, so the file looked for is the file read.
 */
#include "skin/templates.h"

#include "imaging/pixel_ops.h"
#include "skin/prompts.h"

#include <system_error>

namespace orvanta {
namespace {

constexpr std::string_view FileCorrupted = "File corrupted.";

} // namespace

std::filesystem::path templatePath(const std::filesystem::path& templatesDir, BodyPart part)
{
    std::string file(TemplateName);
    file += ".bmp";
    return templatesDir / regionOf(part).folder / file;
}

void activationCheck(const std::filesystem::path& templatesDir, Prompts& prompts)
{
    std::error_code ec;
    // The error_code overload doesn't throw: a folder that can't be queried counts as missing.
    if (!std::filesystem::is_directory(templatesDir, ec)) {
        prompts.beep();
        prompts.message(std::string(FileCorrupted));
        prompts.requestEnd(1);
    }
    // Runs even after the folder was found missing, since requestEnd comes back here; each
    // region's file then fails its own check too.
    checkTemplates(templatesDir, prompts);
}

void checkTemplates(const std::filesystem::path& templatesDir, Prompts& prompts)
{
    for (BodyPart part : AllBodyParts) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(templatePath(templatesDir, part), ec)) {
            prompts.message(std::string(FileCorrupted));
            prompts.requestEnd(1);
        }
    }
}

TBitmap loadTemplate(BodyPart part, const std::filesystem::path& templatesDir)
{
    // Read from disk at each call, with nothing cached.
    TBitmap design;
    design.LoadFromFile(templatePath(templatesDir, part));
    return design;
}

void drawTemplate(TBitmap& skin, BodyPart part, const TBitmap& design)
{
    const BodyPartRegion& region = regionOf(part);
    DrawBitmapAt(design, skin, region.left, region.top);
}

} // namespace orvanta
