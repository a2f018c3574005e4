// How a save reaches the disk (file_io.h), through TBitmap::SaveToFile.
//
// This program stands in for some C library calls, for itself alone, so a
// test can watch the route a save takes and break it where no real disk
// would on demand: fsync (record it, fail it, or kill the process there: a
// save cut short after its data was written), syncfs (record it, fail it),
// renameat, rename and linkat (record them; refuse to link a file by its
// descriptor, as Linux before 6.10 does for most programs), renameat2
// (refuse a rename that may not replace, as a network file system does),
// openat (refuse unnamed temporary files, as a file system without them
// does), and pwrite and fallocate (a full disk: a file's bytes may be
// overwritten, but nothing past its end is written or reserved).
//
// Cases that need an ordinary user run, when the tests run as root, in a
// child process that drops to user and group 65534 and reports through its
// exit status; otherwise the tests' own user is the ordinary user.
#include "imaging/bmp.h"
#include "imaging/file_io.h"
#include "temp_dir.h"
#include "test_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Watch {
    std::vector<std::string>* events = nullptr; // "sync file", "sync folder <path>", "sync file system", "rename"
    int fileSyncError = 0;                      // the errno a file's sync fails with
    bool killAtFileSync = false;
    bool noUnnamedFiles = false;
    bool noLinksByDescriptor = false;
    bool noRenameWithoutReplacing = false;
    int fileSystemSyncError = 0;        // the errno a file system's sync fails with ...
    int fileSystemSyncsBeforeError = 0; // ... once this many have passed
    bool diskFull = false;
};
Watch g_watch;

template <class F> F* next(const char* name)
{
    return reinterpret_cast<F*>(::dlsym(RTLD_NEXT, name));
}

std::string linkTarget(int fd)
{
    char buffer[4096];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<std::size_t>(n));
}

void record(const std::string& event)
{
    if (g_watch.events)
        g_watch.events->push_back(event);
}

} // namespace

extern "C" int fsync(int fd)
{
    struct stat st {};
    const bool folder = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    if (!folder && g_watch.killAtFileSync)
        ::kill(::getpid(), SIGKILL);
    if (!folder && g_watch.fileSyncError != 0) {
        errno = g_watch.fileSyncError;
        return -1;
    }
    record(folder ? "sync folder " + linkTarget(fd) : "sync file");
    static auto* const real = next<int(int)>("fsync");
    return real(fd);
}

