// A fresh folder for each test, and whole files read and written in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::test {

// A fresh empty folder for the GoogleTest test that is running, removed with
// everything in it when this ends; a folder that cannot be removed fails the
// test. Its name holds the test's name and the process id (in hexadecimal),
// so a folder left behind says where it came from, and a random part, since
// process ids repeat across PID namespaces.
//
// Hold one as a member, or derive a fixture from ::testing::Test and this;
// the fixture's tests then name the folder m_dir.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_dir; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_dir / name; }

    // The names in a folder, sorted, not recursive; this folder's by default.
    std::vector<std::string> entries(const std::filesystem::path& folder = {}) const;

protected:
    // By its full path with no links in it, as the file messages name files.
    const std::filesystem::path m_dir;
};

// The file's bytes; "" when it cannot be read.
std::string readFile(const std::filesystem::path& path);

// Writes the bytes as the whole file, making its folder first; throws when
// it cannot.
std::filesystem::path writeFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace orvanta::test
