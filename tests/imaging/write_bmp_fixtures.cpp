// Writes the test fixtures, good and bad, to the folder named on the command
// line, one file each.
#include "bmp_fixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::vector<std::byte>& bytes) {
        std::ofstream out(folder / (name + ".bmp"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    bool ok = true;
    for (const auto& f : orvanta::test::validFixtures())
        ok = write(f.name, f.file) && ok;
    for (const auto& f : orvanta::test::badFixtures())
        ok = write(f.name, f.file) && ok;
    return ok ? 0 : 1;
}
