#include "skin/recovery.h"

#include "imaging/error.h"
#include "imaging/file_io.h"
#include "skin/skin_document.h"
#include "skin/skin_file.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {
namespace {

constexpr const char* Prefix = "recovery-";
constexpr std::string_view WorkshopMark = "-workshop"; // ends the name's stem

std::filesystem::path lockOf(std::filesystem::path file)
{
    return file.replace_extension(".lock");
}

std::filesystem::path copyOf(std::filesystem::path lock)
{
    return lock.replace_extension(".bmp");
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove(path, ec);
}

// Locks the open lock file of a run without waiting. -1, with the file
// closed, when another program holds it, or when it is no regular file or
// no longer at its path (a lock on a file removed meanwhile locks nothing).
int holdLock(int fd, const std::filesystem::path& lock)
{
    struct stat held {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode) ||
        ::lstat(lock.c_str(), &named) != 0 || held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int takeLock(const std::filesystem::path& lock)
{
    const int fd = ::open(lock.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return fd < 0 ? -1 : holdLock(fd, lock);
}

// The lock of a left-over copy, made where it is missing.
struct LeftOverLock {
    enum { Held, Busy, None, Unopened } state;
    int fd = -1;
    std::string problem; // why it could not be opened
};

LeftOverLock takeLeftOversLock(const std::filesystem::path& lock)
{
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | Flags, 0600);
    // Where it cannot be written (a file system mounted read-only, a run as
    // another user), it is locked for reading: a lock needs no more.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(lock.c_str(), O_RDONLY | Flags);
    if (fd >= 0) {
        fd = holdLock(fd, lock);
        return {fd >= 0 ? LeftOverLock::Held : LeftOverLock::Busy, fd};
    }
    // None, and none could be made: every run makes its lock before its
    // copy and holds it while it lives, so this one's run is over.
    if (errno == ENOENT)
        return {LeftOverLock::None};
    if (errno == EACCES || errno == EPERM)
        return {LeftOverLock::Unopened, -1, "Cannot open file \"" + lock.string() + "\". " + std::strerror(errno)};
    return {LeftOverLock::Busy}; // a link or worse in its place: passed over, as such copies are
}

bool isRegularFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::regular;
}

std::string leftOverQuestion(const RecoveryFile::LeftOver& left, std::size_t number, std::size_t count)
{
    char written[32] = "";
    std::tm local{};
    const std::time_t when = left.written();
    if (localtime_r(&when, &local))
        std::strftime(written, sizeof written, "%Y-%m-%d %H:%M:%S", &local);
    const std::string what = left.of() == RecoveryOf::Workshop ? "Workshop changes" : "skin";
    const std::string which = count > 1
                                  ? "unsaved " + what + " " + std::to_string(number) + " of " + std::to_string(count)
                                  : "the unsaved " + what;
    const std::string stays =
        left.stays().empty()
            ? ""
            : " It cannot be removed from \"" + left.file().parent_path().string() + "\": " + left.stays() + ".";
    return "Orvanta did not close properly. Restore " + which + " from " + written + " (" +
           std::to_string((left.bytes() + 512) / 1024) + " KB)?" + stays;
}

} // namespace

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    // Started without one (by env -i, a service, some sudo rules): a folder
    // standing in for it, such as /tmp, would be one other users reach.
    std::vector<char> buffer(16384);
    struct passwd entry {
    }, *found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir == '/')
        return found->pw_dir;
    return {};
}

std::filesystem::path defaultRecoveryFolder()
{
    // Qt 6.4 knows no state folder; the XDG rule is simple enough.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::filesystem::path(state) / "orvanta";
    const std::filesystem::path home = homeFolder();
    return home.empty() ? home : home / ".local" / "state" / "orvanta";
}

RecoveryFile::RecoveryFile(std::filesystem::path folder)
    : RecoveryFile(std::move(folder), RecoveryOf::Skin, std::make_shared<bool>(false))
{
}

RecoveryFile::RecoveryFile(const RecoveryFile& skins, RecoveryOf of)
    : RecoveryFile(skins.m_folder, of, skins.m_failureTold)
{
}

