// orvanta-cli with the names and habits of Unix users: many files of short
// names, two runs at once, links, pipes and devices among the targets, names
// separated by NUL bytes, and runs cut short. Every file it writes must be
// the complete result of its own skin, and nothing else may change.
#include "cli_fixture.h"
#include "imaging/color_list.h"
#include "imaging/filters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvanta::test {
namespace {

// 8-bit skins that differ from each other in their first two pixels, so a
// file holding another skin's result is seen at once. (Negative changes the
// palette of an 8-bit skin, and keeps the pixels.)
class ManyFiles : public Cli {
protected:
    std::vector<std::string> manySkins(std::size_t count)
    {
        skin("base.bmp", PixelFormat::Bit8, 7);
        std::string bytes = readFile(m_dir / "base.bmp");
        fs::remove(m_dir / "base.bmp");
        const std::size_t pixels = 14 + 40 + 256 * 4;
        std::vector<std::string> names;
        // Short names alike in all but a letter or two: "bho" ... "cbh".
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t n = 1000 + i;
            std::string name{char('a' + n / 676 % 26), char('a' + n / 26 % 26), char('a' + n % 26)};
            bytes[pixels] = static_cast<char>(i);
            bytes[pixels + 1] = static_cast<char>(i >> 8);
            writeFile(m_dir / (name + ".bmp"), bytes);
            names.push_back(name + ".bmp");
        }
        return names;
    }
    std::string list(const std::vector<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += name + "\n";
        return text;
    }
    // What the folder holds besides the names given: temporary files left.
    std::vector<std::string> othersIn(const fs::path& folder, const std::vector<std::string>& names)
    {
        std::vector<std::string> others = entries(folder);
        std::erase_if(others,
                      [&](const std::string& e) { return std::find(names.begin(), names.end(), e) != names.end(); });
        return others;
    }
};

TEST_F(ManyFiles, OfShortNamesEachGetTheirOwnResult)
{
    const std::vector<std::string> names = manySkins(300);
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(bytesOf(Negative(loadSkin(m_dir / name))));
    for (const char* jobs : {"-j1", "-j2"}) {
        SCOPED_TRACE(jobs);
        const std::string out = std::string("out") + jobs;
        const Ran copied = cli({"negative", jobs, "-o", out, "-"}, list(names));
        EXPECT_EQ(copied.status, 0) << copied.err;
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(readFile(m_dir / out / names[i]), expected[i]) << names[i] << " holds another result";
        EXPECT_EQ(othersIn(m_dir / out, names), std::vector<std::string>{});
    }
    // In place, in folders of their own.
    for (const char* jobs : {"-j1", "-j2"}) {
        SCOPED_TRACE(jobs);
        const fs::path folder = m_dir / (std::string("in-place") + jobs);
        fs::create_directory(folder);
        std::string named;
        for (const std::string& name : names) {
            fs::copy_file(m_dir / name, folder / name);
            named += folder.filename().string() + "/" + name + "\n";
        }
        const Ran ran = cli({"negative", jobs, "--in-place", "-"}, named);
        EXPECT_EQ(ran.status, 0) << ran.err;
        for (std::size_t i = 0; i < names.size(); ++i)
            ASSERT_EQ(readFile(folder / names[i]), expected[i]) << names[i] << " holds another result";
        EXPECT_EQ(othersIn(folder, names), std::vector<std::string>{});
    }
}

// Two runs writing one folder at once: each file ends as one run's complete
// result of its own skin, and neither run leaves anything behind.
TEST_F(ManyFiles, TwoRunsIntoOneFolderNeverMixTheirFiles)
{
    const std::vector<std::string> names = manySkins(200);
    std::vector<std::pair<std::string, std::string>> results;
    for (const std::string& name : names) {
        const TBitmap skin = loadSkin(m_dir / name);
        results.emplace_back(bytesOf(GrayScale(skin)), bytesOf(Negative(skin)));
    }
    Ran gray, negative;
    std::thread other([&] { gray = cli({"gray", "-j2", "--force", "-o", "out", "-"}, list(names)); });
    negative = cli({"negative", "-j2", "--force", "-o", "out", "-"}, list(names));
    other.join();
    EXPECT_EQ(gray.status, 0) << gray.err;
    EXPECT_EQ(negative.status, 0) << negative.err;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string bytes = readFile(m_dir / "out" / names[i]);
        ASSERT_TRUE(bytes == results[i].first || bytes == results[i].second) << names[i] << " holds neither result";
    }
    EXPECT_EQ(othersIn(m_dir / "out", names), std::vector<std::string>{});
}

