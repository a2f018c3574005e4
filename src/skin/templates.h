// The shipped template design: one BMP per region under the Templates folder
// beside the executable, "<region caption>/Cindermark.bmp". The program
// refuses to run without all eight.
#pragma once

#include "imaging/bitmap.h"
#include "skin/layout.h"

#include <filesystem>
#include <string_view>

namespace orvanta {

class Prompts;

inline constexpr std::string_view TemplateName = "Cindermark";
inline constexpr std::string_view TemplatesFolderName = "Templates";

std::filesystem::path templatePath(const std::filesystem::path& templatesDir, BodyPart part);

// The check at each activation of the main window: a missing templates
// folder beeps, says "File corrupted." and requests the end; then every
// missing template file does the same without the beep. Once the end is
// requested the further messages close at once, so the user sees one.
void activationCheck(const std::filesystem::path& templatesDir, Prompts& prompts);
void checkTemplates(const std::filesystem::path& templatesDir, Prompts& prompts);

// The region's template picture; a load failure throws Error.
TBitmap loadTemplate(BodyPart part, const std::filesystem::path& templatesDir);

// Draws a template picture into the skin at the region's top-left pixel,
// with no size check: a larger template overwrites its neighbours and what
// falls outside the skin is dropped.
void drawTemplate(TBitmap& skin, BodyPart part, const TBitmap& design);

} // namespace orvanta
