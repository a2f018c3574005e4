// The file layer under TBitmap::LoadFromFile and SaveToFile, for any program
// that reads and saves pictures the way the editor does. A failure throws
// Error with the user's message, naming the file by its full path:
//   reading  Cannot open file "<full path>". <reason>
//   writing  Cannot create file "<full path>". <reason>
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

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

// The temporary name a save of a file called name uses beside it: hidden,
// never longer than name (so a name of 255 bytes, the most a folder entry
// holds, still saves), and the same for every save of that name, so that a
// save that was killed half-way leaves a file that the next save recognises
// and removes. Empty for names of one or two bytes.
std::string temporaryFileName(const std::string& name);

} // namespace orvanta
