// A fresh folder for each test, removed when it ends.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace orvanta::test {

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps apart two builds that run the same test at once.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name =
            "orvanta-test-" + std::to_string(::getpid()) + "-" + test->test_suite_name() + "-" + test->name();
        std::replace(name.begin(), name.end(), '/', '_');
        m_dir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // A test may have taken away the right to empty a folder inside.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir))
            if (entry.is_directory() && !entry.is_symlink())
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;

    static std::string readAll(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeAll(const std::filesystem::path& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The names in a folder, sorted; m_dir's by default.
    std::vector<std::string> entries(const std::filesystem::path& folder = {}) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? m_dir : folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace orvanta::test