extern "C" int syncfs(int fd) noexcept
{
    if (g_watch.fileSystemSyncError != 0 && g_watch.fileSystemSyncsBeforeError-- == 0) {
        errno = g_watch.fileSystemSyncError;
        return -1;
    }
    record("sync file system");
    static auto* const real = next<int(int)>("syncfs");
    return real(fd);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept
{
    record("rename");
    static auto* const real = next<int(int, const char*, int, const char*)>("renameat");
    return real(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) noexcept
{
    if (g_watch.noRenameWithoutReplacing && (flags & RENAME_NOREPLACE) != 0) {
        errno = EINVAL;
        return -1;
    }
    record("rename");
    static auto* const real = next<int(int, const char*, int, const char*, unsigned)>("renameat2");
    return real(fromFolder, from, toFolder, to, flags);
}

// A link that gives a file its target's name (not a temporary one) is the
// step that makes it the target, as a rename is.
extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept
{
    if (g_watch.noLinksByDescriptor && (flags & AT_EMPTY_PATH) != 0) {
        errno = ENOENT; // what those kernels answer a program without CAP_DAC_READ_SEARCH
        return -1;
    }
    if (!orvanta::isTemporaryFileName(std::filesystem::path(to).filename().string()))
        record("link");
    static auto* const real = next<int(int, const char*, int, const char*, int)>("linkat");
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    record("rename");
    static auto* const real = next<int(const char*, const char*)>("rename");
    return real(from, to);
}

// Where a full disk stops a write or a reservation past the file's end: the
// bytes up to it, or -1 where none fit.
off_t roomFor(int fd, off_t offset, off_t length)
{
    struct stat st {};
    if (!g_watch.diskFull || ::fstat(fd, &st) != 0 || offset + length <= st.st_size)
        return length;
    return offset < st.st_size ? st.st_size - offset : -1;
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    const off_t room = roomFor(fd, offset, static_cast<off_t>(count));
    if (room < 0) {
        errno = ENOSPC;
        return -1;
    }
    static auto* const real = next<ssize_t(int, const void*, size_t, off_t)>("pwrite");
    return real(fd, buffer, static_cast<size_t>(room), offset);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length)
{
    if (roomFor(fd, offset, length) != length) {
        errno = ENOSPC;
        return -1;
    }
    static auto* const real = next<int(int, int, off_t, off_t)>("fallocate");
    return real(fd, mode, offset, length);
}

extern "C" int openat(int folder, const char* name, int flags, ...)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        std::va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if (g_watch.noUnnamedFiles && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static auto* const real = next<int(int, const char*, int, ...)>("openat");
    return real(folder, name, flags, mode);
}

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// The user a save "as an ordinary user" runs as.
uid_t ordinaryUser()
{
    return runningAsRoot() ? Nobody : ::getuid();
}
gid_t ordinaryGroup()
{
    return runningAsRoot() ? NoGroup : ::getgid();
}

struct stat statOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::string cannotCreate(const fs::path& path, const char* reason)
{
    return "Cannot create file \"" + path.string() + "\". " + reason;
}

// A test folder whose test may change what the stand-ins do.
class WatchedDir : public ::testing::Test, public TempDir {
protected:
    void TearDown() override { g_watch = {}; }
};

// Saves the picture and gives what went other than expected: nothing when
// it saved and no error was expected, or it was refused with that error.
std::string saveExpecting(const TBitmap& picture, const fs::path& path, const std::string& error)
{
    try {
        picture.SaveToFile(path);
    } catch (const Error& e) {
        return e.what() == error ? "" : "refused: " + std::string(e.what());
    }
    return error.empty() ? "" : "saved, though it should have been refused with: " + error;
}

// Runs work as the ordinary user and gives what it reported: in a child
// process that drops to user 65534 when running as root, here otherwise.
template <class Work> std::string asOrdinaryUser(Work work)
{
    if (!runningAsRoot())
        return work();
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(NoGroup) != 0 || ::setuid(Nobody) != 0)
            ::_exit(2);
        const std::string problem = work();
        if (!problem.empty())
            std::fprintf(stderr, "as user %d: %s\n", static_cast<int>(Nobody), problem.c_str());
        std::fflush(nullptr);
        ::_exit(problem.empty() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    return WIFEXITED(status) && WEXITSTATUS(status) == 2 ? "could not become an ordinary user"
                                                         : "the ordinary user's save went wrong (see its output)";
}

// The scene of a save: a folder holding skin.bmp with an old picture.
struct Scene {
    fs::path folder;
    fs::path target;
    fs::path otherName; // a second name some cases give the target
};

void giveTo(const fs::path& path, uid_t user, gid_t group, mode_t mode)
{
    ASSERT_EQ(::chown(path.c_str(), user, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

enum class Route {
    Replaced, // a new file took the target's place
    InPlace,  // the target's own bytes were overwritten
    Refused,  // "Permission denied", the file as it was
};

struct RouteCase {
    const char* name;
    void (*prepare)(const Scene&);
    bool asOrdinaryUser; // rather than as the tests' own user
    bool needsRoot;      // to give files to another user
    Route route;
    const char* refusal = nullptr; // of an in-place route, when the caller refuses it
};

void PrintTo(const RouteCase& c, std::ostream* os)
{
    *os << c.name;
}

const RouteCase RouteCases[] = {
    {"PlainFile", [](const Scene& s) { fs::permissions(s.target, fs::perms(0640)); }, false, false, Route::Replaced},
    {"WriteOnlyFile", [](const Scene& s) { fs::permissions(s.target, fs::perms(0200)); }, false, false,
     Route::Replaced},
    // Permissions without any write bit stop every saver, root too.
    {"ReadOnlyFile", [](const Scene& s) { fs::permissions(s.target, fs::perms(0444)); }, false, false, Route::Refused},
    {"ReadAndRunOnlyFile", [](const Scene& s) { fs::permissions(s.target, fs::perms(0555)); }, false, false,
     Route::Refused},
    {"FileWithoutPermissions", [](const Scene& s) { fs::permissions(s.target, fs::perms(0)); }, false, false,
     Route::Refused},
    // Root saving another user's file leaves it theirs.
    {"AnotherUsersFile", [](const Scene& s) { giveTo(s.target, Nobody, NoGroup, 0604); }, false, true, Route::Replaced},
    // A new file would split the target from its other name.
    {"HardLinkedFile", [](const Scene& s) { fs::create_hard_link(s.target, s.otherName); }, false, false,
     Route::InPlace, "It has other hard links"},
    {"FolderTheUserCannotWrite",
     [](const Scene& s) {
         giveTo(s.target, ordinaryUser(), ordinaryGroup(), 0644);
         fs::permissions(s.folder, fs::perms(0555));
     },
     true, false, Route::InPlace, "Its folder cannot be written"},
    {"OwnerTheUserCannotGive",
     [](const Scene& s) {
         giveTo(s.target, 0, 0, 0666);
         fs::permissions(s.folder, fs::perms(0777));
     },
     true, true, Route::InPlace, "A new file cannot be given its owner or group"},
    {"GroupTheUserCannotGive",
     [](const Scene& s) {
         giveTo(s.target, Nobody, 0, 0664);
         fs::permissions(s.folder, fs::perms(0777));
     },
     true, true, Route::InPlace, "A new file cannot be given its owner or group"},
    // Neither route is open to a user who may not write the file.
    {"AnotherUsersFileTheUserCannotWrite",
     [](const Scene& s) {
         giveTo(s.target, 0, 0, 0644);
         fs::permissions(s.folder, fs::perms(0777));
     },
     true, true, Route::Refused},
    {"AnotherUsersFileInAFolderTheUserCannotWrite", [](const Scene& s) { giveTo(s.target, 0, 0, 0644); }, true, true,
     Route::Refused},
};

// The case's scene, made ready before each test.
class RouteTest : public ::testing::TestWithParam<RouteCase>, public TempDir {
protected:
    void SetUp() override
    {
        if (GetParam().needsRoot && !runningAsRoot())
            GTEST_SKIP() << "giving files to another user needs root";
        scene = {m_dir / "skins", m_dir / "skins" / "skin.bmp", m_dir / "skins" / "other.bmp"};
        fs::create_directory(scene.folder);
        makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(scene.target);
        GetParam().prepare(scene);
    }
    Scene scene;
};

using SaveRoute = RouteTest;

TEST_P(SaveRoute, KeepsWhatTheUserHas)
{
    const RouteCase& c = GetParam();
    const std::string oldBytes = readFile(scene.target);
    const struct stat before = statOf(scene.target);
    const std::vector<std::string> names = entries(scene.folder);

    const TBitmap picture = makePicture(5, 3, PixelFormat::Bit8, 2);
    const std::string error = c.route == Route::Refused ? cannotCreate(scene.target, "Permission denied") : "";
    const auto save = [&] { return saveExpecting(picture, scene.target, error); };
    EXPECT_EQ(c.asOrdinaryUser ? asOrdinaryUser(save) : save(), "");

    const struct stat after = statOf(scene.target);
    EXPECT_EQ(entries(scene.folder), names) << "a temporary file was left, or a name went";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    fs::permissions(scene.target, fs::perms::owner_read, fs::perm_options::add); // to read a write-only file
    EXPECT_EQ(readFile(scene.target), c.route == Route::Refused ? oldBytes : bytesOf(picture));
    if (c.route == Route::Replaced)
        EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
    else
        EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    if (fs::exists(scene.otherName)) {
        EXPECT_EQ(readFile(scene.otherName), readFile(scene.target));
        EXPECT_EQ(after.st_nlink, 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveRoute, ::testing::ValuesIn(RouteCases), [](const auto& p) { return p.param.name; });

// A full disk fails a save, alone or in a group, with its cause, and leaves
// the file as it was and nothing beside it on every route: also where the
// file is overwritten in place with contents that need more room than the
// old ones.
class FullDisk : public RouteTest {
protected:
    void TearDown() override { g_watch = {}; }
};

TEST_P(FullDisk, FailsWithItsCauseAndLeavesTheFile)
{
    const RouteCase& c = GetParam();
    const std::string oldBytes = bytesOf(makePicture(4, 4, PixelFormat::Bit24, 1));
    const std::vector<std::string> names = entries(scene.folder);
    const std::vector<std::byte> data = writeBmp(makePicture(5, 3, PixelFormat::Bit8, 2));
    ASSERT_GT(data.size(), oldBytes.size());
    const std::string error =
        cannotCreate(scene.target, c.route == Route::Refused ? "Permission denied" : "No space left on device");

    const auto failure = [&](auto save) -> std::string {
        try {
            save();
        } catch (const Error& e) {
            return e.what() == error ? "" : "refused: " + std::string(e.what());
        }
        return "saved";
    };
    const auto both = [&] {
        const std::string alone = failure([&] { writeFileSafely(scene.target, data); });
        if (!alone.empty())
            return "alone: " + alone;
        const std::string staged = failure([&] {
            std::vector<StagedSave> saves;
            saves.push_back(stageSave(scene.target, data));
            if (const std::string committed = commitSaves(saves).front(); !committed.empty())
                throw Error(committed);
        });
        return staged.empty() ? staged : "staged: " + staged;
    };
    g_watch.diskFull = true;
    EXPECT_EQ(c.asOrdinaryUser ? asOrdinaryUser(both) : both(), "");
    g_watch.diskFull = false;

    fs::permissions(scene.target, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(readFile(scene.target), oldBytes);
    EXPECT_EQ(entries(scene.folder), names) << "a temporary file was left, or a name went";
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDisk, ::testing::ValuesIn(RouteCases), [](const auto& p) { return p.param.name; });

// A caller that cannot accept a write in place (not atomic) gets the reason
// instead, with the file as it was, alone or in a group, by its path or
// looked up in its folder.
using RefusedInPlace = RouteTest;

TEST_P(RefusedInPlace, LeavesTheFileAndSaysWhy)
{
    const RouteCase& c = GetParam();
    const std::string oldBytes = readFile(scene.target);
    const std::vector<std::string> names = entries(scene.folder);
    const std::string error = "Cannot create file \"" + scene.target.string() + "\". " + c.refusal;
    const std::vector<std::byte> data = writeBmp(makePicture(5, 3, PixelFormat::Bit8, 2));

    const auto refused = [&](auto save) -> std::string {
        try {
            save();
        } catch (const InPlaceRefused& e) {
            return e.what() == error ? "" : "refused: " + std::string(e.what());
        } catch (const std::exception& e) {
            return "failed otherwise: " + std::string(e.what());
        }
        return "saved";
    };
    const auto both = [&] {
        const std::string alone = refused([&] { writeFileSafely(scene.target, data, InPlace::Refused); });
        if (!alone.empty())
            return "alone: " + alone;
        const std::string staged = refused([&] { stageSave(scene.target, data, InPlace::Refused); });
        if (!staged.empty())
            return "staged: " + staged;
        const std::string lookedUp =
            refused([&] { stageSave(SaveFolder(scene.folder).target(scene.target), data, InPlace::Refused); });
        return lookedUp.empty() ? lookedUp : "looked up: " + lookedUp;
    };
    EXPECT_EQ(c.asOrdinaryUser ? asOrdinaryUser(both) : both(), "");
    fs::permissions(scene.target, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(readFile(scene.target), oldBytes);
    EXPECT_EQ(entries(scene.folder), names);
}

std::vector<RouteCase> inPlaceCases()
{
    std::vector<RouteCase> cases;
    std::copy_if(std::begin(RouteCases), std::end(RouteCases), std::back_inserter(cases),
                 [](const RouteCase& c) { return c.refusal != nullptr; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInPlace, ::testing::ValuesIn(inPlaceCases()),
                         [](const auto& p) { return p.param.name; });

// In a folder the user may not write, the check refuses what the save
// refuses: a new file, and a file that is there where writing in place is
// refused; with writing in place allowed, the file is saved.
TEST(CheckSaveTarget, RefusesWhatASaveRefusesInAFolderThatMayNotBeWritten)
{
    const TempDir dir;
    const fs::path folder = dir.path() / "skins";
    fs::create_directory(folder);
    makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(folder / "skin.bmp");
    giveTo(folder / "skin.bmp", ordinaryUser(), ordinaryGroup(), 0644);
    struct Case {
        const char* file;
        InPlace inPlace;
        const char* refusal; // none: saved
    };
    std::vector<Case> cases{
        {"new.bmp", InPlace::Allowed, "Permission denied"},
        {"new.bmp", InPlace::Refused, "Permission denied"},
        {"skin.bmp", InPlace::Refused, "Its folder cannot be written"},
        {"skin.bmp", InPlace::Allowed, nullptr},
    };
    if (runningAsRoot()) {
        // Another user's file, which in place the user may not write either.
        makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(folder / "theirs.bmp");
        cases.push_back({"theirs.bmp", InPlace::Allowed, "Permission denied"});
    }
    fs::permissions(folder, fs::perms(0555));
    const auto outcome = [](auto save) -> std::string {
        try {
            save();
        } catch (const Error& e) {
            return e.what();
        }
        return "saved";
    };
    const std::vector<std::byte> data = writeBmp(makePicture(5, 3, PixelFormat::Bit8, 2));
    const std::string problem = asOrdinaryUser([&]() -> std::string {
        for (const auto& c : cases) {
            const fs::path target = folder / c.file;
            const std::string expected = c.refusal ? cannotCreate(target, c.refusal) : "saved";
            const std::string checked = outcome([&] { checkSaveTarget(target, c.inPlace); });
            const std::string saved = outcome([&] { writeFileSafely(target, data, c.inPlace); });
            if (checked != expected || saved != expected)
                return std::string(c.file) + ": checked \"" + checked + "\", saved \"" + saved + "\", not \"" +
                       expected + "\"";
        }
        return "";
    });
    EXPECT_EQ(problem, "");
}

// Only regular files are written: a device, a pipe, a socket or a link to
// one is refused and stays what it was, and no save waits on a pipe.
struct NodeCase {
    const char* name;
    const char* file; // the target, in the test's folder
    bool needsRoot;   // to make a device node
    void (*make)(const fs::path& target);
};

void PrintTo(const NodeCase& c, std::ostream* os)
{
    *os << c.name;
}

void makePipe(const fs::path& path)
{
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path;
}

// A character device with the numbers of the null device, inside the test's
// folder: the real one is never aimed at.
void makeDevice(const fs::path& path)
{
    ASSERT_EQ(::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << path;
}

void makeSocket(const fs::path& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

template <void (*Make)(const fs::path&)> void linkTo(const fs::path& path)
{
    Make(path.parent_path() / "node");
    fs::create_symlink("node", path);
}

const NodeCase NodeCases[] = {
    {"Pipe", "pipe.bmp", false, makePipe},
    {"PipeOfAOneByteName", "p", false, makePipe},
    {"PipeOfATwoByteName", "pp", false, makePipe},
    {"LinkToAPipe", "link.bmp", false, linkTo<makePipe>},
    {"Socket", "socket.bmp", false, makeSocket},
    {"CharacterDevice", "device.bmp", true, makeDevice},
    {"LinkToACharacterDevice", "link.bmp", true, linkTo<makeDevice>},
};

class NotRegularTarget : public WatchedDir, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(NotRegularTarget, IsRefusedAndLeftAlone)
{
    const NodeCase& c = GetParam();
    if (c.needsRoot && !runningAsRoot())
        GTEST_SKIP() << "making a device node needs root";
    const fs::path target = m_dir / c.file;
    c.make(target);
    const auto typeOf = [](const fs::path& path) {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    const auto before = std::pair(typeOf(target), typeOf(m_dir / "node"));
    const std::string error = "Cannot create file \"" + target.string() + "\". Not a regular file";
    const std::vector<std::byte> data = writeBmp(makePicture(3, 3, PixelFormat::Bit24, 1));

    // In a child that is killed if it hangs, so that a save waiting on a
    // pipe fails the test rather than stopping it.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        int wrong = 0;
        for (const bool unnamedFiles : {true, false}) {
            g_watch.noUnnamedFiles = !unnamedFiles;
            for (const auto save : {+[](const fs::path&p, std::span<const std::byte> d) { writeFileSafely(p, d); },
                                    +[](const fs::path&p, std::span<const std::byte> d) { stageSave(p, d); },
                                    +[](const fs::path&p, std::span<const std::byte> d) {
                                        stageSave(SaveFolder(p.parent_path()).target(p), d);
                                    }}) {
                try {
                    save(target, data);
                    ++wrong;
                } catch (const Error& e) {
                    if (e.what() != error) {
                        std::fprintf(stderr, "refused with: %s\n", e.what());
                        ++wrong;
                    }
                }
            }
        }
        ::_exit(wrong);
    }
    int status = -1;
    for (int i = 0; i < 100 && ::waitpid(child, &status, WNOHANG) == 0; ++i)
        ::usleep(50'000);
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ADD_FAILURE() << "a save was still waiting after 5 s";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's messages";
    }
    EXPECT_EQ(std::pair(typeOf(target), typeOf(m_dir / "node")), before);
    EXPECT_EQ(entries().size(), fs::exists(fs::symlink_status(m_dir / "node")) ? 2u : 1u) << "a file was left";
}

INSTANTIATE_TEST_SUITE_P(Cases, NotRegularTarget, ::testing::ValuesIn(NodeCases),
                         [](const auto& p) { return p.param.name; });

// Any name the file system takes saves, new or replacing a file, and leaves
// nothing else beside it: a temporary name never exceeds 255 bytes.
class SaveName : public ::testing::TestWithParam<std::tuple<std::size_t, bool>>, public TempDir {};

TEST_P(SaveName, OfAnyLengthSaves)
{
    const auto [length, existing] = GetParam();
    const std::string name = length < 5 ? std::string(length, 'n') : std::string(length - 4, 'n') + ".bmp";
    const fs::path target = m_dir / name;
    if (existing)
        makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(target);
    const TBitmap picture = makePicture(3, 5, PixelFormat::Bit24, 2);

    EXPECT_EQ(saveExpecting(picture, target, ""), "");
    EXPECT_EQ(readFile(target), bytesOf(picture));
    EXPECT_EQ(entries(), std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Lengths, SaveName,
                         ::testing::Combine(::testing::Values(1, 2, 3, 8, 254, 255), ::testing::Bool()),
                         [](const auto& p) {
                             return std::to_string(std::get<0>(p.param)) +
                                    (std::get<1>(p.param) ? "BytesReplacingAFile" : "BytesNew");
                         });

// A save killed after writing its data, before the rename.
struct CutShortCase {
    const char* name;
    bool unnamedFiles;      // whether the file system offers unnamed files
    std::size_t nameLength; // of the target
};

void PrintTo(const CutShortCase& c, std::ostream* os)
{
    *os << c.name;
}

class CutShortSave : public WatchedDir, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(CutShortSave, LeavesTheFileAndNoTemporaryTheNextSaveKeeps)
{
    const CutShortCase& c = GetParam();
    const std::string name = std::string(c.nameLength - 4, 's') + ".bmp";
    const fs::path target = m_dir / name;
    makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(target);
    const std::string oldBytes = readFile(target);
    const TBitmap picture = makePicture(3, 3, PixelFormat::Bit24, 2);
    g_watch.noUnnamedFiles = !c.unnamedFiles;

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        g_watch.killAtFileSync = true;
        picture.SaveToFile(target);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not cut short";

    EXPECT_EQ(readFile(target), oldBytes);
    // An unnamed file leaves nothing; a named one is hidden, named after the
    // target, and known as a left-over to the next save in the folder.
    std::vector<std::string> left = entries();
    left.erase(std::remove(left.begin(), left.end(), name), left.end());
    if (c.unnamedFiles) {
        EXPECT_EQ(left, std::vector<std::string>{});
    } else {
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(isTemporaryFileName(left[0])) << left[0];
        EXPECT_EQ(left[0].substr(0, std::min<std::size_t>(name.size(), 12) + 1), "." + name.substr(0, 12));
    }

    const fs::path other = m_dir / "other.bmp";
    EXPECT_EQ(saveExpecting(picture, other, ""), "");
    std::vector<std::string> expected{name, "other.bmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(entries(), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CutShortSave,
                         ::testing::Values(CutShortCase{"UnnamedTemporary", true, 8},
                                           CutShortCase{"NamedTemporary", false, 8},
                                           CutShortCase{"NamedTemporaryOfA255ByteName", false, 255}),
                         [](const auto& p) { return p.param.name; });

// A left-over goes with the next save in its folder; a temporary file that
// a save which is alive holds stays, and so does anything else.
TEST_F(WatchedDir, OnlyLeftOversOfSavesThatAreGoneAreRemoved)
{
    const std::string leftOver = temporaryFileName("skin.bmp", 0x0123456789abcdef);
    const std::string held = temporaryFileName("skin.bmp", 0xfedcba9876543210);
    writeFile(m_dir / leftOver, "left by a save cut short");
    writeFile(m_dir / held, "being written by another program");
    fs::create_directory(m_dir / temporaryFileName("folder", 1));
    ASSERT_EQ(::mkfifo((m_dir / temporaryFileName("pipe", 2)).c_str(), 0600), 0);
    fs::create_symlink(m_dir / leftOver, m_dir / temporaryFileName("link", 3));
    writeFile(m_dir / ".skin.bmp~0123456789abcdef", "no temporary file: no suffix");

    // Another program's save holds its file locked while it lives.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(nullptr);
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open((m_dir / held).c_str(), O_RDWR);
        ::flock(fd, LOCK_EX);
        ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char x;
    ASSERT_EQ(::read(ready[0], &x, 1), 1);

    std::vector<std::string> expected = entries();
    expected.erase(std::find(expected.begin(), expected.end(), leftOver));
    for (const bool unnamedFiles : {true, false}) {
        g_watch.noUnnamedFiles = !unnamedFiles;
        const std::string name = unnamedFiles ? "skin.bmp" : "named.bmp";
        EXPECT_EQ(saveExpecting(makePicture(3, 3, PixelFormat::Bit24, 1), m_dir / name, ""), "");
        expected.insert(std::upper_bound(expected.begin(), expected.end(), name), name);
        EXPECT_EQ(entries(), expected);
    }
    EXPECT_EQ(readFile(m_dir / held), "being written by another program");

    // Once that program is gone, its file is a left-over too.
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    removeLeftOverTemporaryFiles(m_dir);
    expected.erase(std::find(expected.begin(), expected.end(), held));
    EXPECT_EQ(entries(), expected);
}

// Every save has a temporary name of its own, however alike the targets'
// names: saves of many short names staged together in one folder each
// reach their own target.
TEST_F(WatchedDir, SavesOfManyShortNamesNeverShareATemporaryFile)
{
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "named files only");
        g_watch.noUnnamedFiles = !unnamedFiles;
        const fs::path folder = m_dir / (unnamedFiles ? "unnamed" : "named");
        fs::create_directory(folder);
        std::vector<fs::path> targets{folder / "a1.bmp", folder / "5y.bmp"};
        for (int i = 0; i < 600; ++i)
            targets.push_back(folder / std::string{char('a' + i % 26), char('a' + i / 26 % 26)});
        std::vector<StagedSave> saves;
        for (std::size_t i = 0; i < targets.size(); ++i)
            saves.push_back(
                stageSave(targets[i], writeBmp(makePicture(2, 2, PixelFormat::Bit24, static_cast<std::uint32_t>(i)))));
        EXPECT_EQ(commitSaves(saves), std::vector<std::string>(targets.size()));
        for (std::size_t i = 0; i < targets.size(); ++i)
            ASSERT_EQ(readFile(targets[i]),
                      bytesOf(makePicture(2, 2, PixelFormat::Bit24, static_cast<std::uint32_t>(i))))
                << targets[i];
        EXPECT_EQ(entries(folder).size(), targets.size()) << "a temporary file was left";
    }
}

TEST(TemporaryFileName, IsHiddenFitsAFolderEntryAndIsKnownForOne)
{
    for (const std::string& name : {std::string("a"), std::string("skin.bmp"), std::string("Ünïcödé skin.bmp"),
                                    std::string(255, 's'), std::string(232, 's') + "ü.bmp"}) {
        const std::string temp = temporaryFileName(name, 0x00ff00ff00ff00ff);
        EXPECT_EQ(temp.front(), '.') << name;
        EXPECT_LE(temp.size(), 255u) << name;
        EXPECT_TRUE(temp.ends_with("~00ff00ff00ff00ff.tmp")) << temp;
        // What it keeps of the name is its start, in whole characters.
        const std::string kept = temp.substr(1, temp.size() - 22);
        EXPECT_TRUE(name.starts_with(kept)) << name;
        EXPECT_TRUE(kept.size() == name.size() || (static_cast<unsigned char>(name[kept.size()]) & 0xC0) != 0x80)
            << name;
        EXPECT_TRUE(isTemporaryFileName(temp)) << temp;
        EXPECT_NE(temporaryFileName(name, 1), temp);
    }
    for (const char* other : {"skin.bmp", ".skin.bmp", ".skin~0123456789abcdef", "~0123456789abcdef.tmp",
                              ".skin~0123456789ABCDEF.tmp", ".skin~0123456789abcde.tmp", ".s~0123456789abcdeg.tmp"})
        EXPECT_FALSE(isTemporaryFileName(other)) << other;
}

// The syncs that make a save durable, in order: the file's data before the
// rename (or, for a new file, the link) that makes it the target, the folder
// after it.
struct SyncCase {
    const char* name;
    bool unnamedFiles;
    const char* target;              // in the test's folder
    bool existing;                   // the target holds a file before the save
    bool hardLinked;                 // ... which has a second name
    std::vector<std::string> events; // "sync folder" is the test's folder
    bool olderKernel = false;        // files are linked by their /proc names alone
};

void PrintTo(const SyncCase& c, std::ostream* os)
{
    *os << c.name;
}

const SyncCase SyncCases[] = {
    {"ReplacingAFile", true, "skin.bmp", true, false, {"sync file", "rename", "sync folder"}},
    {"ReplacingAFileWithoutUnnamedFiles", false, "skin.bmp", true, false, {"sync file", "rename", "sync folder"}},
    {"NewFile", true, "skin.bmp", false, false, {"sync file", "link", "sync folder"}},
    {"NewFileWithoutUnnamedFiles", false, "skin.bmp", false, false, {"sync file", "rename", "sync folder"}},
    {"HardLinkedFileInPlace", true, "skin.bmp", true, true, {"sync file"}},
    {"NewShortName", true, "ab", false, false, {"sync file", "link", "sync folder"}},
    // Debian 12's kernel, where an ordinary user's saves all take this way.
    {"ReplacingAFileOnAnOlderKernel", true, "skin.bmp", true, false, {"sync file", "rename", "sync folder"}, true},
    {"NewFileOnAnOlderKernel", true, "skin.bmp", false, false, {"sync file", "link", "sync folder"}, true},
};

class SaveSync : public WatchedDir, public ::testing::WithParamInterface<SyncCase> {
protected:
    fs::path prepare()
    {
        const SyncCase& c = GetParam();
        const fs::path target = m_dir / c.target;
        if (c.existing)
            makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(target);
        if (c.hardLinked)
            fs::create_hard_link(target, m_dir / "other.bmp");
        g_watch.noUnnamedFiles = !c.unnamedFiles;
        g_watch.noLinksByDescriptor = c.olderKernel;
        return target;
    }
};

TEST_P(SaveSync, SyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    const SyncCase& c = GetParam();
    const fs::path target = prepare();
    std::vector<std::string> events;
    g_watch.events = &events;
    const TBitmap picture = makePicture(3, 3, PixelFormat::Bit24, 2);
    picture.SaveToFile(target);
    g_watch.events = nullptr;
    EXPECT_EQ(readFile(target), bytesOf(picture));
    EXPECT_EQ(entries(m_dir).size(), c.hardLinked ? 2u : 1u) << "a temporary file was left";

    std::vector<std::string> expected = c.events;
    const std::string folder = fs::canonical(m_dir).string();
    for (std::string& event : expected)
        if (event == "sync folder")
            event.append(" ").append(folder);
    EXPECT_EQ(events, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSync, ::testing::ValuesIn(SyncCases), [](const auto& p) { return p.param.name; });

// A failing sync (a disk error) fails the save, which leaves the old file
// and nothing else: on the atomic route, and for a file the save made in
// place. (An existing file written in place is not kept from a failure.)
using FailedSync = SaveSync;

TEST_P(FailedSync, LeavesTheOldFileAndNothingElse)
{
    const SyncCase& c = GetParam();
    const fs::path target = prepare();
    const std::string oldBytes = c.existing ? readFile(target) : "";
    const std::vector<std::string> names = entries();
    g_watch.fileSyncError = EIO;

    EXPECT_EQ(
        saveExpecting(makePicture(3, 3, PixelFormat::Bit24, 2), target, cannotCreate(target, "Input/output error")),
        "");
    EXPECT_EQ(entries(), names);
    if (c.existing) {
        EXPECT_EQ(readFile(target), oldBytes);
    }
}

std::vector<SyncCase> casesKeptFromFailure()
{
    std::vector<SyncCase> cases;
    std::copy_if(std::begin(SyncCases), std::end(SyncCases), std::back_inserter(cases),
                 [](const SyncCase& c) { return !c.hardLinked; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSync, ::testing::ValuesIn(casesKeptFromFailure()),
                         [](const auto& p) { return p.param.name; });

// Saves committed as a group: the data of every file is on the disk before
// any target takes it, with two syncs of the file system for the group and
// none per file.
class GroupSave : public WatchedDir {
protected:
    // Three targets: two files with old pictures and a name still free.
    std::vector<fs::path> prepareTargets()
    {
        const std::vector<fs::path> targets{m_dir / "one.bmp", m_dir / "two.bmp", m_dir / "new.bmp"};
        makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(targets[0]);
        makePicture(4, 4, PixelFormat::Bit8, 2).SaveToFile(targets[1]);
        return targets;
    }
    static TBitmap newPicture(std::size_t i)
    {
        return makePicture(3, 5, PixelFormat::Bit24, static_cast<std::uint32_t>(10 + i));
    }
    std::vector<StagedSave> stageAll(const std::vector<fs::path>& targets)
    {
        std::vector<StagedSave> saves;
        for (std::size_t i = 0; i < targets.size(); ++i)
            saves.push_back(stageSave(targets[i], writeBmp(newPicture(i))));
        return saves;
    }
    std::vector<std::string> contents(const std::vector<fs::path>& targets)
    {
        std::vector<std::string> bytes;
        for (const fs::path& target : targets)
            bytes.push_back(fs::exists(target) ? readFile(target) : "(none)");
        return bytes;
    }
};

TEST_F(GroupSave, SyncsTheFileSystemBeforeTheRenamesAndAfterThemOnly)
{
    const std::vector<fs::path> targets = prepareTargets();
    const std::vector<std::string> before = contents(targets);
    std::vector<std::string> events;
    g_watch.events = &events;

    std::vector<StagedSave> saves = stageAll(targets);
    EXPECT_EQ(events, std::vector<std::string>{}) << "staging synced or renamed";
    EXPECT_EQ(contents(targets), before) << "a target changed before the commit";

    const std::vector<std::string> errors = commitSaves(saves);
    g_watch.events = nullptr;
    EXPECT_EQ(errors, std::vector<std::string>(3));
    EXPECT_EQ(events, (std::vector<std::string>{"sync file system", "rename", "rename", "link", "sync file system"}));
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(readFile(targets[i]), bytesOf(newPicture(i))) << targets[i];
    EXPECT_EQ(entries(), (std::vector<std::string>{"new.bmp", "one.bmp", "two.bmp"})) << "a temporary file was left";
}

// A failed sync fails every save of the group with the disk's message: before
// the renames, with every target as it was; after them, with the new
// pictures in place but not known to be on the disk.
TEST_F(GroupSave, FailsEverySaveWhenASyncFails)
{
    for (const int syncsBefore : {0, 1}) {
        SCOPED_TRACE(syncsBefore == 0 ? "first sync" : "second sync");
        const std::vector<fs::path> targets = prepareTargets();
        fs::remove(targets[2]);
        const std::vector<std::string> before = contents(targets);
        std::vector<StagedSave> saves = stageAll(targets);
        g_watch.fileSystemSyncError = EIO;
        g_watch.fileSystemSyncsBeforeError = syncsBefore;

        const std::vector<std::string> errors = commitSaves(saves);
        g_watch = {};
        std::vector<std::string> expected;
        for (const fs::path& target : targets)
            expected.push_back(cannotCreate(target, "Input/output error"));
        EXPECT_EQ(errors, expected);
        if (syncsBefore == 0) {
            EXPECT_EQ(contents(targets), before);
        } else {
            for (std::size_t i = 0; i < targets.size(); ++i)
                EXPECT_EQ(readFile(targets[i]), bytesOf(newPicture(i)));
        }
        std::vector<std::string> left{"one.bmp", "two.bmp"};
        if (syncsBefore > 0)
            left.insert(left.begin(), "new.bmp");
        EXPECT_EQ(entries(), left) << "a temporary file was left";
    }
}

// What stageSave refuses or saves at once, it does as writeFileSafely does.
TEST_F(GroupSave, RefusesAndWritesInPlaceAsASingleSaveDoes)
{
    const fs::path readOnly = m_dir / "read-only.bmp";
    makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(readOnly);
    fs::permissions(readOnly, fs::perms(0444));
    const std::string oldBytes = readFile(readOnly);
    try {
        stageSave(readOnly, writeBmp(newPicture(0)));
        ADD_FAILURE() << "a file without write permission was staged";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), cannotCreate(readOnly, "Permission denied"));
    }
    EXPECT_EQ(readFile(readOnly), oldBytes);

    // A hard-linked file is written in place at once, synced by itself.
    const fs::path linked = m_dir / "linked.bmp";
    makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(linked);
    fs::create_hard_link(linked, m_dir / "other.bmp");
    std::vector<std::string> events;
    g_watch.events = &events;
    std::vector<StagedSave> saves;
    saves.push_back(stageSave(linked, writeBmp(newPicture(1))));
    EXPECT_EQ(readFile(linked), bytesOf(newPicture(1)));
    EXPECT_TRUE(saves.back().written());
    EXPECT_EQ(commitSaves(saves), std::vector<std::string>{""});
    g_watch.events = nullptr;
    EXPECT_EQ(events, std::vector<std::string>{"sync file"});
    EXPECT_EQ(readFile(m_dir / "other.bmp"), bytesOf(newPicture(1)));
}

TEST_F(GroupSave, LeavesTheTargetsWhenNotCommitted)
{
    const std::vector<fs::path> targets = prepareTargets();
    const std::vector<std::string> before = contents(targets);
    {
        const std::vector<StagedSave> dropped = stageAll(targets);
    }
    EXPECT_EQ(contents(targets), before);
    EXPECT_EQ(entries(), (std::vector<std::string>{"one.bmp", "two.bmp"}));

    // Killed before the commit: the targets as they were, and nothing else
    // where the file system has unnamed files; elsewhere hidden temporary
    // files, which are known as left-overs.
    for (const bool unnamedFiles : {true, false}) {
        SCOPED_TRACE(unnamedFiles ? "unnamed files" : "named files only");
        g_watch.noUnnamedFiles = !unnamedFiles;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            const std::vector<StagedSave> staged = stageAll(targets);
            ::kill(::getpid(), SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        EXPECT_EQ(contents(targets), before);
        EXPECT_EQ(entries().size(), unnamedFiles ? 2u : 5u);
        removeLeftOverTemporaryFiles(m_dir);
        EXPECT_EQ(entries(), (std::vector<std::string>{"one.bmp", "two.bmp"}));
    }
}

// A target looked up once may change before its commit: what came in its
// place meanwhile is checked as at a lookup, and only a regular file is
// replaced; a file that went leaves its name free.
TEST_F(GroupSave, ChecksWhatCameAtTheNameSinceTheLookUp)
{
    struct Change {
        const char* name;
        bool before;                     // a file has the name at the lookup
        void (*change)(const fs::path&); // then, before the commit
        const char* error;               // of the commit, or none
        const char* left;                // what the name is after it
    };
    const Change changes[] = {
        {"FileCame", false, [](const fs::path& p) { writeFile(p, "came meanwhile"); }, nullptr, "new"},
        {"PipeCame", false, makePipe, "Not a regular file", "pipe"},
        {"FolderCame", false, [](const fs::path& p) { fs::create_directory(p); }, "Is a directory", "folder"},
        {"FileWent", true, [](const fs::path& p) { fs::remove(p); }, nullptr, "new"},
    };
    for (const bool unnamedFiles : {true, false}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (unnamedFiles ? ", unnamed files" : ", named files only"));
            g_watch.noUnnamedFiles = !unnamedFiles;
            const fs::path folder = m_dir / (std::string(c.name) + (unnamedFiles ? "-unnamed" : "-named"));
            fs::create_directory(folder);
            const fs::path target = folder / "skin.bmp";
            if (c.before)
                makePicture(4, 4, PixelFormat::Bit24, 1).SaveToFile(target);
            std::vector<StagedSave> saves;
            saves.push_back(stageSave(SaveFolder(folder).target(target), writeBmp(newPicture(0))));
            c.change(target);

            EXPECT_EQ(commitSaves(saves),
                      std::vector<std::string>{c.error ? cannotCreate(target, c.error) : std::string()});
            struct stat st {};
            ASSERT_EQ(::lstat(target.c_str(), &st), 0);
            const std::string left = S_ISFIFO(st.st_mode)                         ? "pipe"
                                     : S_ISDIR(st.st_mode)                        ? "folder"
                                     : readFile(target) == bytesOf(newPicture(0)) ? "new"
                                                                                  : readFile(target);
            EXPECT_EQ(left, c.left);
            EXPECT_EQ(entries(folder), std::vector<std::string>{"skin.bmp"}) << "a temporary file was left";
        }
    }
}

// A save told not to replace makes a new file only: what has the name when
// it is staged is refused, and a file that came there before the commit is
// kept, with nothing left behind.
TEST_F(GroupSave, ThatMayNotReplaceKeepsWhatCameAtTheName)
{
    const struct {
        const char* name;
        bool unnamedFiles;
        bool renameWithoutReplacing;
    } systems[] = {{"unnamed", true, true}, {"named", false, true}, {"named-no-rename2", false, false}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        g_watch.noUnnamedFiles = !system.unnamedFiles;
        g_watch.noRenameWithoutReplacing = !system.renameWithoutReplacing;
        const fs::path folder = m_dir / system.name;
        fs::create_directory(folder);
        const fs::path came = folder / "came.bmp";
        const fs::path free = folder / "free.bmp";
        std::vector<StagedSave> saves;
        for (const fs::path& target : {came, free})
            saves.push_back(stageSave(SaveFolder(folder).target(target), writeBmp(newPicture(0)), InPlace::Allowed,
                                      Replace::Refused));
        writeFile(came, "came meanwhile");

        EXPECT_EQ(commitSaves(saves), (std::vector<std::string>{cannotCreate(came, "File exists"), ""}));
        EXPECT_EQ(readFile(came), "came meanwhile");
        EXPECT_EQ(readFile(free), bytesOf(newPicture(0)));
        EXPECT_EQ(entries(folder), (std::vector<std::string>{"came.bmp", "free.bmp"})) << "a temporary file was left";

        // There at the lookup, by any route, a save alone too.
        for (const auto stage : {+[](const fs::path&p, std::span<const std::byte> d) {
                                     stageSave(p, d, InPlace::Allowed, Replace::Refused);
                                 },
                                 +[](const fs::path&p, std::span<const std::byte> d) {
                                     writeFileSafely(p, d, InPlace::Allowed, Replace::Refused);
                                 },
                                 +[](const fs::path&p, std::span<const std::byte> d) {
                                     stageSave(SaveFolder(p.parent_path()).target(p), d, InPlace::Allowed,
                                               Replace::Refused);
                                 }}) {
            try {
                stage(came, writeBmp(newPicture(1)));
                ADD_FAILURE() << "a file that exists was staged to be replaced";
            } catch (const Error& e) {
                EXPECT_EQ(e.what(), cannotCreate(came, "File exists"));
            }
        }
        EXPECT_EQ(readFile(came), "came meanwhile");
        EXPECT_EQ(entries(folder), (std::vector<std::string>{"came.bmp", "free.bmp"}));
    }
}

} // namespace
} // namespace orvanta::test