// Without --force neither of two runs at once replaces a file the other
// made, however their lookups and commits fall: each file is the result of
// the one run that wrote it, and the other names it as refused.
TEST_F(ManyFiles, TwoRunsWithoutForceNeverReplaceEachOthersFiles)
{
    const std::vector<std::string> names = manySkins(200);
    Ran gray, negative;
    std::thread other([&] { gray = cli({"gray", "-j2", "-o", "out", "-"}, list(names)); });
    negative = cli({"negative", "-j2", "-o", "out", "-"}, list(names));
    other.join();
    for (const std::string& name : names) {
        const std::string said = "orvanta-cli: " + name + ": ";
        const bool grayRefused = gray.err.find(said) != std::string::npos;
        const bool negativeRefused = negative.err.find(said) != std::string::npos;
        ASSERT_NE(grayRefused, negativeRefused) << name << ": not written by exactly one run";
        const TBitmap skin = loadSkin(m_dir / name);
        ASSERT_EQ(readFile(m_dir / "out" / name), bytesOf(grayRefused ? Negative(skin) : GrayScale(skin)))
            << name << " is not the result of the run that wrote it";
    }
    EXPECT_EQ(othersIn(m_dir / "out", names), std::vector<std::string>{});
}

// Hundreds of names refused while the outputs are worked out (the same
// output twice) are each reported, and the run ends normally.
TEST_F(ManyFiles, ManyRefusedNamesAreReportedOneByOne)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    std::string names;
    for (int i = 0; i < 700; ++i)
        names += "a.bmp\n";
    const Ran ran = cli({"gray", "-j2", "-o", "out", "-"}, names);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(lines(ran.err).size(), 699u);
    EXPECT_EQ(readFile(m_dir / "out" / "a.bmp"), bytesOf(GrayScale(loadSkin(m_dir / "a.bmp"))));
}