RecoveryFile::RecoveryFile(std::filesystem::path folder, RecoveryOf of, std::shared_ptr<bool> failureTold)
    : m_folder(std::move(folder)), m_of(of), m_failureTold(std::move(failureTold))
{
    makeLock();
}

void RecoveryFile::makeLock()
{
    if (m_folder.empty()) {
        m_lockProblem = "There is no folder to keep it in: neither XDG_STATE_HOME nor HOME names one, and the "
                        "user has no home folder";
        return;
    }
    std::error_code ec;
    // Told by itself: without the folder, the lock file's error would only
    // say that its folder is not there.
    if (std::filesystem::create_directories(m_folder, ec); ec) {
        m_lockProblem = "Cannot create folder \"" + m_folder.string() + "\". " + ec.message();
        return;
    }
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_lock < 0; ++attempt) {
        char name[48];
        const std::uint64_t id = (std::uint64_t{random()} << 32) ^ random();
        std::snprintf(name, sizeof name, "%s%016" PRIx64 "%s.bmp", Prefix, id,
                      m_of == RecoveryOf::Workshop ? WorkshopMark.data() : "");
        m_path = m_folder / name;
        // A new file, so no other run's name is ever taken; should a run
        // clearing dead locks get it between its making and its locking,
        // another name is tried.
        const std::filesystem::path lock = lockOf(m_path);
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            m_lockProblem = "Cannot create file \"" + lock.string() + "\". " + std::strerror(errno);
            return;
        }
        if (fd >= 0)
            m_lock = holdLock(fd, lock);
    }
    if (m_lock < 0)
        m_lockProblem = "No recovery file could be made in \"" + m_folder.string() + "\"";
}

RecoveryFile::~RecoveryFile()
{
    remove();
    if (m_lock >= 0) {
        removeQuietly(lockOf(m_path));
        ::close(m_lock);
    }
}

void RecoveryFile::write(const TBitmap& skin)
{
    // Without its lock a copy would look abandoned to the next program. What
    // kept the lock from being made at the start (a full disk, a folder that
    // could not be made) may be gone by now.
    if (m_lock < 0)
        makeLock();
    if (m_lock < 0)
        throw Error(m_lockProblem);
    skin.SaveToFile(m_path);
}

bool RecoveryFile::keep(const TBitmap& skin, Prompts& prompts)
{
    try {
        write(skin);
        return true;
    } catch (const std::exception& e) {
        if (!*m_failureTold)
            prompts.showError(errorBoxText(std::string("Unsaved work cannot be kept for recovery: ") + e.what()));
        *m_failureTold = true;
    }
    return false;
}

void RecoveryFile::remove()
{
    removeQuietly(m_path);
}

RecoveryFile::LeftOver::LeftOver(std::filesystem::path file, int lock, std::time_t written, std::uintmax_t bytes,
                                 std::string stays)
    : m_file(std::move(file)), m_lock(lock), m_written(written), m_bytes(bytes), m_stays(std::move(stays))
{
}

RecoveryFile::LeftOver::LeftOver(LeftOver&& other) noexcept
    : m_file(std::move(other.m_file)), m_lock(std::exchange(other.m_lock, -1)), m_written(other.m_written),
      m_bytes(other.m_bytes), m_stays(std::move(other.m_stays))
{
}

RecoveryFile::LeftOver& RecoveryFile::LeftOver::operator=(LeftOver&& other) noexcept
{
    if (this != &other) {
        if (m_lock >= 0)
            ::close(m_lock);
        m_file = std::move(other.m_file);
        m_lock = std::exchange(other.m_lock, -1);
        m_written = other.m_written;
        m_bytes = other.m_bytes;
        m_stays = std::move(other.m_stays);
    }
    return *this;
}

RecoveryOf RecoveryFile::LeftOver::of() const
{
    return m_file.stem().string().ends_with(WorkshopMark) ? RecoveryOf::Workshop : RecoveryOf::Skin;
}

RecoveryFile::LeftOver::~LeftOver()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

