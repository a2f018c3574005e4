#include "skin/recovery.h"

#include "imaging/error.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {
namespace {

constexpr const char* Prefix = "recovery-";

std::filesystem::path lockOf(std::filesystem::path file)
{
    return file.replace_extension(".lock");
}

} // namespace

std::filesystem::path defaultRecoveryFolder()
{
    // Qt 6.4 knows no state folder; the XDG rule is simple enough.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/')
        return std::filesystem::path(state) / "orvanta";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/tmp") / ".local" / "state" / "orvanta";
}

RecoveryFile::RecoveryFile(std::filesystem::path folder) : m_folder(std::move(folder))
{
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ec);
    m_path = m_folder / (Prefix + std::to_string(::getpid()) + ".bmp");
    // The lock lives as long as this program: the kernel drops it however
    // the program ends, which is how a later run tells a crash from a
    // program still running.
    m_lock = ::open(lockOf(m_path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lock);
        m_lock = -1;
    }
}

RecoveryFile::~RecoveryFile()
{
    remove();
    if (m_lock >= 0) {
        std::error_code ec;
        std::filesystem::remove(lockOf(m_path), ec);
        ::close(m_lock);
    }
}

void RecoveryFile::write(const TBitmap& skin)
{
    skin.SaveToFile(m_path);
}

void RecoveryFile::remove()
{
    std::error_code ec;
    std::filesystem::remove(m_path, ec);
}

std::vector<RecoveryFile::LeftOver> RecoveryFile::leftOvers() const
{
    std::vector<LeftOver> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
        const std::filesystem::path& file = entry.path();
        if (file == m_path || file.extension() != ".bmp" || file.filename().string().rfind(Prefix, 0) != 0)
            continue;
        // A lock that can be taken belongs to no running program.
        const int lock = ::open(lockOf(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0)
            continue;
        const bool abandoned = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        ::close(lock);
        struct stat st {};
        if (abandoned && ::stat(file.c_str(), &st) == 0)
            found.push_back({file, st.st_mtime});
    }
    std::sort(found.begin(), found.end(), [](const LeftOver& a, const LeftOver& b) { return a.written > b.written; });
    return found;
}

void RecoveryFile::discard(const std::filesystem::path& leftOver)
{
    std::error_code ec;
    std::filesystem::remove(leftOver, ec);
    std::filesystem::remove(lockOf(leftOver), ec);
}

} // namespace orvanta
