// The recovery files: one of its own for each run, whatever its process id;
// what a run that died leaves behind is offered once it has been checked
// like Open Skin, and cleared when it is taken or thrown away.
#include "bmp_fixtures.h"
#include "environment.h"
#include "imaging/bmp.h"
#include "imaging/file_io.h"
#include "skin/recovery.h"
#include "skin/skin_document.h"
#include "skin_test_support.h"
#include "test_pictures.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <ctime>
#include <functional>
#include <regex>

namespace orvanta::test {
namespace {

constexpr TColor Green = RGB(0, 200, 0);
constexpr uid_t Nobody = 65534;

class RecoveryTest : public ScriptedUserTest {
protected:
    RecoveryTest() : folder(dir / "state") { std::filesystem::create_directories(folder); }

    // What a run killed after writing its copy leaves: the copy, a lock no
    // program holds, and the temporary file of a later write cut short.
    std::filesystem::path deadRun(const std::string& id, const TBitmap& copy)
    {
        const auto file = folder / ("recovery-" + id + ".bmp");
        copy.SaveToFile(file);
        writeFile(folder / ("recovery-" + id + ".lock"), "");
        writeFile(folder / temporaryFileName(file.filename().string(), 0xa3), "half a skin");
        return file;
    }

    std::vector<std::string> leftOverNames(const RecoveryFile& recovery)
    {
        std::vector<std::string> names;
        for (const RecoveryFile::LeftOver& left : recovery.leftOvers())
            names.push_back(left.file().filename().string());
        return names;
    }

