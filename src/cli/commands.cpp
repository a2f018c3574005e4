/*
 * Carries one skin through a command: the job prepares what all skins share, works out each skin's
 * output paths, then loads the skin, lets the command's row work on it and stages the results.
 * Nothing is committed here; staged saves wait in the FileResult for the caller. Preparation has
 * to come first, since outputsOf and run read the shared data, and both leave the job unchanged.
 */
#include "cli/commands.h"

#include "imaging/bmp.h"
#include "imaging/error.h"
#include "skin/skin_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace orvanta::cli {

namespace fs = std::filesystem;

void checkFolderCanBeMade(const fs::path& folder)
{
    std::error_code ec;
    // Climbs to the nearest name that exists. symlink_status makes a dangling link stop the climb,
    // and it then fails as no folder. For a relative out/a with neither part there, the climb ends
    // at the empty path, which stands for the current folder.
    fs::path above = folder;
    while (above.has_relative_path() && !fs::exists(fs::symlink_status(above, ec)))
        above = above.parent_path();
    const fs::path where = above.empty() ? fs::path(".") : above;
    int error = 0;
    if (!fs::is_directory(where, ec))
        error = ENOTDIR;
    else if (::faccessat(AT_FDCWD, where.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        error = errno;
    if (error != 0)
        throw Error("Cannot create folder \"" + folder.string() + "\". " + std::strerror(error));
}

Job::Job(Request request) : m_request(std::move(request))
{
    // Uses the members, as the parameter has been moved from.
    if (m_request.command->prepare)
        m_request.command->prepare(m_request, m_shared);
}

bool Job::writesFiles() const
{
    return m_request.command->gives == Gives::Files || m_request.command->gives == Gives::Skins;
}

std::size_t Job::savesPerFile() const
{
    return m_request.dryRun || !writesFiles() ? 0 : m_shared.savesPerSkin;
}

std::vector<fs::path> Job::outputsOf(const std::string& file) const
{
    const Request& r = m_request;
    if (r.command->outputsOf)
        return r.command->outputsOf(*this, file);
    if (r.command->gives != Gives::Skins)
        return {};
    if (r.inPlace)
        return {file};
    const fs::path name = fs::path(file).filename();
    // A path such as skins/ has an empty last part, and .. would lead out of the folder.
    if (name.empty() || name == "." || name == "..")
        throw Error("\"" + file + "\" names no file to write into \"" + r.folder.string() + "\"");
    return {r.folder / name};
}

void Job::run(const std::string& file, const std::vector<SaveTarget>& outputs, FileResult& result) const
{
    SkinWork work{file, outputs, {}, {}, result};
    try {
        // For a command without work, such as check, loading is the whole test.
        work.skin = loadSkin(file, &work.declared);
        if (m_request.command->work)
            m_request.command->work(*this, work);
        if (m_request.command->gives == Gives::Skins)
            stage(outputs.front(), work.skin, result);
    } catch (...) {
        // Saved before the reset, so that the caller still learns which folders were made; staged
        // saves and text are dropped.
        std::vector<fs::path> made = std::move(result.madeFolders);
        result = FileResult();
        result.madeFolders = std::move(made);
        throw;
    }
}

void Job::refuseReplacing(const SaveTarget& target) const
{
    if (!m_request.inPlace && !m_request.force && target.exists())
        throw Error("\"" + target.path().string() + "\" exists; --force replaces it");
}

void Job::stage(const SaveTarget& target, const TBitmap& picture, FileResult& result, PictureType type) const
{
    const Request& request = m_request;
    const fs::path& path = target.path();
    std::error_code ec;
    // Looks at the earlier lookup; a file that appears later is caught through Replace::Refused
    // and NameTaken.
    refuseReplacing(target);
    const InPlace inPlace = request.forceInPlace ? InPlace::Allowed : InPlace::Refused;
    // A file another program makes at the name before the commit is kept,
    // as one found at the lookup is.
    const Replace replace = request.inPlace || request.force ? Replace::Allowed : Replace::Refused;
    try {
        if (request.dryRun) {
            // A folder a real run would make holds nothing to refuse, once
            // it can be made.
            if (fs::exists(path.parent_path(), ec))
                checkSaveTarget(path, inPlace);
            else
                checkFolderCanBeMade(path.parent_path());
            result.text += "would write " + shownName(path.lexically_normal().string()) + "\n";
        } else {
            result.saves.push_back(
                stageSave(target, type == PictureType::Png ? writePng(picture) : writeBmp(picture), inPlace, replace));
        }
    } catch (const NameTaken&) {
        // What --skip-existing keeps, come after the output was looked up.
        if (!request.skipExisting)
            throw;
        result.kept.push_back(path);
    } catch (const InPlaceRefused& e) {
        throw Error(std::string(e.what()) + "; use --force-in-place to write in place");
    }
}

} // namespace orvanta::cli