// Only regular files are written: a pipe, a device or a link to one is
// refused, stays what it was, and no run waits on one.
TEST_F(Cli, WritesNoPipeDeviceOrLinkToOne)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    fs::create_directory(m_dir / "out");
    ASSERT_EQ(::mkfifo((m_dir / "out" / "a.bmp").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((m_dir / "p").c_str(), 0644), 0);
    fs::create_symlink("p", m_dir / "link.bmp");
    std::vector<std::string> targets{"out/a.bmp", "p", "link.bmp"};
    if (::geteuid() == 0) {
        // The null device's numbers, in the test's own folder.
        ASSERT_EQ(::mknod((m_dir / "device.bmp").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        fs::create_symlink("device.bmp", m_dir / "device-link.bmp");
        targets.insert(targets.end(), {"device.bmp", "device-link.bmp"});
    }
    const auto typeOf = [&](const std::string& name) {
        struct stat st {};
        return ::lstat((m_dir / name).c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    std::vector<unsigned> before;
    for (const std::string& target : targets)
        before.push_back(typeOf(target));
    const auto refusal = [&](const std::string& name) {
        return "orvanta-cli: " + name + ": Cannot create file \"" + (m_dir / name).string() +
               "\". Not a regular file.\n";
    };

    for (const std::string& target : targets) {
        const Ran made = runProgram({Program, "new", "-f", "-o", target}, {}, m_dir.string(), 10);
        EXPECT_EQ(made.status, 1) << target;
        EXPECT_EQ(made.err, refusal(target)) << target;
    }
    const Ran gray = runProgram({Program, "gray", "-f", "-o", "out", "a.bmp"}, {}, m_dir.string(), 10);
    EXPECT_EQ(gray.status, 1);
    EXPECT_EQ(gray.err, "orvanta-cli: a.bmp: Cannot create file \"" + (m_dir / "out" / "a.bmp").string() +
                            "\". Not a regular file.\n");
    const Ran inPlace = runProgram({Program, "gray", "--in-place", "p"}, {}, m_dir.string(), 10);
    EXPECT_EQ(inPlace.status, 1);
    EXPECT_EQ(inPlace.err,
              "orvanta-cli: p: Cannot open file \"" + (m_dir / "p").string() + "\". Not a regular file.\n");
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(typeOf(targets[i]), before[i]) << targets[i];
}

// A link in the output folder counts as a file there, even one that leads
// nowhere: --skip-existing leaves it, and it is replaced only with --force, which writes the file it leads
// to (making it where it is not there yet) and leaves the link. Two links to
// one file that is not there yet are one output.
TEST_F(Cli, WritesThroughALinkInTheOutputFolderOnlyWithForce)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("b.bmp", PixelFormat::Bit24, 2);
    fs::create_directory(m_dir / "out");
    writeFile(m_dir / "out" / "elsewhere.bmp", "mine");
    fs::create_symlink("elsewhere.bmp", m_dir / "out" / "a.bmp");
    fs::create_symlink("nowhere.bmp", m_dir / "out" / "b.bmp");
    fs::create_symlink("b.bmp", m_dir / "out" / "c.bmp");
    fs::copy_file(m_dir / "a.bmp", m_dir / "c.bmp");

    const Ran refused = cli({"gray", "-o", "out", "a.bmp", "b.bmp"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvanta-cli: a.bmp: \"" + (m_dir / "out" / "a.bmp").string() +
                               "\" exists; --force replaces it.\n" + "orvanta-cli: b.bmp: \"" +
                               (m_dir / "out" / "b.bmp").string() + "\" exists; --force replaces it.\n");
    EXPECT_EQ(readFile(m_dir / "out" / "elsewhere.bmp"), "mine");
    const Ran kept = cli({"gray", "--skip-existing", "-o", "out", "a.bmp", "b.bmp"});
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(readFile(m_dir / "out" / "elsewhere.bmp"), "mine");
    EXPECT_FALSE(fs::exists(m_dir / "out" / "nowhere.bmp"));

    const Ran forced = cli({"gray", "-f", "-o", "out", "a.bmp", "b.bmp", "c.bmp"});
    EXPECT_EQ(forced.status, 1);
    EXPECT_EQ(forced.err, "orvanta-cli: c.bmp: \"" + (m_dir / "out" / "nowhere.bmp").string() +
                              "\" is written for \"b.bmp\" already.\n");
    for (const char* link : {"a.bmp", "b.bmp", "c.bmp"})
        EXPECT_TRUE(fs::is_symlink(m_dir / "out" / link)) << link;
    EXPECT_EQ(readFile(m_dir / "out" / "elsewhere.bmp"), bytesOf(GrayScale(loadSkin(m_dir / "a.bmp"))));
    EXPECT_EQ(readFile(m_dir / "out" / "nowhere.bmp"), bytesOf(GrayScale(loadSkin(m_dir / "b.bmp"))));
    EXPECT_EQ(entries(m_dir / "out"),
              (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "elsewhere.bmp", "nowhere.bmp"}))
        << "a temporary file was left";
}

// --force replaces outputs, never a file the run reads: an output that is a
// skin of the run (by its name, a link or a hard link) or the picture it
// imports is refused for that skin, in a dry run too, and every file stays
// as it was.
TEST_F(Cli, NoOutputReplacesAFileTheRunReads)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("xa.bmp", PixelFormat::Bit24, 2);
    fs::create_directory_symlink(".", m_dir / "here");
    fs::create_directory(m_dir / "out");
    fs::create_hard_link(m_dir / "a.bmp", m_dir / "out" / "a.bmp");
    fs::copy_file(ShippedTemplates / "Hand" / "Cindermark.bmp", m_dir / "hand.bmp");
    const auto same = [&](const std::string& skin, const std::string& output, const std::string& read) {
        return "orvanta-cli: " + skin + ": \"" + (m_dir / output).string() + "\" is the same file as \"" + read +
               "\", which this run reads; no output replaces it.\n";
    };
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"export", "--region", "face", "--name", "{skin}.bmp", "-o", ".", "-f", "a.bmp", "xa.bmp"},
         same("a.bmp", "a.bmp", "a.bmp") + same("xa.bmp", "xa.bmp", "xa.bmp")},
        {{"export", "-n", "--region", "face", "--name", "{skin}.bmp", "-o", ".", "-f", "a.bmp"},
         same("a.bmp", "a.bmp", "a.bmp")},
        {{"export", "--region", "face", "--name", "x{skin}.bmp", "-o", ".", "-f", "a.bmp", "xa.bmp"},
         same("a.bmp", "xa.bmp", "xa.bmp")},
        {{"gray", "-o", "here", "-f", "a.bmp"}, same("a.bmp", "here/a.bmp", "a.bmp")},
        {{"negative", "-o", "out", "-f", "a.bmp"}, same("a.bmp", "out/a.bmp", "a.bmp")},
        {{"negative", "-n", "-o", "out", "-f", "-"}, same("a.bmp", "out/a.bmp", "a.bmp")},
        {{"import", "--region", "hand", "out/hand.bmp", "-o", "out", "-f", "hand.bmp"},
         same("hand.bmp", "out/hand.bmp", "out/hand.bmp")},
    };
    fs::copy_file(m_dir / "hand.bmp", m_dir / "out" / "hand.bmp");
    fs::copy_file(m_dir / "a.bmp", m_dir / "hand.bmp", fs::copy_options::overwrite_existing);
    std::map<fs::path, std::string> before;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        if (entry.is_regular_file())
            before[entry.path()] = readFile(entry.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        const Ran ran = cli(c.args, "a.bmp\n");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.err, c.said);
        for (const auto& [file, bytes] : before)
            EXPECT_TRUE(readFile(file) == bytes) << file << " has changed";
    }
}

