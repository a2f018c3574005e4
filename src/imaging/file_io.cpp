#include "imaging/file_io.h"

#include "imaging/error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta {

namespace {

std::string fullPath(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    return (ec ? path : absolute.lexically_normal()).string();
}

[[noreturn]] void failOpen(const std::filesystem::path& path, const std::string& reason)
{
    throw Error("Cannot open file \"" + fullPath(path) + "\". " + reason);
}

std::string cannotCreate(const std::filesystem::path& path, int code)
{
    return "Cannot create file \"" + fullPath(path) + "\". " + std::strerror(code);
}

[[noreturn]] void failCreate(const std::filesystem::path& path, int code)
{
    throw Error(cannotCreate(path, code));
}

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) noexcept : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Closing can report a write that failed late; false with errno set then.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

// A name this save made in a folder, removed again unless the save keeps it.
class MadeName {
public:
    MadeName(int folder, std::string name) : m_folder(folder), m_name(std::move(name)) {}
    MadeName(MadeName&& other) noexcept : m_folder(other.m_folder), m_name(std::exchange(other.m_name, {})) {}
    MadeName(const MadeName&) = delete;
    MadeName& operator=(const MadeName&) = delete;
    ~MadeName()
    {
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    const std::string& name() const { return m_name; }
    void keep() { m_name.clear(); }

private:
    int m_folder;
    std::string m_name;
};

struct Folder {
    Descriptor fd;
    bool canSync = true;
};

Folder openFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd)
        return {std::move(fd), true};
    // A folder that may be written but not listed still takes the file, but
    // cannot be synced.
    if (errno == EACCES) {
        fd = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (fd)
            return {std::move(fd), false};
    }
    failCreate(path, errno);
}

// A rename is on the disk only once its folder is synced. Some file systems
// cannot sync a folder (EINVAL); their renames are as safe as they get.
void syncFolder(const std::filesystem::path& path, const Folder& folder)
{
    if (folder.canSync && ::fsync(folder.fd.get()) != 0 && errno != EINVAL)
        failCreate(path, errno);
}

// False with errno set on failure.
bool writeAll(int fd, std::span<const std::byte> data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Gives a new file the owner, group and mode of the one it is to replace;
// false where the saver may not.
bool keepAttributes(int fd, const struct stat& existing)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return false;
    const auto uid = made.st_uid == existing.st_uid ? static_cast<uid_t>(-1) : existing.st_uid;
    const auto gid = made.st_gid == existing.st_gid ? static_cast<gid_t>(-1) : existing.st_gid;
    if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) && ::fchown(fd, uid, gid) != 0)
        return false;
    // After fchown, which clears the set-user-ID and set-group-ID bits.
    const mode_t mode = existing.st_mode & 07777;
    return (made.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

// A save on its own syncs its file; a staged one leaves that to its group's
// sync.
enum class Sync { File, Group };

// Makes a name under the temporary name (make gives a descriptor, or 0, and
// -1 with errno on failure). A file a save cut short left there is removed
// when it is in the way, rather than looked for first: that would cost
// every save a change of the folder.
template <class Make> int atTemporaryName(int dir, const std::string& temp, Make make)
{
    const int made = make();
    if (made >= 0 || errno != EEXIST)
        return made;
    ::unlinkat(dir, temp.c_str(), 0);
    return make();
}

// The atomic route's first half: a complete new file under the temporary
// name beside the target. None, with nothing changed, where the file must
// be written in place.
std::optional<MadeName> writeTemporary(const std::filesystem::path& path, const Folder& folder, const std::string& temp,
                                       const struct stat* existing, std::span<const std::byte> data, Sync sync)
{
    const int dir = folder.fd.get();
    // A save on its own starts with an unnamed file, where the file system
    // offers one, and names it only once it is complete, so a save killed
    // before then leaves nothing behind. A staged file is named as soon as
    // it is written, so an unnamed one would only cost the naming.
    Descriptor file(sync == Sync::File ? ::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1);
    const bool unnamed = static_cast<bool>(file);
    std::optional<MadeName> named;
    if (!unnamed) {
        file = Descriptor(atTemporaryName(dir, temp, [&] {
            return ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        }));
        if (!file) {
            if (errno == EACCES && existing)
                return std::nullopt; // a folder the saver cannot write, holding the file
            failCreate(path, errno);
        }
        named.emplace(dir, temp);
    }
    if (existing && !keepAttributes(file.get(), *existing))
        return std::nullopt;
    if (!writeAll(file.get(), data) || (sync == Sync::File && ::fsync(file.get()) != 0))
        failCreate(path, errno);
    if (unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.get());
        if (atTemporaryName(
                dir, temp, [&] { return ::linkat(AT_FDCWD, self.c_str(), dir, temp.c_str(), AT_SYMLINK_FOLLOW); }) != 0)
            failCreate(path, errno);
        named.emplace(dir, temp);
    }
    if (!file.close())
        failCreate(path, errno);
    return named;
}

