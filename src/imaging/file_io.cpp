#include "imaging/file_io.h"

#include "imaging/error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <utility>
#include <variant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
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

[[noreturn]] void failNotRegular(const std::filesystem::path& path)
{
    throw Error("Cannot create file \"" + fullPath(path) + "\". Not a regular file");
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

} // namespace

struct OpenFolder {
    Descriptor fd;
    bool canSync = true;
    dev_t device = 0; // of the file system that holds it
};

namespace {

// Gives a folder just opened its device; false with errno set on failure.
bool readDevice(OpenFolder& folder)
{
    struct stat st {};
    if (::fstat(folder.fd.get(), &st) != 0)
        return false;
    folder.device = st.st_dev;
    return true;
}

std::shared_ptr<const OpenFolder> openFolder(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    auto open = std::make_shared<OpenFolder>();
    open->fd = Descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that may be written but not listed still takes the file, but
    // cannot be synced.
    if (!open->fd && errno == EACCES) {
        open->fd = Descriptor(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        open->canSync = false;
    }
    if (!open->fd || !readDevice(*open))
        failCreate(path, errno);
    return open;
}

// A rename is on the disk only once its folder is synced. Some file systems
// cannot sync a folder (EINVAL); their renames are as safe as they get.
void syncFolder(const std::filesystem::path& path, const OpenFolder& folder)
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

// Why a file is written in place rather than replaced.
enum class InPlaceReason { HardLinks, Owner, Folder };

[[noreturn]] void refuseInPlace(const std::filesystem::path& path, InPlaceReason reason)
{
    static constexpr const char* Reasons[] = {
        "It has other hard links", "A new file cannot be given its owner or group", "Its folder cannot be written"};
    throw InPlaceRefused("Cannot create file \"" + fullPath(path) + "\". " + Reasons[static_cast<int>(reason)]);
}

std::uint64_t randomId()
{
    std::uint64_t id = 0;
    if (::getrandom(&id, sizeof id, 0) == static_cast<ssize_t>(sizeof id))
        return id;
    std::random_device random;
    return std::uint64_t{random()} << 32 ^ random();
}

// A temporary file this save made beside its target, open, and locked by
// this save for as long as it is open, which is how another save tells it
// from a left-over. Unnamed where the file system allows.
struct Temporary {
    Descriptor file;
    std::string name; // empty while it has none
};

// Locks a named temporary file just made. False when another program (one
// clearing left-overs) got to it first, or it is gone: another name is then
// tried.
bool lockNamed(int dir, const Temporary& made)
{
    struct stat own {
    }, named{};
    return ::flock(made.file.get(), LOCK_EX | LOCK_NB) == 0 && ::fstat(made.file.get(), &own) == 0 &&
           ::fstatat(dir, made.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && own.st_ino == named.st_ino &&
           own.st_dev == named.st_dev;
}

// Makes the temporary file, or gives the errno that stopped it.
int makeTemporary(int dir, const std::string& target, Temporary& made)
{
    made.file = Descriptor(::openat(dir, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (made.file)
        return 0; // locked by nameTemporary, if it ever gets a temporary name
    for (int attempt = 0; attempt < 16; ++attempt) {
        made.name = temporaryFileName(target, randomId());
        made.file =
            Descriptor(::openat(dir, made.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!made.file) {
            if (errno == EEXIST)
                continue; // another save's: never touched
            const int error = errno;
            made.name.clear();
            return error;
        }
        if (lockNamed(dir, made))
            return 0;
        ::unlinkat(dir, made.name.c_str(), 0);
    }
    made.name.clear();
    made.file = Descriptor();
    return EEXIST;
}

// Gives an unnamed file a name in dir, one that nothing has; false with
// errno set (EEXIST where something has it).
bool link(const Temporary& made, int dir, const std::string& name)
{
    // The descriptor itself is linked where the kernel lets this program do
    // it (since Linux 6.10 any program may link a file it opened), which
    // spares a walk through /proc for every file; elsewhere that fails, the
    // file is linked by its /proc name, and once that has worked, at once.
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(made.file.get(), "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno == EEXIST)
            return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(made.file.get());
    if (::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
        return false;
    byDescriptor.store(false, std::memory_order_relaxed);
    return true;
}

// Gives an unnamed temporary file a name of its own in dir; false with
// errno set on failure.
bool nameTemporary(int dir, const std::string& target, Temporary& made)
{
    if (!made.name.empty())
        return true;
    // Nobody else can reach an unnamed file: the lock is taken before it
    // gets a name, so it is never seen unlocked while its save lives. A file
    // that goes straight to its target's name needs none.
    ::flock(made.file.get(), LOCK_EX);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = temporaryFileName(target, randomId());
        if (link(made, dir, name)) {
            made.name = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Only a regular file, or nothing, may be replaced: the check is made again
// just before the rename, since the target may have changed since the save
// began. Gives whether there is a file to replace.
bool checkReplaceable(const std::filesystem::path& path, int dir, const std::string& name)
{
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, 0) != 0) {
        if (errno == ENOENT)
            return false;
        failCreate(path, errno);
    }
    if (S_ISDIR(st.st_mode))
        failCreate(path, EISDIR);
    if (!S_ISREG(st.st_mode))
        failNotRegular(path);
    return true;
}

// The temporary file takes the target's name in dir only where nothing has
// it, and fails where anything came meanwhile: an unnamed one is linked,
// which replaces nothing. A named one is renamed without replacing: linked,
// it would keep its temporary name a moment, which a kill can make last,
// and the next save would take the target for a file with other hard
// links. Only a file system that cannot rename so (a network one) links it;
// one that can do neither fails the save rather than replace.
void placeTemporary(const std::filesystem::path& path, int dir, Temporary& made, const std::string& name)
{
    MadeName named(dir, made.name); // the temporary name goes either way
    bool placed = false;
    if (made.name.empty()) {
        placed = link(made, dir, name);
    } else if (::renameat2(dir, made.name.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) {
        named.keep(); // renamed: it has no temporary name any more
        placed = true;
    } else if (errno == EINVAL) {
        placed = ::linkat(dir, made.name.c_str(), dir, name.c_str(), 0) == 0;
    }
    if (placed) {
        made.name.clear();
        return;
    }
    const int error = errno;
    if (error != EEXIST)
        failCreate(path, error);
    try {
        checkReplaceable(path, dir, name); // a pipe or a folder is refused as such
    } catch (const Error& e) {
        throw NameTaken(e.what());
    }
    throw NameTaken(cannotCreate(path, error));
}

// The temporary file takes the target's name in dir. An unnamed one that
// replaces nothing is linked under that name at once, so it never has
// another; otherwise it is named first and renamed over the target, and its
// name is removed again if that fails. Where the target did not exist when
// the save looked it up (existed), the link is tried first: it replaces
// nothing, and fails if anything has come meanwhile, which is then checked
// as a target that was there.
void renameTemporary(const std::filesystem::path& path, int dir, Temporary& made, const std::string& name, bool existed,
                     Replace replace)
{
    if (replace == Replace::Refused) {
        placeTemporary(path, dir, made, name);
        return;
    }
    const bool linkFirst = !existed && made.name.empty();
    if (linkFirst || (!checkReplaceable(path, dir, name) && made.name.empty())) {
        if (link(made, dir, name))
            return;
        if (errno != EEXIST)
            failCreate(path, errno);
        checkReplaceable(path, dir, name); // a file that came meanwhile
    }
    if (!nameTemporary(dir, name, made))
        failCreate(path, errno);
    MadeName named(dir, made.name);
    if (::renameat(dir, made.name.c_str(), dir, name.c_str()) != 0)
        failCreate(path, errno);
    named.keep();
    made.name.clear();
}

// The atomic route's first half: a complete new file in a temporary file
// beside the target. Nothing, with nothing changed and the reason, where
// the file must be written in place.
std::variant<Temporary, InPlaceReason> writeTemporary(const std::filesystem::path& path, const OpenFolder& folder,
                                                      const std::string& name, const struct stat* existing,
                                                      std::span<const std::byte> data, Sync sync)
{
    const int dir = folder.fd.get();
    Temporary made;
    if (const int error = makeTemporary(dir, name, made)) {
        if (error == EACCES && existing)
            return InPlaceReason::Folder; // a folder the saver cannot write, holding the file
        failCreate(path, error);
    }
    // A failure below removes a named temporary file; an unnamed one goes
    // with its descriptor.
    MadeName named(dir, made.name);
    if (existing && !keepAttributes(made.file.get(), *existing))
        return InPlaceReason::Owner;
    if (!writeAll(made.file.get(), data) || (sync == Sync::File && ::fsync(made.file.get()) != 0))
        failCreate(path, errno);
    named.keep();
    return made;
}

// Overwrites the file's own bytes. This is not atomic: a failure or a crash
// part way leaves the file partly written, which is why it is only the route
// where replacing the file would change what the user has or cannot work.
void writeInPlace(const std::filesystem::path& path, const OpenFolder& folder, const std::string& name,
                  std::span<const std::byte> data)
{
    const int dir = folder.fd.get();
    // Never waiting on a pipe, and writing nothing but a regular file: what
    // is at the name may have changed since it was looked at.
    constexpr int Flags = O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC;
    Descriptor file(::openat(dir, name.c_str(), Flags));
    std::optional<MadeName> created; // a file this save made goes if the save fails
    if (!file && errno == ENOENT) {
        file = Descriptor(::openat(dir, name.c_str(), Flags | O_CREAT | O_EXCL, 0666));
        if (file)
            created.emplace(dir, name);
    }
    if (!file)
        failCreate(path, errno);
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        failCreate(path, errno);
    if (!S_ISREG(st.st_mode))
        failNotRegular(path);
    // The new contents may need more room than the old: it is taken before
    // any byte is overwritten, so a full disk (or quota) fails the save with
    // the file as it was rather than half new. A file system that cannot
    // reserve room is written without.
    if (!data.empty() && ::fallocate(file.get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(data.size())) != 0 &&
        errno != EOPNOTSUPP)
        failCreate(path, errno);
    if (!writeAll(file.get(), data) || ::ftruncate(file.get(), static_cast<off_t>(data.size())) != 0 ||
        ::fsync(file.get()) != 0 || !file.close())
        failCreate(path, errno);
    if (created) {
        created->keep();
        syncFolder(path, folder);
    }
}

// The whole route of a save on its own.
void saveAlone(const std::filesystem::path& path, const OpenFolder& folder, const std::string& name,
               const struct stat* existing, std::optional<InPlaceReason> inPlace, InPlace allowed,
               std::span<const std::byte> data, Replace replace = Replace::Allowed)
{
    if (!inPlace) {
        auto made = writeTemporary(path, folder, name, existing, data, Sync::File);
        if (Temporary* temporary = std::get_if<Temporary>(&made)) {
            renameTemporary(path, folder.fd.get(), *temporary, name, existing != nullptr, replace);
            syncFolder(path, folder);
            return;
        }
        inPlace = std::get<InPlaceReason>(made);
    }
    if (allowed == InPlace::Refused)
        refuseInPlace(path, *inPlace);
    writeInPlace(path, folder, name, data);
}

// A save's target, checked, with its folder open.
struct Target {
    std::string name;
    std::shared_ptr<const OpenFolder> folder;
    struct stat st {};
    bool exists = false;

    const struct stat* existing() const { return exists ? &st : nullptr; }
    // A new file in the target's place would split it from its other names.
    std::optional<InPlaceReason> inPlace() const
    {
        return exists && st.st_nlink > 1 ? std::optional(InPlaceReason::HardLinks) : std::nullopt;
    }
};

// The refusals of what was found at the target's name.
void checkTarget(const std::filesystem::path& path, const Target& target)
{
    if (target.exists && S_ISDIR(target.st.st_mode))
        failCreate(path, EISDIR);
    // A device, a pipe or a socket is never turned into a file, nor written.
    if (target.exists && !S_ISREG(target.st.st_mode))
        failNotRegular(path);
    // A file without any write permission bit is one its owner keeps from
    // change; the superuser, whom permissions do not stop, is refused too.
    if (target.exists && (target.st.st_mode & 0222) == 0)
        failCreate(path, EACCES);
}

Target openTarget(const std::filesystem::path& path)
{
    const std::filesystem::path resolved = followLink(path);
    Target target;
    target.name = resolved.filename().string();
    if (target.name.empty())
        failCreate(path, EISDIR); // a path ending in a slash names a folder
    target.folder = openFolder(path, resolved.has_parent_path() ? resolved.parent_path() : ".");

    target.exists = ::fstatat(target.folder->fd.get(), target.name.c_str(), &target.st, 0) == 0;
    if (!target.exists && errno != ENOENT)
        failCreate(path, errno);
    checkTarget(path, target);
    return target;
}

// The left-overs in an open folder (removeLeftOverTemporaryFiles).
void removeLeftOvers(int dir)
{
    // The listing gets a descriptor of its own, so dir stays usable.
    DIR* listing = ::fdopendir(::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing)
        return;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (isTemporaryFileName(entry->d_name))
            names.emplace_back(entry->d_name);
    ::closedir(listing);

    for (const std::string& name : names) {
        // Opened for writing where reading is not allowed: a lock needs an
        // open file, of either kind.
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        Descriptor file(::openat(dir, name.c_str(), O_RDONLY | Flags));
        if (!file && errno == EACCES)
            file = Descriptor(::openat(dir, name.c_str(), O_WRONLY | Flags));
        struct stat own {
        }, named{};
        // The lock proves that no save holds it; the name must still be the
        // file that was locked when it is removed.
        if (file && ::fstat(file.get(), &own) == 0 && S_ISREG(own.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == own.st_ino &&
            named.st_dev == own.st_dev)
            ::unlinkat(dir, name.c_str(), 0);
    }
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

namespace {

constexpr std::string_view TemporarySuffix = ".tmp";
constexpr std::size_t IdDigits = 16;
constexpr std::size_t MaxNameBytes = 255;

} // namespace

std::string temporaryFileName(const std::string& name, std::uint64_t id)
{
    // "." + the start of the name + "~" + the id + ".tmp": the name tells the
    // user whose file it is, the id keeps every save's apart.
    std::size_t kept = std::min(name.size(), MaxNameBytes - 2 - IdDigits - TemporarySuffix.size());
    while (kept > 0 && kept < name.size() && (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80)
        --kept; // whole UTF-8 characters only
    std::string temp(1, '.');
    temp.append(name, 0, kept).push_back('~');
    for (std::size_t i = 0; i < IdDigits; ++i)
        temp += "0123456789abcdef"[(id >> (60 - 4 * i)) & 15];
    return temp.append(TemporarySuffix);
}

bool isTemporaryFileName(std::string_view name)
{
    const std::size_t tail = 1 + IdDigits + TemporarySuffix.size();
    if (name.size() < 1 + tail || name.front() != '.' || !name.ends_with(TemporarySuffix))
        return false;
    const std::string_view id = name.substr(name.size() - tail);
    return id.front() == '~' && std::all_of(id.begin() + 1, id.begin() + 1 + IdDigits,
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

void removeLeftOverTemporaryFiles(const std::filesystem::path& folder)
{
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir)
        removeLeftOvers(dir.get());
}

std::filesystem::path followLink(const std::filesystem::path& path)
{
    // Link by link, since a link that leads nowhere yet is followed too,
    // which resolving the whole path does not do. A loop is left to the
    // lookup of the last name, which refuses it; the kernel follows 40
    // links at most.
    std::filesystem::path followed = path;
    std::error_code ec;
    for (int links = 0; links < 40 && std::filesystem::is_symlink(followed, ec); ++links) {
        const std::filesystem::path to = std::filesystem::read_symlink(followed, ec);
        if (ec)
            break;
        followed = followed.parent_path() / to;
    }
    return followed;
}

void writeFileSafely(const std::filesystem::path& path, std::span<const std::byte> data, InPlace inPlace,
                     Replace replace)
{
    const Target target = openTarget(path);
    if (replace == Replace::Refused && target.exists)
        throw NameTaken(cannotCreate(path, EEXIST));
    removeLeftOvers(target.folder->fd.get());
    saveAlone(path, *target.folder, target.name, target.existing(), target.inPlace(), inPlace, data, replace);
}

void checkSaveTarget(const std::filesystem::path& path, InPlace inPlace)
{
    const Target target = openTarget(path);
    std::optional<InPlaceReason> reason = target.inPlace();
    // A new file needs a folder that may be written (on a file system that
    // may be written); without one, a file that is there can only be
    // written in place.
    if (!reason && ::faccessat(target.folder->fd.get(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
        if (errno != EACCES || !target.exists)
            failCreate(path, errno);
        reason = InPlaceReason::Folder;
    }
    if (reason && inPlace == InPlace::Refused)
        refuseInPlace(path, *reason);
    // Written in place, the file itself must be one the user may write.
    if (reason && ::faccessat(target.folder->fd.get(), target.name.c_str(), W_OK, AT_EACCESS) != 0)
        failCreate(path, errno);
}

struct StagedSave::Pending {
    // Open until the commit, which renames and syncs through it; it goes
    // last, after what is made in it.
    std::shared_ptr<const OpenFolder> folder;
    std::string name;
    bool existed; // the target, when it was looked up
    Replace replace;
    Temporary temporary;
    // A temporary file named already (where the file system has no unnamed
    // ones) goes unless the save is committed.
    MadeName named;
};

StagedSave::StagedSave(std::filesystem::path path) : m_path(std::move(path)) {}
StagedSave::StagedSave(StagedSave&&) noexcept = default;
StagedSave& StagedSave::operator=(StagedSave&&) noexcept = default;
StagedSave::~StagedSave() = default;

struct Staging {
    // stageSave, once the target is looked up and checked.
    static StagedSave stage(const std::filesystem::path& path, const Target& target, std::span<const std::byte> data,
                            InPlace inPlace, Replace replace)
    {
        if (replace == Replace::Refused && target.exists)
            throw NameTaken(cannotCreate(path, EEXIST));
        StagedSave save(path);
        const OpenFolder& folder = *target.folder;
        // A folder that cannot be opened for a sync of its own is left out
        // of the group's syncs and saved alone.
        if (target.inPlace() || !folder.canSync) {
            saveAlone(path, folder, target.name, target.existing(), target.inPlace(), inPlace, data, replace);
            return save;
        }
        auto made = writeTemporary(path, folder, target.name, target.existing(), data, Sync::Group);
        Temporary* temporary = std::get_if<Temporary>(&made);
        if (!temporary) {
            saveAlone(path, folder, target.name, target.existing(), std::get<InPlaceReason>(made), inPlace, data,
                      replace);
            return save;
        }
        std::string named = temporary->name;
        save.m_pending.reset(new StagedSave::Pending{target.folder, target.name, target.exists, replace,
                                                     std::move(*temporary),
                                                     MadeName(folder.fd.get(), std::move(named))});
        return save;
    }
};

StagedSave stageSave(const std::filesystem::path& path, std::span<const std::byte> data, InPlace inPlace,
                     Replace replace)
{
    return Staging::stage(path, openTarget(path), data, inPlace, replace);
}

StagedSave stageSave(const SaveTarget& target, std::span<const std::byte> data, InPlace inPlace, Replace replace)
{
    if (!target.m_folder)
        return stageSave(target.path(), data, inPlace, replace);
    const Target found{target.m_name, target.m_folder, target.m_stat, target.m_exists};
    checkTarget(target.path(), found);
    return Staging::stage(target.path(), found, data, inPlace, replace);
}

SaveFolder::SaveFolder(std::filesystem::path path) : m_path(std::move(path))
{
    auto open = std::make_shared<OpenFolder>();
    open->fd = Descriptor(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (open->fd && readDevice(*open))
        m_open = std::move(open);
}

void SaveFolder::removeLeftOverTemporaryFiles() const
{
    if (m_open)
        removeLeftOvers(m_open->fd.get());
}

SaveTarget SaveFolder::target(std::filesystem::path path) const
{
    SaveTarget target;
    target.m_path = std::move(path);
    std::string name = target.m_path.filename().string();
    struct stat& st = target.m_stat;
    // One lookup: what is at the name, not followed. A link is saved
    // through, by its path, as stageSave(path) does.
    if (m_open && !name.empty() && name != "." && name != "..") {
        const int dir = m_open->fd.get();
        const bool found = ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (found && !S_ISLNK(st.st_mode)) {
            target.m_exists = true;
            target.m_file.emplace(st.st_dev, st.st_ino);
            target.m_folder = m_open;
            target.m_name = std::move(name);
            return target;
        }
        if (!found && errno == ENOENT) {
            target.m_folder = m_open;
            target.m_name = std::move(name);
            return target;
        }
    }
    // By path, and what a save by path reports.
    target.m_exists = ::lstat(target.m_path.c_str(), &st) == 0;
    if (target.m_exists && ::stat(target.m_path.c_str(), &st) == 0)
        target.m_file.emplace(st.st_dev, st.st_ino);
    return target;
}

std::vector<std::string> commitSaves(std::span<StagedSave> saves)
{
    // One sync per file system, through any of its folders.
    struct FileSystem {
        std::shared_ptr<const OpenFolder> folder;
        int error = 0;
    };
    std::vector<FileSystem> fileSystems;
    const auto fileSystemOf = [&](const StagedSave::Pending& pending) -> FileSystem& {
        for (FileSystem& f : fileSystems)
            if (f.folder->device == pending.folder->device)
                return f;
        return fileSystems.emplace_back(FileSystem{pending.folder});
    };
    for (const StagedSave& save : saves)
        if (save.m_pending)
            fileSystemOf(*save.m_pending);
    const auto syncAll = [&] {
        for (FileSystem& f : fileSystems)
            if (f.error == 0 && ::syncfs(f.folder->fd.get()) != 0)
                f.error = errno;
    };

    std::vector<std::string> errors(saves.size());
    // The data of every temporary file reaches the disk before any of them
    // takes its target's name, so no target can become a partial file.
    syncAll();
    for (std::size_t i = 0; i < saves.size(); ++i) {
        StagedSave::Pending* pending = saves[i].m_pending.get();
        if (!pending)
            continue;
        try {
            if (const int error = fileSystemOf(*pending).error)
                failCreate(saves[i].path(), error);
            renameTemporary(saves[i].path(), pending->folder->fd.get(), pending->temporary, pending->name,
                            pending->existed, pending->replace);
            pending->named.keep();
        } catch (const Error& e) {
            errors[i] = e.what();
            saves[i].m_nameTaken = dynamic_cast<const NameTaken*>(&e) != nullptr;
            saves[i].m_pending.reset(); // drops the temporary file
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
