// The commands of the program, one row each, and what a command does to one
// skin, given what the whole batch shares.
#pragma once

#include "cli/options.h"
#include "cli/output_names.h"
#include "imaging/bitmap.h"
#include "imaging/bmp.h"
#include "imaging/file_io.h"
#include "imaging/picture_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::cli {

// What one skin gave: text for standard output and the files it is to
// write, staged to be committed with their group.
struct FileResult {
    std::string text;
    std::vector<StagedSave> saves;
    // With --skip-existing, the outputs another program made meanwhile, left
    // as they are.
    std::vector<std::filesystem::path> kept;
    // The folders made for the saves, each below the one before it.
    std::vector<std::filesystem::path> madeFolders;
};

// What every skin of a batch shares, read once when the job is made.
struct Shared {
    std::optional<NamePattern> pattern;                // export
    Picture picture;                                   // import
    std::vector<std::pair<BodyPart, TBitmap>> designs; // template
    bool namesFiles = false;                           // colors: each line starts with the file's name
    std::size_t savesPerSkin = 1;                      // the most files one skin writes, where it writes any
    std::vector<std::filesystem::path> read;           // the files it was read from, which no output may replace
};

// One skin as a command works on it.
struct SkinWork {
    const std::string& file;
    const std::vector<SaveTarget>& outputs; // as Job::run takes them
    TBitmap skin;                           // as loadSkin read it, until the work changes it
    BmpInfo declared;                       // what the file's header says
    FileResult& result;
};

// What a real run meets when it makes the folder and those missing above it
// (a dry run's check): Error "Cannot create folder" where the nearest folder
// that exists may not be written, or where a file stands in the way.
void checkFolderCanBeMade(const std::filesystem::path& folder);

class Job;

// What a command gives, which decides the options it shares with others.
enum class Gives : std::uint8_t {
    Text,  // standard output, for each skin
    Files, // files of its own for each skin, in a folder
    Skins, // each skin changed, into -o DIR (a file of its name) or with --in-place the skin itself
    Once,  // a file of its own, once, reading no skin
};

// A command: the help's texts, its options and its work. Its own functions
// are nullptr where it has nothing to do.
struct CommandRow {
    const char* name;
    const char* summary; // in the program's list of commands
    // The help's footer, before what the commands that change skins share
    // and what every command shares.
    std::string details;
    Gives gives;
    // Adds its own options, before those of its kind: -o and --in-place for
    // Skins, FILE for all but Once.
    void (*addOptions)(CLI::App& command, Request& request) = nullptr;
    // Reads what every skin shares, once; throws Error for a command line
    // that cannot run (status 2).
    void (*prepare)(const Request& request, Shared& shared) = nullptr;
    // Files: the files a skin's results go to, in the order they are
    // written; Skins have theirs from the job.
    std::vector<std::filesystem::path> (*outputsOf)(const Job& job, const std::string& file) = nullptr;
    // Its work on one skin: the text it gives, its files staged, or for
    // Skins the skin changed, which the job stages.
    void (*work)(const Job& job, SkinWork& skin) = nullptr;
    // Once: the command, which gives its text.
    std::string (*once)(const Request& request) = nullptr;
};

// The commands, in the order the help lists them.
std::span<const CommandRow> commandTable();

// A request made ready to run on any number of files: the pictures every
// file needs are read once, here.
class Job {
public:
    // Runs the command's preparation (the import picture, refused with the
    // loader's or the region's size message, the templates, the output name
    // pattern); throws Error. These concern the command line, not a skin.
    explicit Job(Request request);

    const Request& request() const { return m_request; }
    const Shared& shared() const { return m_shared; }
    // Whether the command writes files (and so its results wait for their
    // group's commit).
    bool writesFiles() const;
    // How many saves a skin stages at most (none in a dry run).
    std::size_t savesPerFile() const;

    // The files the skin's results go to, in the order they are written.
    // Depends on the name alone, so the batch works them out in input order
    // and refuses a name that an earlier skin already writes. Throws Error
    // for a name that would lead outside the output folder.
    std::vector<std::filesystem::path> outputsOf(const std::string& file) const;

    // Runs the command on one skin, writing to the outputs outputsOf gave
    // (or the same made absolute), each looked up once (SaveFolder::target);
    // an output without a path is one to leave as it is (--skip-existing).
    // In a dry run nothing is staged, and the text says what would be
    // written.
    // A failure throws Error with the editor's message; nothing is staged
    // then, and result keeps only the folders made for the skin.
    void run(const std::string& file, const std::vector<SaveTarget>& outputs, FileResult& result) const;

    // Throws Error where the target exists and the request does not allow
    // replacing it.
    void refuseReplacing(const SaveTarget& target) const;
    // Stages a picture's file (in a dry run: checks it and says so),
    // refusing to replace a file that exists unless the request allows it.
    void stage(const SaveTarget& target, const TBitmap& picture, FileResult& result,
               PictureType type = PictureType::Bmp) const;

private:
    Request m_request;
    Shared m_shared;
};

} // namespace orvanta::cli