// A file with other hard links is not replaced (that would split it from
// them) nor written in place unasked (a crash would leave it half new); one
// file named twice is done once.
TEST_F(Cli, HardLinkedFilesAreWrittenInPlaceOnlyWhenAsked)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("b.bmp", PixelFormat::Bit24, 2);
    fs::create_hard_link(m_dir / "a.bmp", m_dir / "a-link.bmp");
    fs::create_symlink("b.bmp", m_dir / "b-link.bmp");
    const std::string a = readFile(m_dir / "a.bmp"), b = readFile(m_dir / "b.bmp");
    const std::string aPath = (m_dir / "a.bmp").string(), bPath = (m_dir / "b.bmp").string();

    const Ran refused = cli({"negative", "--in-place", "a.bmp", "b.bmp", "b-link.bmp"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "orvanta-cli: a.bmp: Cannot create file \"" + aPath +
                               "\". It has other hard links; use --force-in-place to write in place.\n"
                               "orvanta-cli: b-link.bmp: \"" +
                               (m_dir / "b-link.bmp").string() + "\" is the same file as \"" + bPath +
                               "\", which is written for \"b.bmp\" already.\n");
    EXPECT_EQ(readFile(m_dir / "a.bmp"), a);
    EXPECT_EQ(readFile(m_dir / "b.bmp"), bytesOf(Negative(readBmp(std::as_bytes(std::span(b))))));

    const struct stat before = [&] {
        struct stat st {};
        ::stat(aPath.c_str(), &st);
        return st;
    }();
    const Ran forced = cli({"negative", "--in-place", "--force-in-place", "a.bmp", "a-link.bmp"});
    EXPECT_EQ(forced.status, 1);
    EXPECT_NE(forced.err.find("a-link.bmp: \"" + (m_dir / "a-link.bmp").string() + "\" is the same file as"),
              std::string::npos)
        << forced.err;
    struct stat after {};
    ::stat(aPath.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFile(m_dir / "a-link.bmp"), bytesOf(Negative(readBmp(std::as_bytes(std::span(a))))));
}

