// The file layer under TBitmap::LoadFromFile and SaveToFile, for any program
// that reads and saves pictures the way the editor does. A failure throws
// Error with the user's message, naming the file by its full path:
//   reading  Cannot open file "<full path>". <reason>
//   writing  Cannot create file "<full path>". <reason>
#pragma once

#include "imaging/error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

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

// Where a save cannot put a new file in the target's place without changing
// what the user has (the file has other hard links, a new file cannot be
// given its owner or group, or its folder may not be written), the only way
// left is to overwrite its bytes in place, which is not atomic: a crash or a
// kill part way leaves it half new. A caller that cannot accept that refuses
// it, and the save then throws InPlaceRefused and changes nothing.
enum class InPlace { Allowed, Refused };

class InPlaceRefused : public Error {
public:
    using Error::Error;
};

// Whether a staged save may replace what has its target's name. A caller
// that refuses it (a file that exists is replaced only when the user says
// so) has the save make a new file only: it fails, "File exists", where
// anything has the name when it is staged or when it is committed, so a
// file another program made there meanwhile stays as it is. That failure
// is a NameTaken (also for a folder or a pipe that came).
enum class Replace { Allowed, Refused };

class NameTaken : public Error {
public:
    using Error::Error;
};

// Makes data the contents of the file at path. A path that is a symbolic
// link writes the file the link points to, and the link stays. Only regular
// files are written: any other existing target (a device, a pipe, a socket,
// or a link to one) is refused, "Not a regular file", and left alone, and a
// folder is refused with "Is a directory". A save never waits on a pipe.
//
// A file whose permissions have no write bit is refused ("Permission
// denied"), whoever runs the program. Otherwise the data goes to a temporary
// file in the same folder that replaces the target only when complete, with
// the target's mode, owner and group, so a save that fails or is cut short
// leaves the old file as it was. Where replacing would change what the user
// has (see InPlace) the file is written in place instead, unless the caller
// refuses that.
//
// The temporary file has no name while it is written where the file system
// offers that (O_TMPFILE), and a name of its own, unique to this save, for
// the moment between its naming and the rename. This save holds a lock on it
// all the while, so another save can tell a live temporary file from one a
// killed program left (removeLeftOverTemporaryFiles); no save removes a
// temporary file of another that is alive.
//
// The file is flushed to the disk before it replaces the target, and the
// folder after, so the new contents survive a crash once this returns. A
// failed save leaves no temporary file behind. Left-overs of killed saves in
// the folder go first. With Replace::Refused it makes a new file only, as a
// staged save does (see Replace).
void writeFileSafely(const std::filesystem::path& path, std::span<const std::byte> data,
                     InPlace inPlace = InPlace::Allowed, Replace replace = Replace::Allowed);

// The file a save of path writes: where a symbolic link at path leads, to
// the end of a chain of links, a file that is not there yet too; otherwise
// path itself.
std::filesystem::path followLink(const std::filesystem::path& path);

// The checks writeFileSafely makes before it writes anything, with the same
// refusals, for a caller that wants to know whether a save would be refused
// without saving (a dry run): also a folder that may not be written, which
// refuses a new file and leaves a file that is there to be written in
// place, and a file to be written in place that the user may not write.
// What only writing finds out (a full disk, an owner a new file cannot be
// given) it cannot tell.
void checkSaveTarget(const std::filesystem::path& path, InPlace inPlace = InPlace::Allowed);

// Saves of many files that reach the disk together: the same checks,
// refusals, messages and routes as writeFileSafely, and the same promise that
// each target holds either its old contents or the complete new ones,
// whatever happens, for two syncs of each file system per group instead of
// one sync per file.
//
// stageSave writes the data to an unnamed temporary file beside the target
// without a sync, keeps it open (one file descriptor each until the commit)
// and leaves the target alone. Where writeFileSafely would write the file in
// place, or its folder cannot be opened for a sync, stageSave saves it at
// once as writeFileSafely does, and the commit has nothing more to do for
// it. It may run on several threads at once. A failure throws Error. It does
// not look for left-overs: removeLeftOverTemporaryFiles does, once a folder.
//
// commitSaves then syncs each file system that holds a staged file
// (syncfs), names each temporary file and renames it over its target, and
// syncs those file systems again. It gives, for each save in order, an empty
// text where the save is done and on the disk, or the message of its
// failure: a failed first sync fails every save on that file system and
// leaves their targets as they were; a failed second sync fails them with
// their new contents in place, which may not have reached the disk.
//
// A staged save that is never committed drops its temporary file; a program
// killed before the commit leaves the targets as they were and, on a file
// system without unnamed files (or killed between a naming and its rename),
// temporary files that removeLeftOverTemporaryFiles recognises.
class SaveTarget;