    std::filesystem::path folder;
};

TEST_F(RecoveryTest, EachRunHasAFileOfItsOwnNamedByARandomId)
{
    RecoveryFile first(folder);
    RecoveryFile second(folder);
    const std::regex name("recovery-[0-9a-f]{16}\\.bmp");
    EXPECT_TRUE(std::regex_match(first.path().filename().string(), name)) << first.path();
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(first.path().string().find(std::to_string(::getpid())), std::string::npos);
    // Each holds its own: the other's copy is no left-over while it runs.
    first.write(filled(256, 256, Green));
    second.write(filled(256, 256, Green));
    EXPECT_THAT(leftOverNames(first), ::testing::IsEmpty());
    EXPECT_THAT(leftOverNames(second), ::testing::IsEmpty());
}

TEST_F(RecoveryTest, ACleanEndLeavesNothing)
{
    {
        RecoveryFile run(folder);
        run.write(filled(256, 256, Green));
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(RecoveryTest, OffersOnlyRegularCopiesOfDeadRunsAndClearsDeadRunsWithoutOne)
{
    const TBitmap skin = filled(256, 256, Green);
    deadRun("00000000000000a1", skin);
    // Its lock is gone too: still a dead run's copy.
    skin.SaveToFile(folder / "recovery-00000000000000a2.bmp");
    // A dead run that never wrote a copy: its lock and temporary file go.
    writeFile(folder / "recovery-00000000000000a3.lock", "");
    writeFile(folder / temporaryFileName("recovery-00000000000000a3.bmp", 0xa3), "cut short");
    // Names of recovery files that are no regular files.
    std::filesystem::create_directory(folder / "recovery-00000000000000d1.bmp");
    ASSERT_EQ(::mkfifo((folder / "recovery-00000000000000d2.bmp").c_str(), 0600), 0);
    const auto elsewhere = saveBmp(skin, dir / "elsewhere.bmp");
    std::filesystem::create_symlink(elsewhere, folder / "recovery-00000000000000d3.bmp");
    // A program still running.
    RecoveryFile running(folder);
    running.write(skin);

    RecoveryFile run(folder);
    std::vector<std::string> offered = leftOverNames(run);
    std::sort(offered.begin(), offered.end());
    EXPECT_THAT(offered, ::testing::ElementsAre("recovery-00000000000000a1.bmp", "recovery-00000000000000a2.bmp"));
    EXPECT_FALSE(std::filesystem::exists(folder / "recovery-00000000000000a3.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder / temporaryFileName("recovery-00000000000000a3.bmp", 0xa3)));
    for (const char* kept :
         {"recovery-00000000000000d1.bmp", "recovery-00000000000000d2.bmp", "recovery-00000000000000d3.bmp"})
        EXPECT_TRUE(std::filesystem::symlink_status(folder / kept).type() != std::filesystem::file_type::not_found)
            << kept;
    EXPECT_TRUE(std::filesystem::exists(running.path()));
    EXPECT_TRUE(std::filesystem::exists(elsewhere));
}

TEST_F(RecoveryTest, ALeftOverIsHeldWhileItIsOfferedAndClearedWithItsLockAndTemporaryFile)
{
    const auto file = deadRun("00000000000000b1", filled(256, 256, Green));
    RecoveryFile run(folder);
    std::vector<RecoveryFile::LeftOver> found = run.leftOvers();
    ASSERT_EQ(found.size(), 1u);
    // A second program starting now does not offer it too.
    RecoveryFile other(folder);
    EXPECT_THAT(leftOverNames(other), ::testing::IsEmpty());

    found.front().discard();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "recovery-00000000000000b1.lock"));
    EXPECT_FALSE(std::filesystem::exists(folder / temporaryFileName(file.filename().string(), 0xa3)));
}

std::string homeInPasswordDatabase()
{
    const struct passwd* entry = ::getpwuid(::getuid());
    return entry ? entry->pw_dir : "";
}

struct FolderCase {
    const char* name;
    const char* state;  // XDG_STATE_HOME; nullptr: not set
    const char* home;   // HOME; nullptr: not set
    const char* folder; // nullptr: under the home the password database gives
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class DefaultFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(DefaultFolder, IsTheUsersOwnNeverOneOthersShare)
{
    const FolderCase& c = GetParam();
    Environment environment;
    environment.set("XDG_STATE_HOME", c.state);
    environment.set("HOME", c.home);
    ASSERT_NE(homeInPasswordDatabase(), "");
    EXPECT_EQ(defaultRecoveryFolder(), c.folder
                                           ? std::filesystem::path(c.folder)
                                           : std::filesystem::path(homeInPasswordDatabase()) / ".local/state/orvanta");
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DefaultFolder,
    ::testing::Values(FolderCase{"StateHome", "/data/state", "/home/ann", "/data/state/orvanta"},
                      FolderCase{"Home", nullptr, "/home/ann", "/home/ann/.local/state/orvanta"},
                      // A relative state folder is ignored, as the XDG rule says.
                      FolderCase{"RelativeStateHome", "state", "/home/ann", "/home/ann/.local/state/orvanta"},
                      FolderCase{"NoHome", nullptr, nullptr, nullptr}, FolderCase{"EmptyHome", nullptr, "", nullptr},
                      // It would name a folder under wherever the program started.
                      FolderCase{"RelativeHome", nullptr, "ann", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

std::string writtenText(const std::filesystem::path& file)
{
    struct stat st {};
    ::stat(file.c_str(), &st);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Runs work in a child process as the user, which needs root, and gives
// what it reported, "" when all was as expected.
std::string asUser(uid_t user, const std::function<std::string()>& work)
{
    std::fflush(nullptr);
    int report[2];
    if (::pipe(report) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        std::string problem = "could not become user " + std::to_string(user);
        if (::setgroups(0, nullptr) == 0 && ::setgid(user) == 0 && ::setuid(user) == 0)
            problem = work();
        [[maybe_unused]] const ssize_t written = ::write(report[1], problem.data(), problem.size());
        ::_exit(0);
    }
    ::close(report[1]);
    std::string problem;
    char buffer[512];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;)
        problem.append(buffer, static_cast<std::size_t>(got));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? problem : "the child process failed";
}

// A user the password database does not know (a container's made-up id)
// with no HOME has no folder to keep copies in: a change says so once.
TEST_F(RecoveryTest, WithoutAnyHomeNothingIsKeptAndTheFirstChangeSaysWhy)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to become a user without an entry";
    uid_t unknown = 40000;
    while (::getpwuid(unknown))
        ++unknown;
    EXPECT_EQ(asUser(unknown,
                     [&] {
                         ::unsetenv("HOME");
                         ::unsetenv("XDG_STATE_HOME");
                         const std::filesystem::path none = defaultRecoveryFolder();
                         if (!none.empty())
                             return "would keep copies in " + none.string();
                         RecoveryFile run(none);
                         if (run.keep(filled(256, 256, Green), prompts) || run.keep(filled(256, 256, Green), prompts))
                             return std::string("kept");
                         return ::testing::PrintToString(prompts.events);
                     }),
              ::testing::PrintToString(std::vector<std::string>{
                  "error: Unsaved work cannot be kept for recovery: There is no folder to keep it in: neither "
                  "XDG_STATE_HOME nor HOME names one, and the user has no home folder."}));
}

// Copies in a folder the user cannot write (a file system mounted
// read-only, a folder of a run as another user): a dead run's is offered
// to be restored, and the question says it stays; one whose lock cannot
// be opened at all may be a running program's, so it is told, not offered;
// a running program's is neither.
struct UnwritableCase {
    const char* name;
    mode_t lockMode; // 0: no lock
    bool lockHeld;   // by a program that is running
    int answer;      // 0 Restore, 1 Later; -1: not offered
    bool toldNotOffered;
};

void PrintTo(const UnwritableCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnwritableFolder : public RecoveryTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFolder, ADeadRunsCopyIsOfferedToBeRestoredAndSaysItStays)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs root to make a folder the user cannot write";
    const UnwritableCase& c = GetParam();
    const auto file = folder / "recovery-00000000000000a1.bmp";
    const auto lock = folder / "recovery-00000000000000a1.lock";
    filled(256, 256, Green).SaveToFile(file);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    int held = -1;
    if (c.lockMode) {
        writeFile(lock, "");
        ASSERT_EQ(::chmod(lock.c_str(), c.lockMode), 0);
        if (c.lockHeld) {
            held = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        }
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string question = "Orvanta did not close properly. Restore the unsaved skin from " + writtenText(file) +
                                 " (192 KB)? It cannot be removed from \"" + folder.string() +
                                 "\": Permission denied. / [Restore] / Later";
    const std::string report = asUser(Nobody, [&] {
        if (c.answer >= 0)
            prompts.expectQuestion(question, c.answer);
        RecoveryFile run(folder);
        SkinEditor editor(prompts, dir / "Templates");
        const bool restored = offerLeftOvers(run, editor, prompts);
        std::vector<std::string> told;
        if (c.toldNotOffered)
            told.push_back("error: The recovery file \"" + file.string() + "\" cannot be offered: Cannot open file \"" +
                           lock.string() + "\". Permission denied.");
        if (c.answer == 0) {
            // Restored, it is the run's unsaved work, which the folder
            // cannot keep either.
            std::filesystem::path own = run.path();
            told.push_back("error: Unsaved work cannot be kept for recovery: Cannot create file \"" +
                           own.replace_extension(".lock").string() + "\". Permission denied.");
        }
        std::string problem;
        if (restored != (c.answer == 0) || (restored && editor.skin().Pixels(5, 5) != Green))
            problem += "restored: " + std::to_string(restored) + "\n";
        for (const std::string& p : prompts.problems())
            problem += p + "\n";
        if (prompts.events != told)
            problem += "told: " + ::testing::PrintToString(prompts.events);
        return problem;
    });
    if (held >= 0)
        ::close(held);
    EXPECT_EQ(report, "");
    EXPECT_TRUE(std::filesystem::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Locks, UnwritableFolder,
                         ::testing::Values(UnwritableCase{"ReadableLockRestore", 0644, false, 0, false},
                                           UnwritableCase{"NoLockLater", 0, false, 1, false},
                                           UnwritableCase{"RunningProgramsCopy", 0644, true, -1, false},
                                           UnwritableCase{"LockThatCannotBeOpened", 0600, false, -1, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// What stands where the recovery folder is to be made, whoever runs the
// program, and the reason the message must give for it.
struct BlockedFolderCase {
    const char* name;
    const char* blocker;        // made in the test folder
    bool link;                  // a link to nowhere, else a file
    const char* recoveryFolder; // in the test folder
    const char* reason;
};

void PrintTo(const BlockedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlockedFolder : public RecoveryTest, public ::testing::WithParamInterface<BlockedFolderCase> {};

TEST_P(BlockedFolder, AFailedWriteIsToldOncePerRunNamingWhyTheFolderCannotBeMade)
{
    const BlockedFolderCase& c = GetParam();
    const auto blocker = dir / c.blocker;
    if (c.link)
        std::filesystem::create_symlink(dir / "nowhere", blocker);
    else
        writeFile(blocker, "not a folder");
    const auto recoveryFolder = dir / c.recoveryFolder;
    RecoveryFile run(recoveryFolder);
    RecoveryFile workshops(run, RecoveryOf::Workshop);
    EXPECT_FALSE(run.keep(filled(256, 256, Green), prompts));
    EXPECT_FALSE(run.keep(filled(256, 256, Green), prompts));
    EXPECT_FALSE(workshops.keep(filled(256, 256, Green), prompts));
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: Unsaved work cannot be kept for recovery: Cannot "
                                                       "create folder \"" +
                                                       recoveryFolder.string() + "\". " + c.reason + "."));

    // Once the folder can be made, the next change is kept, silently.
    std::filesystem::remove(blocker);
    EXPECT_TRUE(run.keep(filled(256, 256, Green), prompts));
    EXPECT_EQ(prompts.events.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(run.path()));
    EXPECT_TRUE(workshops.keep(filled(256, 256, Green), prompts));
    EXPECT_EQ(prompts.events.size(), 1u);
    RecoveryFile other(recoveryFolder);
    EXPECT_THAT(leftOverNames(other), ::testing::IsEmpty()) << "kept without its lock";
}

INSTANTIATE_TEST_SUITE_P(
    Blockers, BlockedFolder,
    ::testing::Values(BlockedFolderCase{"FileAboveIt", "blocked", false, "blocked/orvanta", "Not a directory"},
                      BlockedFolderCase{"FileInItsPlace", "orvanta", false, "orvanta", "Not a directory"},
                      // The lock file's own error would say only that its
                      // folder is not there.
                      BlockedFolderCase{"LinkToNowhereInItsPlace", "orvanta", true, "orvanta", "File exists"}),
    [](const auto& p) { return std::string(p.param.name); });

// What each answer to the question does.
struct AnswerCase {
    const char* name;
    int answer; // 0 Restore, 1 Discard, 2 Later (also Escape and the title-bar close)
    bool restored;
    bool fileStays;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class OfferAnswers : public RecoveryTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(OfferAnswers, RestoreTakesItDiscardRemovesItLaterKeepsIt)
{
    const AnswerCase& c = GetParam();
    const auto file = deadRun("00000000000000c1", filled(256, 256, Green));
    RecoveryFile run(folder);
    SkinEditor editor(prompts, dir / "Templates");
    prompts.expectQuestion("Orvanta did not close properly. Restore the unsaved skin from " + writtenText(file) +
                               " (192 KB)? / [Restore] / Discard / Later",
                           c.answer);
    EXPECT_EQ(offerLeftOvers(run, editor, prompts), c.restored);
    EXPECT_EQ(std::filesystem::exists(file), c.fileStays);
    EXPECT_EQ(editor.document().SkinLoaded, c.restored);
    if (c.restored) {
        EXPECT_EQ(editor.skin().Pixels(3, 3), Green);
        EXPECT_TRUE(editor.modified());
        // Kept in this run's own file before the left-over went.
        EXPECT_TRUE(loadBmp(run.path()) == editor.skin());
    }
    if (c.fileStays) {
        // Offered again at the next start, its lock released.
        RecoveryFile next(folder);
        EXPECT_THAT(leftOverNames(next), ::testing::ElementsAre(file.filename().string()));
    } else {
        EXPECT_FALSE(std::filesystem::exists(folder / "recovery-00000000000000c1.lock"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OfferAnswers,
                         ::testing::Values(AnswerCase{"Restore", 0, true, false},
                                           AnswerCase{"Discard", 1, false, false}, AnswerCase{"Later", 2, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RecoveryTest, SeveralLeftOversAreNumberedNewestFirst)
{
    const auto older = deadRun("00000000000000e1", filled(256, 256, Green));
    const auto newer = deadRun("00000000000000e2", filled(256, 256, Green));
    const std::time_t now = std::time(nullptr);
    const struct timespec times[2] = {{now - 7200, 0}, {now - 7200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, older.c_str(), times, 0), 0);
    RecoveryFile run(folder);
    SkinEditor editor(prompts, dir / "Templates");
    prompts.expectQuestion("Orvanta did not close properly. Restore unsaved skin 1 of 2 from " + writtenText(newer) +
                               " (192 KB)? / [Restore] / Discard / Later",
                           2);
    prompts.expectQuestion("Orvanta did not close properly. Restore unsaved skin 2 of 2 from " + writtenText(older) +
                               " (192 KB)? / [Restore] / Discard / Later",
                           1);
    EXPECT_FALSE(offerLeftOvers(run, editor, prompts));
    EXPECT_TRUE(std::filesystem::exists(newer));
    EXPECT_FALSE(std::filesystem::exists(older));
}

// A run killed with the skin modified and the Workshop's changes not yet
// applied leaves both copies; each is offered as what it is.
TEST_F(RecoveryTest, TheWorkshopsCopyIsOfferedAsTheWorkshops)
{
    const TBitmap skin = filled(256, 256, Green), workshops = filled(256, 256, RGB(0, 0, 255));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        RecoveryFile run(folder);
        RecoveryFile workshop(run, RecoveryOf::Workshop);
        run.write(skin);
        workshop.write(workshops);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bmp")
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 2u);
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.string().size() > b.string().size(); });
    const std::filesystem::path workshopCopy = copies[0], skinCopy = copies[1];
    EXPECT_TRUE(loadBmp(workshopCopy) == workshops);
    // The skin's the newer, so it comes first.
    const std::time_t now = std::time(nullptr);
    const struct timespec older[2] = {{now - 60, 0}, {now - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, workshopCopy.c_str(), older, 0), 0);

    {
        RecoveryFile run(folder);
        SkinEditor editor(prompts, dir / "Templates");
        prompts.expectQuestion("Orvanta did not close properly. Restore unsaved skin 1 of 2 from " +
                                   writtenText(skinCopy) + " (192 KB)? / [Restore] / Discard / Later",
                               1);
        prompts.expectQuestion("Orvanta did not close properly. Restore unsaved Workshop changes 2 of 2 from " +
                                   writtenText(workshopCopy) + " (192 KB)? / [Restore] / Discard / Later",
                               2);
        EXPECT_FALSE(offerLeftOvers(run, editor, prompts));
    }
    RecoveryFile run(folder);
    SkinEditor editor(prompts, dir / "Templates");
    prompts.expectQuestion("Orvanta did not close properly. Restore the unsaved Workshop changes from " +
                               writtenText(workshopCopy) + " (192 KB)? / [Restore] / Discard / Later",
                           0);
    EXPECT_TRUE(offerLeftOvers(run, editor, prompts));
    EXPECT_TRUE(editor.skin() == workshops);
    // Restored, it is the skin's unsaved work.
    EXPECT_TRUE(loadBmp(run.path()) == workshops);
    EXPECT_FALSE(std::filesystem::exists(workshopCopy));
}

// A left-over that does not open as a skin is never restored or asked
// about: one message, and it is moved aside.
struct BadCopyCase {
    const char* name;
    std::function<std::vector<std::byte>()> file;
    std::string reason;
};

void PrintTo(const BadCopyCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadLeftOvers : public RecoveryTest, public ::testing::WithParamInterface<BadCopyCase> {};

TEST_P(BadLeftOvers, AreSetAsideWithOneMessage)
{
    const BadCopyCase& c = GetParam();
    const auto file = folder / "recovery-00000000000000f1.bmp";
    const std::vector<std::byte> bytes = c.file();
    writeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    writeFile(folder / "recovery-00000000000000f1.lock", "");
    RecoveryFile run(folder);
    SkinEditor editor(prompts, dir / "Templates");

    EXPECT_FALSE(offerLeftOvers(run, editor, prompts));
    const auto moved = folder / "damaged" / file.filename();
    EXPECT_THAT(prompts.events, ::testing::ElementsAre("error: The recovery file \"" + file.string() +
                                                       "\" cannot be restored: " + c.reason + " It was moved to \"" +
                                                       moved.string() + "\"."));
    EXPECT_FALSE(editor.document().SkinLoaded);
    EXPECT_EQ(readFile(moved).size(), bytes.size());
    EXPECT_FALSE(std::filesystem::exists(folder / "recovery-00000000000000f1.lock"));
    // Not offered at the next start.
    RecoveryFile next(folder);
    EXPECT_THAT(leftOverNames(next), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, BadLeftOvers,
                         ::testing::Values(BadCopyCase{"TooSmall", [] { return writeBmp(filled(100, 100, Green)); },
                                                       "Image is too small. Image must be 256 x 256."},
                                           // A kilobyte that declares 8192 x 8192: refused from its header.
                                           // Its runs end early, so a decoder would have said "Stream read
                                           // error".
                                           BadCopyCase{"HugeRunLengthPicture",
                                                       [] {
                                                           BmpFields fields;
                                                           fields.width = 8192;
                                                           fields.height = 8192;
                                                           fields.bitCount = 8;
                                                           fields.compression = 1;
                                                           fields.palette = {RGB(0, 0, 0), RGB(255, 255, 255)};
                                                           fields.pixels.assign(1000, 1);
                                                           return buildBmp(fields);
                                                       },
                                                       "Image is too big. Image must be 256 x 256."},
                                           BadCopyCase{"NotABitmap",
                                                       [] {
                                                           const std::string text = "not a picture";
                                                           std::vector<std::byte> bytes(text.size());
                                                           std::memcpy(bytes.data(), text.data(), text.size());
                                                           return bytes;
                                                       },
                                                       "Bitmap image is not valid."}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace orvanta::test
