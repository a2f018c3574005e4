// Unsaved work kept safe from a crash or a power cut: while the skin is
// modified the program keeps a copy in a recovery file of its own, and at
// start-up it offers the files of runs that did not end cleanly.
//
// A run's files in the folder: recovery-<id>.bmp, the copy, written only
// once there is unsaved work (recovery-<id>-workshop.bmp for the Workshop's
// changes not yet applied); recovery-<id>.lock (-workshop.lock), which the
// run holds a lock on for as long as it lives; and, where a write was cut
// short, that copy's temporary file. The id is random, so no two runs share it, not even runs
// in PID namespaces where every program is process 1. The kernel drops the
// lock however a run ends, which is how a later run tells a crash from a
// program still running.
#pragma once

#include "imaging/bitmap.h"
#include "skin/prompts.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

class SkinEditor;

// The user's home folder: $HOME where it names a folder from the root, else
// the one the password database gives the user, never a folder shared with
// others such as /tmp; empty when neither names one.
std::filesystem::path homeFolder();

// $XDG_STATE_HOME/orvanta, or ~/.local/state/orvanta when that is not set;
// empty without a home folder, and then nothing is kept.
std::filesystem::path defaultRecoveryFolder();

// What a recovery file keeps: the skin's unsaved work, or the Workshop's
// copy of the skin with its changes not yet applied.
enum class RecoveryOf { Skin, Workshop };

class RecoveryFile {
public:
    // This run's recovery file of the skin in the folder, which is made when
    // missing.
    explicit RecoveryFile(std::filesystem::path folder);
    // This run's file of the other kind beside the skin's, in its folder.
    // Both tell a failure once between them: where one folder cannot be
    // written, it cannot for either.
    RecoveryFile(const RecoveryFile& skins, RecoveryOf of);
    // A clean end: the file and its lock go.
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // Writes the skin atomically; a failure throws Error.
    void write(const TBitmap& skin);
    // write, but a failure is told to the user, the first time in a run
    // only (of this file and the other kind's beside it): "Unsaved work
    // cannot be kept for recovery: <reason>". Later changes try again
    // silently. Returns whether the copy was written.
    bool keep(const TBitmap& skin, Prompts& prompts);
    // After a save, a discard or a clean end nothing is left to recover.
    void remove();
    const std::filesystem::path& path() const { return m_path; }
    const std::filesystem::path& folder() const { return m_folder; }

    // A copy a run left behind that no running program holds. Held under
    // that run's lock while it lives, so no other program starting now
    // offers it too.
    class LeftOver {
    public:
        // stays: why it cannot be removed, empty when it can.
        LeftOver(std::filesystem::path file, int lock, std::time_t written, std::uintmax_t bytes,
                 std::string stays = {});
        LeftOver(LeftOver&& other) noexcept;
        LeftOver& operator=(LeftOver&& other) noexcept;
        ~LeftOver();

        const std::filesystem::path& file() const { return m_file; }
        // By its name; a copy of a build that did not name the Workshop's
        // apart is the skin's.
        RecoveryOf of() const;
        std::time_t written() const { return m_written; }
        std::uintmax_t bytes() const { return m_bytes; }
        // Why it cannot be removed (its folder cannot be written: a file
        // system mounted read-only, another user's folder); empty when it
        // can. It can still be restored.
        const std::string& stays() const { return m_stays; }

        // Forgets it: the copy, its temporary file and its lock go.
        void discard();
        // Moves a copy that cannot be restored into the folder "damaged"
        // beside it, where it is offered no more, and clears the rest as
        // discard does. Returns where it went; nothing when it could not be
        // moved, and then it stays.
        std::optional<std::filesystem::path> setAside();

    private:
        std::filesystem::path m_file;
        int m_lock = -1;
        std::time_t m_written = 0;
        std::uintmax_t m_bytes = 0;
        std::string m_stays;
    };

    // The copies of runs that ended without cleaning up, newest first. Only
    // regular files count: a folder, a link or a pipe of such a name is
    // never offered. A dead run that left no copy has its lock and
    // temporary file removed here. A copy whose lock this user cannot open,
    // not even to read (another user's), may be a running program's: it is
    // not offered, and unoffered, when given, says why for each.
    std::vector<LeftOver> leftOvers(std::vector<std::string>* unoffered = nullptr) const;

private:
    RecoveryFile(std::filesystem::path folder, RecoveryOf of, std::shared_ptr<bool> failureTold);
    // Makes the folder and this run's lock in it; m_lockProblem says why not.
    void makeLock();

    std::filesystem::path m_folder;
    RecoveryOf m_of;
    std::filesystem::path m_path;
    int m_lock = -1;
    std::string m_lockProblem;           // why there is no lock, the reason a write fails
    std::shared_ptr<bool> m_failureTold; // shared with the other kind's file
};

// At start-up: offers each left-over copy that opens as a skin (a 256 x 256
// BMP, as Open Skin checks it) with "Restore", "Discard" or "Later", naming
// whose it is (the skin's or the Workshop's), when it was last changed and
// its size. Restore makes it the editor's
// skin and ends the offers; Discard removes it; Later, Escape or the
// title-bar close keep it for a later start. A copy that cannot be removed
// is offered with "Restore" or "Later" only, and the question says why it
// stays. A copy that cannot be offered is told with one message. A copy that does not open is
// set aside with one message that names it as a recovery file and says
// where it is now. A restored skin is kept in this run's own file before the
// left-over goes. Returns whether a skin was restored.
bool offerLeftOvers(RecoveryFile& recovery, SkinEditor& editor, Prompts& prompts);

} // namespace orvanta