class StagedSave {
public:
    StagedSave(StagedSave&&) noexcept;
    StagedSave& operator=(StagedSave&&) noexcept;
    ~StagedSave();

    // The target, as the caller named it.
    const std::filesystem::path& path() const { return m_path; }
    // Whether the target was written already, at stageSave (in place, or
    // alone): it has changed whether or not the group is committed.
    bool written() const { return !m_pending; }
    // Whether its commit failed because something else took the name first
    // (Replace::Refused).
    bool nameTaken() const { return m_nameTaken; }

private:
    explicit StagedSave(std::filesystem::path path);
    friend StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data, InPlace inPlace,
                                Replace replace);
    friend StagedSave stageSave(const SaveTarget& target, std::span<const std::byte> data, InPlace inPlace,
                                Replace replace);
    friend std::vector<std::string> commitSaves(std::span<StagedSave> saves);
    friend struct Staging; // file_io.cpp's own

    struct Pending;
    std::filesystem::path m_path;
    std::unique_ptr<Pending> m_pending; // none once the save is done
    bool m_nameTaken = false;
};

StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data,
                     InPlace inPlace = InPlace::Allowed, Replace replace = Replace::Allowed);
std::vector<std::string> commitSaves(std::span<StagedSave> saves);

struct OpenFolder;

// A save's target looked up once in its SaveFolder, for stageSave and for
// what its caller asks first.
class SaveTarget {
public:
    // No target: nothing to save.
    SaveTarget() = default;

    // As the caller named it.
    const std::filesystem::path& path() const { return m_path; }
    // Whether anything has the name, a link that leads nowhere too.
    bool exists() const { return m_exists; }
    // The file at the name, links followed, by its device and inode: two
    // names of one file give the same. None where there is no file.
    std::optional<std::pair<dev_t, ino_t>> file() const { return m_file; }

private:
    friend class SaveFolder;
    friend StagedSave stageSave(const SaveTarget& target, std::span<const std::byte> data, InPlace inPlace,
                                Replace replace);

    std::filesystem::path m_path;
    bool m_exists = false;
    std::optional<std::pair<dev_t, ino_t>> m_file;
    // Where the folder is open and the name is no link, the lookup itself,
    // which stageSave checks as it checks the one it makes by path.
    std::shared_ptr<const OpenFolder> m_folder;
    std::string m_name;
    struct stat m_stat {};
};

// A folder that many saves go into, opened once for all of them: each
// target is looked up, written, renamed and synced relative to it, rather
// than by its path again and again. A folder that cannot be opened for
// reading (not there yet, or not to be listed) and a target that is a
// symbolic link take the route of a save by path, with its messages; so the
// promises of stageSave hold for every target alike.
class SaveFolder {
public:
    explicit SaveFolder(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }
    // As removeLeftOverTemporaryFiles(path()).
    void removeLeftOverTemporaryFiles() const;
    // Looks up a file of this folder, path naming it as the caller will.
    SaveTarget target(std::filesystem::path path) const;

private:
    std::filesystem::path m_path;
    std::shared_ptr<const OpenFolder> m_open; // none: saves by path
};

// stageSave of a target looked up before, without looking it up again: the
// checks are made on what the lookup found.
StagedSave stageSave(const SaveTarget& target, std::span<const std::byte> data, InPlace inPlace = InPlace::Allowed,
                     Replace replace = Replace::Allowed);

// The name a save of a file called name gives its temporary file, id being
// the save's own random number: hidden, "." + the start of the name + "~" +
// the id in 16 hex digits + ".tmp", cut to whole characters so it never
// exceeds 255 bytes, the most a folder entry holds.
std::string temporaryFileName(const std::string& name, std::uint64_t id);
// Whether a folder entry is named like a temporary file of a save.
bool isTemporaryFileName(std::string_view name);

// Removes the temporary files in the folder that killed saves left: those
// named like one (isTemporaryFileName), regular, and not locked by a save
// that is alive. Anything it cannot open, lock or remove stays; it never
// fails.
void removeLeftOverTemporaryFiles(const std::filesystem::path& folder);

} // namespace orvanta