// Stopped by a signal, the run counts every file it changed, also those
// written in place whose group was not committed yet.
TEST_F(Cli, AnInterruptedRunCountsEveryFileItChanged)
{
    std::vector<std::string> names;
    for (char i = '0'; i < '5'; ++i) {
        names.push_back(std::string{'s', i} + ".bmp");
        skin(names.back(), PixelFormat::Bit24, static_cast<std::uint32_t>(i));
        fs::create_hard_link(m_dir / names.back(), m_dir / (std::string{'l', i} + ".bmp"));
    }
    std::vector<std::string> negatives;
    for (const std::string& name : names)
        negatives.push_back(bytesOf(Negative(loadSkin(m_dir / name))));
    int input[2], errors[2];
    ASSERT_EQ(::pipe(input), 0);
    ASSERT_EQ(::pipe(errors), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(input[0], 0);
        ::dup2(errors[1], 2);
        ::close(input[1]);
        ::close(errors[0]);
        if (::chdir(m_dir.c_str()) != 0)
            ::_exit(127);
        ::execl(Program.c_str(), Program.c_str(), "negative", "--in-place", "--force-in-place", "-",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(errors[1]);
    for (const std::string& name : names) {
        const std::string line = name + "\n";
        ASSERT_EQ(::write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    // Each file is written in place as soon as it is worked on; the group
    // waits up to a second for more names before its commit.
    const auto allChanged = [&] {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (readFile(m_dir / names[i]) != negatives[i])
                return false;
        return true;
    };
    for (int i = 0; i < 250 && !allChanged(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(allChanged());
    ::kill(child, SIGINT);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(input[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    ::close(errors[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGINT) << status;
    EXPECT_EQ(said, "orvanta-cli: stopped by signal 2 after 5 files; the rest were not done\n");
}

// The program started in dir on names it reads from a pipe, as a script
// feeds it, its messages gathered.
class OnNames {
public:
    OnNames(const fs::path& dir, const std::vector<std::string>& args)
    {
        int input[2], errors[2];
        if (::pipe(input) != 0 || ::pipe(errors) != 0)
            return;
        std::vector<std::string> all{Program};
        all.insert(all.end(), args.begin(), args.end());
        m_child = ::fork();
        if (m_child == 0) {
            ::dup2(input[0], 0);
            ::dup2(errors[1], 2);
            ::close(input[1]);
            ::close(errors[0]);
            std::vector<char*> argv;
            for (std::string& a : all)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            if (::chdir(dir.c_str()) == 0)
                ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(errors[1]);
        m_names = input[1];
        m_errors = errors[0];
    }
    bool started() const { return m_child > 0; }
    bool say(const std::string& name) const
    {
        const std::string line = name + "\n";
        return ::write(m_names, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    void signal(int number) const { ::kill(m_child, number); }
    // Ends the list and waits for the end: the status, and what it said.
    std::pair<int, std::string> end()
    {
        ::close(m_names);
        std::string said;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_errors, buffer, sizeof buffer)) > 0;)
            said.append(buffer, static_cast<std::size_t>(n));
        ::close(m_errors);
        int status = 0;
        ::waitpid(m_child, &status, 0);
        return {status, said};
    }

private:
    pid_t m_child = -1;
    int m_names = -1;
    int m_errors = -1;
};

// Waits a while for the file; whether it came.
bool comes(const fs::path& file)
{
    for (int i = 0; i < 250 && !fs::exists(file); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return fs::exists(file);
}

// With --skip-existing, a file that another program makes at an output's
// name after the run looked it up is kept as one found there is: a skip,
// not a failure.
TEST_F(Cli, SkipExistingKeepsAFileMadeMeanwhile)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("b.bmp", PixelFormat::Bit24, 2);
    fs::create_directory(m_dir / "out");
    OnNames run(m_dir, {"gray", "-v", "--skip-existing", "-o", "out", "-"});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.say("a.bmp"));
    ASSERT_TRUE(comes(m_dir / "out" / "a.bmp"));
    // The next group waits up to a second after the first: b.bmp is looked
    // up and staged at once, and its file comes before the commit.
    ASSERT_TRUE(run.say("b.bmp"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int mine = ::open((m_dir / "out" / "b.bmp").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool madeFirst = mine >= 0 && ::write(mine, "mine", 4) == 4;
    if (mine >= 0)
        ::close(mine);
    const auto [status, said] = run.end();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << said;
    EXPECT_EQ(said, "orvanta-cli: a.bmp: wrote out/a.bmp\norvanta-cli: b.bmp: " +
                        std::string(madeFirst ? "skipped: what it gives exists\n" : "wrote out/b.bmp\n"));
    EXPECT_TRUE(readFile(m_dir / "out" / "b.bmp") ==
                (madeFirst ? std::string("mine") : bytesOf(GrayScale(loadSkin(m_dir / "b.bmp")))));
    EXPECT_EQ(entries(m_dir / "out"), (std::vector<std::string>{"a.bmp", "b.bmp"})) << "a temporary file was left";
}

// Without --force, a file another program makes at an output's name after
// every check, just before the save gives its file that name, is kept: the
// save fails, "File exists", and leaves no temporary file.
TEST_F(Cli, AFileMadeJustBeforeTheSaveTakesItsNameIsKept)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    fs::create_directory(m_dir / "out");
    const struct {
        std::vector<std::string> args;
        fs::path output;
    } cases[] = {
        {{"new", "-o", "new.bmp"}, m_dir / "new.bmp"},
        {{"gray", "-o", "out", "a.bmp"}, m_dir / "out" / "a.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto before = entries(c.output.parent_path());
        ::setenv("LD_PRELOAD", ORVANTA_NAME_COMES, 1);
        ::setenv("ORVANTA_NAME_COMES", c.output.c_str(), 1);
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
        const Ran ran = cli(c.args);
        ::unsetenv("LD_PRELOAD");
        ::unsetenv("ORVANTA_NAME_COMES");
        ::unsetenv("ASAN_OPTIONS");

        EXPECT_EQ(ran.status, 1) << ran.err;
        EXPECT_TRUE(ran.err.ends_with("File exists.\n")) << ran.err;
        EXPECT_TRUE(readFile(c.output) == "mine") << "replaced";
        auto after = before;
        after.push_back(c.output.filename().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(entries(c.output.parent_path()), after) << "a temporary file was left";
    }
}

// An export stopped before a skin's commit leaves no folder made for it,
// and keeps those that hold anything.
TEST_F(Cli, AnInterruptedExportLeavesNoEmptyFolders)
{
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        skin(name, PixelFormat::Bit24, 1);
    fs::create_directories(m_dir / "out" / "b" / "mine");
    OnNames run(m_dir, {"export", "--region", "all", "--name", "{skin}/{part}/{region}.bmp", "-o", "out", "-"});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.say("a.bmp"));
    ASSERT_TRUE(comes(m_dir / "out" / "a" / "face" / "Face.bmp"));
    // The next group waits up to a second after the first.
    ASSERT_TRUE(run.say("b.bmp"));
    ASSERT_TRUE(run.say("c.bmp"));
    ASSERT_TRUE(comes(m_dir / "out" / "c" / bodyPartKey(AllBodyParts.back())));
    run.signal(SIGTERM);
    const auto [status, said] = run.end();

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status << ": " << said;
    EXPECT_EQ(said, "orvanta-cli: stopped by signal 15 after 1 file; the rest were not done\n");
    EXPECT_TRUE(fs::is_directory(m_dir / "out" / "b" / "mine"));
    EXPECT_EQ(entries(m_dir / "out" / "a").size(), AllBodyParts.size());
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "out"))
        if (entry.is_directory() && entry.path() != m_dir / "out" / "b" / "mine") {
            EXPECT_FALSE(fs::is_empty(entry.path())) << entry.path() << " was left empty";
        }
}

// An export whose files cannot be written (a full disk) leaves no folder it
// made for them, and keeps one the user had.
TEST_F(Cli, AnExportThatCannotWriteLeavesNoEmptyFolders)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("b.bmp", PixelFormat::Bit24, 2);
    const fs::path full = m_dir / "full";
    fs::create_directory(full);
    if (::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const struct Unmount {
        const fs::path& at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{full};
    fs::create_directory(full / "b");
    const int filler = ::open((full / "filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::close(filler);

    const Ran ran =
        cli({"export", "--region", "all", "--name", "{skin}/{part}/{region}.bmp", "-o", "full", "a.bmp", "b.bmp"});
    EXPECT_EQ(ran.status, 1) << ran.err;
    EXPECT_NE(ran.err.find("No space left on device"), std::string::npos) << ran.err;
    EXPECT_EQ(entries(full), (std::vector<std::string>{"b", "filler"}));
    EXPECT_TRUE(fs::is_empty(full / "b"));
}

// Names ended by NUL bytes, as find -print0 writes them, with -0; without
// it, a list holding a NUL byte or a line longer than any path is refused
// before anything of it is done.
TEST_F(Cli, ReadsNamesEndedByNulBytesAndRefusesThemWithout)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("b c.bmp", PixelFormat::Bit8, 2);
    const std::string nul(1, '\0');

    const Ran ran = cli({"negative", "-0", "-o", "out", "-"}, "a.bmp" + nul + "b c.bmp" + nul);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(entries(m_dir / "out"), (std::vector<std::string>{"a.bmp", "b c.bmp"}));
    EXPECT_EQ(readFile(m_dir / "out" / "b c.bmp"), bytesOf(Negative(loadSkin(m_dir / "b c.bmp"))));

    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        const char* says;
    } refused[] = {
        {"NulWithout-0",
         {"negative", "-o", "nul", "-"},
         "a.bmp" + nul + "b c.bmp" + nul,
         "orvanta-cli: -: line 1 holds a NUL byte; names ended by NUL bytes need -0\n"},
        {"NameLeadingOut",
         {"export", "--region", "face", "--force", "-o", "nul/deep", "-"},
         "a.bmp" + nul + "/.." + nul + "x.bmp\n",
         "orvanta-cli: -: line 1 holds a NUL byte; names ended by NUL bytes need -0\n"},
        {"EndlessZeros",
         {"check", "-"},
         std::string(1 << 20, '\0'),
         "orvanta-cli: -: line 1 holds a NUL byte; names ended by NUL bytes need -0\n"},
        {"LongLine",
         {"check", "-"},
         "a.bmp\n" + std::string(5000, 'x') + "\n",
         "orvanta-cli: -: line 2 is longer than the longest path, 4095 bytes\n"},
        {"LongName-0",
         {"check", "-0", "-"},
         std::string(4096, 'x') + nul,
         "orvanta-cli: -: line 1 is longer than the longest path, 4095 bytes\n"},
    };
    for (const auto& c : refused) {
        const Ran bad = runProgram(
            [&] {
                std::vector<std::string> args{Program};
                args.insert(args.end(), c.args.begin(), c.args.end());
                return args;
            }(),
            c.input, m_dir.string(), 10);
        EXPECT_EQ(bad.status, 2) << c.name;
        EXPECT_EQ(bad.err, c.says) << c.name;
    }
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "nul"))
        EXPECT_TRUE(entry.is_directory()) << entry.path() << ": something of a refused list was written";
    EXPECT_FALSE(fs::exists(m_dir / "Face.bmp"));

    // Lines lose a carriage return and trailing spaces, unless -0 keeps
    // them as part of the name.
    EXPECT_EQ(cli({"check", "-"}, "a.bmp\r\nb c.bmp  \n").status, 0);
    EXPECT_EQ(cli({"check", "-0", "-"}, "a.bmp\r" + nul).err, "orvanta-cli: a.bmp\\r: Cannot open file \"" +
                                                                  (m_dir / "a.bmp").string() +
                                                                  "\\r\". No such file or directory.\n");
}

// What Unix users expect of a batch tool: -- after names, a line for each
// file done, a dry run, and a rerun that leaves what is done alone.
TEST_F(Cli, TakesTheOptionsOfUnixTools)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    skin("-x.bmp", PixelFormat::Bit24, 2);
    EXPECT_EQ(cli({"check", "a.bmp", "--", "-x.bmp"}).status, 0);

    const Ran dry = cli({"gray", "-n", "-o", "out", "a.bmp", "--", "-x.bmp"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "would write " + (m_dir / "out" / "a.bmp").string() + "\nwould write " +
                           (m_dir / "out" / "-x.bmp").string() + "\n");
    EXPECT_FALSE(fs::exists(m_dir / "out")) << "a dry run made its output folder";
    const Ran dryExport = cli({"export", "-n", "--region", "all", "-o", "regions", "a.bmp"});
    EXPECT_EQ(dryExport.status, 0) << dryExport.err;
    EXPECT_EQ(lines(dryExport.out).size(), 8u);
    EXPECT_FALSE(fs::exists(m_dir / "regions"));
    EXPECT_EQ(cli({"new", "-n", "-o", "new.bmp"}).out, "would write new.bmp\n");
    EXPECT_FALSE(fs::exists(m_dir / "new.bmp"));

    const Ran verbose = cli({"gray", "-v", "-o", "out", "a.bmp"});
    EXPECT_EQ(verbose.err, "orvanta-cli: a.bmp: wrote out/a.bmp\n");
    struct stat written {};
    ::stat((m_dir / "out" / "a.bmp").c_str(), &written);

    // A rerun after an interruption: what exists stays as it is.
    const Ran rerun = cli({"gray", "-v", "--skip-existing", "-o", "out", "a.bmp", "--", "-x.bmp"});
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(rerun.err, "orvanta-cli: a.bmp: skipped: what it gives exists\norvanta-cli: -x.bmp: wrote out/-x.bmp\n");
    struct stat after {};
    ::stat((m_dir / "out" / "a.bmp").c_str(), &after);
    EXPECT_EQ(after.st_ino, written.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, written.st_mtim.tv_nsec);
    EXPECT_EQ(readFile(m_dir / "out" / "-x.bmp"), bytesOf(GrayScale(loadSkin(m_dir / "-x.bmp"))));

    // A name a terminal cannot show raw is shown with C escapes.
    const Ran odd = cli({"check", "new\nline\033.bmp"});
    EXPECT_EQ(odd.err, "orvanta-cli: new\\nline\\033.bmp: Cannot open file \"" + m_dir.string() +
                           "/new\\nline\\033.bmp\". No such file or directory.\n");
}

// A dry run refuses the folders a run could not make, with the run's
// message and status: a file in the way, or (for a user the permissions
// bind) a folder that may not be written.
TEST_F(Cli, ADryRunRefusesTheFoldersARunCannotMake)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    writeFile(m_dir / "file", "in the way");
    std::vector<std::vector<std::string>> cases{
        {"gray", "-o", "file/new", "a.bmp"},
        {"export", "--region", "face", "-o", "file/deep/er", "a.bmp"},
        {"export", "--region", "face", "--name", "file/{skin}/{region}.bmp", "-o", ".", "a.bmp"},
    };
    if (::geteuid() != 0) {
        fs::create_directory(m_dir / "locked");
        fs::permissions(m_dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"gray", "-o", "locked/new", "a.bmp"});
        cases.push_back({"export", "--region", "face", "-o", "locked", "a.bmp"});
    }
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[args.size() - 3]);
        std::vector<std::string> dryArgs = args;
        dryArgs.insert(dryArgs.begin() + 1, "-n");
        const Ran dry = cli(dryArgs);
        const Ran real = cli(args);
        EXPECT_NE(real.status, 0);
        EXPECT_EQ(dry.status, real.status);
        EXPECT_EQ(dry.err, real.err);
        EXPECT_EQ(dry.out, "");
    }
    if (fs::exists(m_dir / "locked"))
        fs::permissions(m_dir / "locked", fs::perms::owner_all);
}

// A name may hold a newline or a tab: each result that names it is still
// one line (and colors' one column), the name in C escapes as messages show
// it; a name that needs none, a backslash or a byte that is no UTF-8 in it,
// is shown as it is. A C1 control (CSI, in UTF-8 or as a byte alone) is
// escaped too, JSON's \u escapes keeping the name's characters; a name that
// is no UTF-8 has its bytes in base64 beside it, to be found again.
TEST_F(Cli, ResultsNamingAFileKeepTheirLinesWhateverItsName)
{
    const std::string odd = "new\nline\t.bmp";
    const std::string shown = "new\\nline\\t.bmp";
    const std::string plain = "back\\slash \xE9.bmp";
    const std::string c1 = "csi\xC2\x9B"
                           "2J\x9B"
                           "2J.bmp";
    const std::string c1Shown = "csi\\302\\2332J\\2332J.bmp";
    for (const std::string& name : {odd, plain, c1})
        blankSkin(RGB(1, 2, 3), PixelFormat::Bit8).SaveToFile(m_dir / name);
    const std::string info = ": 256 x 256, Bit8, a palette of 256, 1 colour\n";
    const std::string colour = "\t#010203  65,536 px\n";
    const std::string json = ",\"width\":256,\"height\":256,\"format\":\"Bit8\",\"palette\":256,\"colors\":1}\n";
    const std::string out = (m_dir / "out").string() + "/";
    const struct {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"info", odd, plain, c1}, shown + info + plain + info + c1Shown + info},
        {{"colors", "--notation", "distinct", odd, plain, c1}, shown + colour + plain + colour + c1Shown + colour},
        {{"info", "--json", c1, plain, odd},
         "{\"file\":\"csi\\u009b2J\\ufffd2J.bmp\",\"file_base64\":\"Y3NpwpsySpsySi5ibXA=\"" + json +
             "{\"file\":\"back\\\\slash \\ufffd.bmp\",\"file_base64\":\"YmFja1xzbGFzaCDpLmJtcA==\"" + json +
             "{\"file\":\"new\\u000aline\\u0009.bmp\"" + json},
        {{"gray", "-n", "-o", "out", odd, plain}, "would write " + out + shown + "\nwould write " + out + plain + "\n"},
        {{"new", "-n", "-o", "out" + odd}, "would write out" + shown + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Ran ran = cli(c.args);
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.out, c.said);
    }
}

// A shell may sit in a folder that was removed meanwhile: names by their
// full path still work there, and a relative one fails as a missing file.
TEST_F(Cli, RunsInAWorkingFolderThatWasRemoved)
{
    skin("a.bmp", PixelFormat::Bit24, 1);
    const auto inGone = [&](std::vector<std::string> args) {
        fs::create_directory(m_dir / "gone");
        args.insert(args.begin(), {"/bin/sh", "-c", "cd gone && rmdir ../gone && exec \"$0\" \"$@\"", Program});
        return runProgram(args, {}, m_dir.string());
    };
    const std::string a = (m_dir / "a.bmp").string();
    const Ran ran = inGone({"gray", "-o", (m_dir / "out").string(), a});
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_TRUE(readFile(m_dir / "out" / "a.bmp") == bytesOf(GrayScale(loadSkin(m_dir / "a.bmp"))));
    const Ran relative = inGone({"check", a, "a.bmp"});
    EXPECT_EQ(relative.status, 1);
    EXPECT_EQ(relative.err, "orvanta-cli: a.bmp: Cannot open file \"a.bmp\". No such file or directory.\n");
}

// info gives the entries of the file's own palette, not the padded one.
TEST_F(Cli, InfoCountsThePalettesOwnEntries)
{
    TBitmap sixteen(SkinSize, SkinSize, PixelFormat::Bit4);
    sixteen.SaveToFile(m_dir / "four.bmp");
    std::string bytes = readFile(m_dir / "four.bmp");
    bytes[46] = 5; // the palette says it holds 5 colours
    writeFile(m_dir / "five.bmp", bytes);
    EXPECT_EQ(
        cli({"info", "five.bmp", "four.bmp"}).out,
        "five.bmp: 256 x 256, Bit4, a palette of 5, 1 colour\nfour.bmp: 256 x 256, Bit4, a palette of 16, 1 colour\n");
}

// A small file declaring a huge picture costs nothing when a skin is wanted:
// 32 of them at once stay far below 100 MB.
TEST_F(Cli, HugeDeclaredPicturesAreRefusedFromTheirHeaders)
{
    // 8000 x 8000 in RLE8: a palette and an end-of-picture code.
    std::string file = "BM";
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file += static_cast<char>(v >> (8 * i));
    };
    const auto u16 = [&](std::uint16_t v) { file += static_cast<char>(v), file += static_cast<char>(v >> 8); };
    u32(14 + 40 + 1024 + 2), u32(0), u32(14 + 40 + 1024);
    u32(40), u32(8000), u32(8000), u16(1), u16(8), u32(1), u32(2), u32(2835), u32(2835), u32(256), u32(0);
    file += std::string(1024, '\0') + std::string("\0\1", 2);
    std::vector<std::string> args{Program, "check", "-j32"};
    for (int i = 0; i < 32; ++i) {
        writeFile(m_dir / ("huge" + std::to_string(i) + ".bmp"), file);
        args.push_back("huge" + std::to_string(i) + ".bmp");
    }
    const Ran ran = runProgram(args, {}, m_dir.string());
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(lines(ran.err).size(), 32u);
    EXPECT_NE(ran.err.find("huge0.bmp: Image is too big. Image must be 256 x 256.\n"), std::string::npos) << ran.err;
    EXPECT_LT(ran.maxRssKb, 100 * 1024);
}

// A PNG that declares 8192 x 8192 pixels and holds none of them: refused
// from its header as too big for the region, having held no more than its
// few bytes need.
TEST_F(Cli, APngHoldingNoPixelsCostsOnlyItsBytes)
{
    const std::string header("\x89PNG\r\n\x1a\n"
                             "\0\0\0\x0dIHDR\0\0\x20\0\0\0\x20\0\x08\x06\0\0\0\x72\xaa\xca\x59"
                             "\0\0\0\0IEND\xae\x42\x60\x82",
                             8 + 25 + 12);
    writeFile(m_dir / "empty.png", header);
    skin("a.bmp", PixelFormat::Bit24, 1);
    const Ran ran = cli({"import", "--region", "face", "empty.png", "-o", "out", "a.bmp"});
    EXPECT_EQ(ran.status, 2);
    EXPECT_EQ(ran.err, "orvanta-cli: Face image is too big. Image must be 128 x 185.\n");
    EXPECT_LT(ran.maxRssKb, 100 * 1024);
}

} // namespace
} // namespace orvanta::test
