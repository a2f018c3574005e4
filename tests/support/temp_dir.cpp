#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace orvanta::test {
namespace {

namespace fs = std::filesystem;

// "<suite>-<test>" of the running test, its parameter's '/' made '_'.
std::string runningTestName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr)
        throw std::logic_error("a TempDir is named after the running test, and no test is running");
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

std::string hex(unsigned long value)
{
    char digits[2 * sizeof value + 1];
    std::snprintf(digits, sizeof digits, "%lx", value);
    return digits;
}

// "orvanta-test-<pid>-<suite>-<test>-<random>", the numbers in hexadecimal:
// a test may check that a name the program chose does not hold the process
// id in decimal, and the folder's own name must not answer for it.
fs::path makeFolder()
{
    const fs::path base = fs::temp_directory_path();
    const std::string prefix =
        "orvanta-test-" + hex(static_cast<unsigned long>(::getpid())) + "-" + runningTestName() + "-";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / (prefix + hex(random()));
        if (fs::create_directory(candidate))
            return fs::canonical(candidate);
    }
    throw std::runtime_error("cannot make a temporary folder in " + base.string());
}

} // namespace

TempDir::TempDir() : m_dir(makeFolder()) {}

TempDir::~TempDir()
{
    // A test may have taken away the right to list or empty a folder, this
    // one included. Links are not followed out of it.
    std::error_code ignored;
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    for (fs::recursive_directory_iterator it(m_dir, walk), end; !walk && it != end; it.increment(walk))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code removal;
    fs::remove_all(m_dir, removal);
    if (removal)
        ADD_FAILURE() << "cannot remove the test's folder " << m_dir << ": " << removal.message();
}

std::vector<std::string> TempDir::entries(const fs::path& folder) const
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? m_dir : folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path;
}

} // namespace orvanta::test