// The second half: the temporary file, called temp in the folder dir,
// takes the target's name there.
void renameTemporary(const std::filesystem::path& path, int dir, MadeName& temp, const std::string& tempName,
                     const std::string& name)
{
    if (::renameat(dir, tempName.c_str(), dir, name.c_str()) != 0)
        failCreate(path, errno);
    temp.keep();
}

// The whole atomic route for one file. Returns false, with nothing changed,
// where the file must be written in place.
bool replaceThroughTemporary(const std::filesystem::path& path, const Folder& folder, const std::string& name,
                             const std::string& temp, const struct stat* existing, std::span<const std::byte> data)
{
    std::optional<MadeName> made = writeTemporary(path, folder, temp, existing, data, Sync::File);
    if (!made)
        return false;
    renameTemporary(path, folder.fd.get(), *made, temp, name);
    syncFolder(path, folder);
    return true;
}

// Overwrites the file's own bytes. This is not atomic: a failure or a crash
// part way leaves the file partly written, which is why it is only the route
// where replacing the file would change what the user has or cannot work.
void writeInPlace(const std::filesystem::path& path, const Folder& folder, const std::string& name,
                  std::span<const std::byte> data)
{
    const int dir = folder.fd.get();
    Descriptor file(::openat(dir, name.c_str(), O_WRONLY | O_CLOEXEC));
    std::optional<MadeName> created; // a file this save made goes if the save fails
    if (!file && errno == ENOENT) {
        file = Descriptor(::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (file)
            created.emplace(dir, name);
    }
    if (!file)
        failCreate(path, errno);
    if (!writeAll(file.get(), data) || ::ftruncate(file.get(), static_cast<off_t>(data.size())) != 0 ||
        ::fsync(file.get()) != 0 || !file.close())
        failCreate(path, errno);
    if (created) {
        created->keep();
        syncFolder(path, folder);
    }
}

// Saving through a symbolic link writes the file it points to.
std::filesystem::path followLink(const std::filesystem::path& path)
{
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return resolved;
    }
    return path;
}

// A save's target, checked, with its folder open.
struct Target {
    std::string name;
    std::filesystem::path folderPath;
    Folder folder;
    struct stat st {};
    bool exists = false;
    std::string temp; // empty for names too short for one

    const struct stat* regular() const { return exists && S_ISREG(st.st_mode) ? &st : nullptr; }
    // A new file in the target's place would split it from its other names.
    bool writtenInPlace() const { return temp.empty() || (regular() && st.st_nlink > 1); }
};

Target openTarget(const std::filesystem::path& path)
{
    const std::filesystem::path resolved = followLink(path);
    Target target;
    target.name = resolved.filename().string();
    if (target.name.empty())
        failCreate(path, EISDIR); // a path ending in a slash names a folder
    target.folderPath = resolved.has_parent_path() ? resolved.parent_path() : ".";
    target.folder = openFolder(path, target.folderPath);

    const int dir = target.folder.fd.get();
    target.exists = ::fstatat(dir, target.name.c_str(), &target.st, 0) == 0;
    if (!target.exists && errno != ENOENT)
        failCreate(path, errno);
    if (target.exists && S_ISDIR(target.st.st_mode))
        failCreate(path, EISDIR);
    // A file without any write permission bit is one its owner keeps from
    // change; the superuser, whom permissions do not stop, is refused too.
    if (target.regular() && (target.st.st_mode & 0222) == 0)
        failCreate(path, EACCES);

    target.temp = temporaryFileName(target.name);
    return target;
}

} // namespace

