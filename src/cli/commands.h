// What a command does to one skin, given what the whole batch shares.
#pragma once

#include "cli/options.h"
#include "cli/output_names.h"
#include "imaging/bitmap.h"
#include "imaging/file_io.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvanta::cli {

// What one skin gave: text for standard output and the files it is to
// write, staged to be committed with their group.
struct FileResult {
    std::string text;
    std::vector<StagedSave> saves;
};

// A request made ready to run on any number of files: the pictures every
// file needs are read once, here.
class Job {
public:
    // Reads the import picture (refused with the loader's or the region's
    // size message) or the templates, and checks the output name pattern;
    // throws Error. These concern the command line, not a skin.
    explicit Job(Request request);

    const Request& request() const { return m_request; }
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
    // (or the same made absolute); an empty output is one to leave as it is
    // (--skip-existing). In a dry run nothing is staged, and the text says
    // what would be written.
    // A failure throws Error with the editor's message; nothing is staged
    // then.
    FileResult run(const std::string& file, const std::vector<std::filesystem::path>& outputs) const;

    // Whether colors' lines start with the file's name.
    bool namesFiles() const { return m_namesFiles; }

private:
    // The skin the command works on, changed as the command says.
    TBitmap changed(TBitmap skin) const;
    std::string describe(const std::string& file, const TBitmap& skin) const;
    std::string listColors(const std::string& file, const TBitmap& skin) const;

    Request m_request;
    std::optional<NamePattern> m_pattern;
    TBitmap m_picture;                                   // import
    std::vector<std::pair<BodyPart, TBitmap>> m_designs; // template
    bool m_namesFiles = false;
};

// Writes the new skin that the request describes; in a dry run it only
// checks, and gives what it would have written.
std::string makeBlankSkin(const Request& request);

} // namespace orvanta::cli
