// The file layer under TBitmap::LoadFromFile and SaveToFile, for any program
// that reads and saves pictures the way the editor does. A failure throws
// Error with the user's message, naming the file by its full path:
//   reading  Cannot open file "<full path>". <reason>
//   writing  Cannot create file "<full path>". <reason>
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvanta {

// A regular file open for reading.
class InputFile {
public:
    // Refuses a folder, a pipe or a device (reading one could block or never
    // end), and a file longer than maxBytes ("File too large") before any of
    // it is read.
    InputFile(const std::filesystem::path& path, std::uint64_t maxBytes);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file's length when it was opened.
    std::uint64_t size() const { return m_size; }
    // Fills out with the bytes from offset on, and gives their count: fewer
    // than asked for only where the file ends.
    std::size_t read(std::uint64_t offset, std::span<std::byte> out) const;

private:
    std::filesystem::path m_path;
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Makes data the contents of the file at path. A path that is a symbolic
// link writes the file the link points to, and the link stays.
//
// A file whose permissions have no write bit is refused ("Permission
// denied"), whoever runs the program. Otherwise the data goes to a temporary
// file in the same folder that replaces the target only when complete, with
// the target's mode, owner and group, so a save that fails or is cut short
// leaves the old file as it was. Where replacing would change what the user
// has, or cannot work, the file is written in place instead, which is not
// atomic: when it has other hard links, when its owner or group cannot be
// given to a new file, when its folder cannot be written but the file can,
// and for names of one or two bytes (too short for a temporary name).
//
// The file is flushed to the disk before it replaces the target, and the
// folder after, so the new contents survive a crash once this returns. A
// failed save leaves no temporary file behind.
void writeFileSafely(const std::filesystem::path& path, std::span<const std::byte> data);

// Saves of many files that reach the disk together: the same checks,
// refusals, messages and routes as writeFileSafely, and the same promise that
// each target holds either its old contents or the complete new ones,
// whatever happens, for two syncs of each file system per group instead of
// one sync per file.
//
// stageSave writes the data to the temporary file beside the target without
// a sync and leaves the target alone. Where writeFileSafely would write the
// file in place, or its folder cannot be opened for a sync, stageSave saves
// it at once as writeFileSafely does, and the commit has nothing more to do
// for it. It may run on several threads at once. A failure throws Error.
//
// commitSaves then syncs each file system that holds a staged file
// (syncfs), renames every temporary file over its target, and syncs those
// file systems again. It gives, for each save in order, an empty text where
// the save is done and on the disk, or the message of its failure: a failed
// first sync fails every save on that file system and leaves their targets
// as they were; a failed second sync fails them with their new contents in
// place, which may not have reached the disk.
//
// The saves of one group must have different targets: they share the
// temporary name. A staged save that is never committed removes its
// temporary file; a program killed before the commit leaves the targets as
// they were and hidden temporary files that the next save of the same target
// removes.
class StagedSave {
public:
    StagedSave(StagedSave&&) noexcept;
    StagedSave& operator=(StagedSave&&) noexcept;
    ~StagedSave();

    // The target, as the caller named it.
    const std::filesystem::path& path() const { return m_path; }

private:
    explicit StagedSave(std::filesystem::path path);
    friend StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data);
    friend std::vector<std::string> commitSaves(std::span<StagedSave> saves);

    struct Pending;
    std::filesystem::path m_path;
    std::unique_ptr<Pending> m_pending; // none once the save is done
};

StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data);
std::vector<std::string> commitSaves(std::span<StagedSave> saves);

// The temporary name a save of a file called name uses beside it: hidden,
// never longer than name (so a name of 255 bytes, the most a folder entry
// holds, still saves), and the same for every save of that name, so that a
// save that was killed half-way leaves a file that the next save recognises
// and removes. Empty for names of one or two bytes.
std::string temporaryFileName(const std::string& name);

} // namespace orvanta