InputFile::InputFile(const std::filesystem::path& path, std::uint64_t maxBytes) : m_path(path)
{
    // Opening without blocking keeps a pipe from waiting for a writer.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (m_fd < 0)
        failOpen(path, std::strerror(errno));
    struct stat st {};
    std::string refusal;
    if (::fstat(m_fd, &st) != 0)
        refusal = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        refusal = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        refusal = "Not a regular file";
    else if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        refusal = std::strerror(EFBIG);
    if (!refusal.empty()) {
        ::close(m_fd);
        failOpen(path, refusal);
    }
    m_size = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile()
{
    ::close(m_fd);
}

std::size_t InputFile::read(std::uint64_t offset, std::span<std::byte> out) const
{
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(m_fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failOpen(m_path, std::strerror(errno));
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::string temporaryFileName(const std::string& name)
{
    if (name.size() < 3)
        return {};
    // "." + the start of the name + "~" + up to 8 hex digits of a hash of the
    // whole name (64-bit FNV-1a), so that names sharing a start still differ.
    std::uint64_t hash = 14695981039346656037u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    const std::size_t digits = std::min<std::size_t>(8, name.size() - 2);
    std::size_t kept = name.size() - 2 - digits;
    while (kept > 0 && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept; // whole UTF-8 characters only
    std::string temp(1, '.');
    temp.append(name, 0, kept).push_back('~');
    for (std::size_t i = 0; i < digits; ++i)
        temp += "0123456789abcdef"[(hash >> (60 - 4 * i)) & 15];
    // A name that is its own temporary name must not be removed as one.
    return temp == name ? std::string() : temp;
}

void writeFileSafely(const std::filesystem::path& path, std::span<const std::byte> data)
{
    const Target target = openTarget(path);
    if (target.writtenInPlace() ||
        !replaceThroughTemporary(path, target.folder, target.name, target.temp, target.regular(), data))
        writeInPlace(path, target.folder, target.name, data);
}

struct StagedSave::Pending {
    Pending(std::filesystem::path absoluteFolder, std::string targetName, std::string temporaryName, dev_t fileSystem)
        : folder(std::move(absoluteFolder)), name(std::move(targetName)), tempName(std::move(temporaryName)),
          temp(AT_FDCWD, (folder / tempName).string()), device(fileSystem)
    {
    }
    std::filesystem::path folder; // absolute
    std::string name;
    std::string tempName;
    MadeName temp; // by its absolute name, to be removed unless the save is committed
    dev_t device;  // of the file system that holds the folder
};

StagedSave::StagedSave(std::filesystem::path path) : m_path(std::move(path)) {}
StagedSave::StagedSave(StagedSave&&) noexcept = default;
StagedSave& StagedSave::operator=(StagedSave&&) noexcept = default;
StagedSave::~StagedSave() = default;

StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data)
{
    StagedSave save(path);
    const Target target = openTarget(path);
    if (!target.writtenInPlace()) {
        // A folder that cannot be opened for a sync of its own is left out
        // of the group's syncs and saved alone.
        if (!target.folder.canSync) {
            if (replaceThroughTemporary(path, target.folder, target.name, target.temp, target.regular(), data))
                return save;
        } else if (std::optional<MadeName> made =
                       writeTemporary(path, target.folder, target.temp, target.regular(), data, Sync::Group)) {
            struct stat folder {};
            if (::fstat(target.folder.fd.get(), &folder) != 0)
                failCreate(path, errno);
            std::error_code ec;
            auto absolute = std::filesystem::absolute(target.folderPath, ec);
            if (ec)
                failCreate(path, ec.value());
            save.m_pending =
                std::make_unique<StagedSave::Pending>(std::move(absolute), target.name, target.temp, folder.st_dev);
            made->keep(); // the pending save owns the temporary file now
            return save;
        }
    }
    writeInPlace(path, target.folder, target.name, data);
    return save;
}

std::vector<std::string> commitSaves(std::span<StagedSave> saves)
{
    // One sync per file system, through any of its folders.
    struct FileSystem {
        dev_t device;
        std::filesystem::path folder;
        int error = 0;
    };
    std::vector<FileSystem> fileSystems;
    const auto fileSystemOf = [&](const StagedSave::Pending& pending) -> FileSystem& {
        for (FileSystem& f : fileSystems)
            if (f.device == pending.device)
                return f;
        return fileSystems.emplace_back(FileSystem{pending.device, pending.folder});
    };
    for (const StagedSave& save : saves)
        if (save.m_pending)
            fileSystemOf(*save.m_pending);
    const auto syncAll = [&] {
        for (FileSystem& f : fileSystems) {
            if (f.error != 0)
                continue;
            const Descriptor folder(::open(f.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (!folder || ::syncfs(folder.get()) != 0)
                f.error = errno;
        }
    };

    std::vector<std::string> errors(saves.size());
    // The data of every temporary file reaches the disk before any of them
    // takes its target's name, so no target can become a partial file.
    syncAll();
    // Saves into one folder tend to come together; each rename is made
    // relative to its folder, opened once for a run of them.
    Descriptor folder;
    std::filesystem::path folderPath; // of folder, when it is open
    for (std::size_t i = 0; i < saves.size(); ++i) {
        StagedSave::Pending* pending = saves[i].m_pending.get();
        if (!pending)
            continue;
        try {
            if (const int error = fileSystemOf(*pending).error)
                failCreate(saves[i].path(), error);
            if (!folder || folderPath != pending->folder) {
                folder = Descriptor(::open(pending->folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!folder)
                    failCreate(saves[i].path(), errno);
                folderPath = pending->folder;
            }
            renameTemporary(saves[i].path(), folder.get(), pending->temp, pending->tempName, pending->name);
        } catch (const Error& e) {
            errors[i] = e.what();
            saves[i].m_pending.reset(); // removes the temporary file
        }
    }
    // Then the new names.
    syncAll();
    for (std::size_t i = 0; i < saves.size(); ++i) {
        if (StagedSave::Pending* pending = saves[i].m_pending.get())
            if (const int error = fileSystemOf(*pending).error)
                errors[i] = cannotCreate(saves[i].path(), error);
        saves[i].m_pending.reset();
    }
    return errors;
}

} // namespace orvanta
