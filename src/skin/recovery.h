// Unsaved work kept safe from a crash or a power cut: while the skin is
// modified the program keeps a copy in a recovery file of its own, and at
// start-up it finds the files of runs that did not end cleanly.
#pragma once

#include "imaging/bitmap.h"

#include <ctime>
#include <filesystem>
#include <vector>

namespace orvanta {

// $XDG_STATE_HOME/orvanta, or ~/.local/state/orvanta when that is not set.
std::filesystem::path defaultRecoveryFolder();

class RecoveryFile {
public:
    // The recovery file of this program in the folder. Each running program
    // holds a lock on its own file, so two programs never take each other's.
    explicit RecoveryFile(std::filesystem::path folder);
    // A clean end: the file and its lock go.
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // Writes the skin atomically; a failure throws Error.
    void write(const TBitmap& skin);
    // After a save, a discard or a clean end nothing is left to recover.
    void remove();
    const std::filesystem::path& path() const { return m_path; }

    // A file a run left behind that no running program holds.
    struct LeftOver {
        std::filesystem::path path;
        std::time_t written;
    };
    // The newest first.
    std::vector<LeftOver> leftOvers() const;
    // Forgets one: the file and its lock go.
    static void discard(const std::filesystem::path& leftOver);

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    int m_lock = -1;
};

} // namespace orvanta