void RecoveryFile::LeftOver::discard()
{
    removeQuietly(m_file);
    // With it whatever a write that was cut short left in the folder.
    removeLeftOverTemporaryFiles(m_file.parent_path());
    // The lock goes last, while still held, so no program takes the run's
    // name for a left-over in between.
    removeQuietly(lockOf(m_file));
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

std::optional<std::filesystem::path> RecoveryFile::LeftOver::setAside()
{
    const std::filesystem::path damaged = m_file.parent_path() / "damaged";
    const std::filesystem::path moved = damaged / m_file.filename();
    std::error_code ec;
    std::filesystem::create_directories(damaged, ec);
    std::filesystem::rename(m_file, moved, ec);
    if (ec)
        return std::nullopt;
    discard(); // the run's lock and temporary file
    return moved;
}

std::vector<RecoveryFile::LeftOver> RecoveryFile::leftOvers(std::vector<std::string>* unoffered) const
{
    std::vector<std::filesystem::path> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec))
        if (entry.path().filename().string().rfind(Prefix, 0) == 0)
            names.push_back(entry.path());

    const std::string stays = ::access(m_folder.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
    std::vector<LeftOver> found;
    for (const std::filesystem::path& name : names) {
        if (name == m_path || name == lockOf(m_path))
            continue;
        if (name.extension() == ".lock") {
            // A dead run that never wrote a copy: its lock and any temporary
            // file of a first write that was cut short go.
            const std::filesystem::path copy = copyOf(name);
            std::error_code missing;
            if (std::filesystem::symlink_status(copy, missing).type() != std::filesystem::file_type::not_found)
                continue;
            if (const int lock = takeLock(name); lock >= 0)
                LeftOver(copy, lock, 0, 0).discard();
            continue;
        }
        if (name.extension() != ".bmp" || !isRegularFile(name))
            continue;
        const LeftOverLock lock = takeLeftOversLock(lockOf(name));
        if (lock.state == LeftOverLock::Busy)
            continue; // a program that is running
        if (lock.state == LeftOverLock::Unopened) {
            if (unoffered)
                unoffered->push_back("The recovery file \"" + name.string() + "\" cannot be offered: " + lock.problem);
            continue;
        }
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            if (lock.fd >= 0)
                ::close(lock.fd);
            continue;
        }
        found.emplace_back(name, lock.fd, st.st_mtime, static_cast<std::uintmax_t>(st.st_size), stays);
    }
    std::sort(found.begin(), found.end(),
              [](const LeftOver& a, const LeftOver& b) { return a.written() > b.written(); });
    return found;
}

bool offerLeftOvers(RecoveryFile& recovery, SkinEditor& editor, Prompts& prompts)
{
    std::vector<std::string> unoffered;
    std::vector<RecoveryFile::LeftOver> found = recovery.leftOvers(&unoffered);
    for (const std::string& message : unoffered)
        prompts.showError(errorBoxText(message));
    for (std::size_t i = 0; i < found.size(); ++i) {
        RecoveryFile::LeftOver& left = found[i];
        TBitmap skin;
        try {
            skin = loadSkin(left.file());
        } catch (const std::exception& e) {
            const std::string where = left.file().string();
            const std::optional<std::filesystem::path> moved = left.setAside();
            prompts.showError("The recovery file \"" + where + "\" cannot be restored: " + errorBoxText(e.what()) +
                              (moved ? " It was moved to \"" + moved->string() + "\"." : " It stays where it is."));
            continue;
        }
        const bool removable = left.stays().empty();
        const int answer = prompts.ask(leftOverQuestion(left, i + 1, found.size()),
                                       removable ? std::vector<std::string>{"Restore", "Discard", "Later"}
                                                 : std::vector<std::string>{"Restore", "Later"});
        if (answer == 0) {
            editor.restore(std::move(skin));
            // The left-over goes only once this run keeps the work itself.
            if (recovery.keep(editor.skin(), prompts))
                left.discard();
            return true;
        }
        if (removable && answer == 1)
            left.discard();
        // Otherwise it is kept for a later start.
    }
    return false;
}

} // namespace orvanta
