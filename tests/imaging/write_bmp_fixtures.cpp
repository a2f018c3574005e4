// Writes the test fixtures, good and bad, to the folder named on the command
// line, one file each: the fuzzers' seed corpus. With --png it writes the
// good ones' pictures as PNG files instead, in every kind the writer makes.
#include "bmp_fixtures.h"
#include "imaging/bmp.h"
#include "imaging/png.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    const bool png = argc == 3 && std::string(argv[1]) == "--png";
    if (argc != 2 && !png) {
        std::fprintf(stderr, "usage: %s [--png] FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::filesystem::create_directories(folder);
    const auto write = [&](const std::string& name, const std::vector<std::byte>& bytes) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    };
    bool ok = true;
    if (png) {
        for (const auto& f : orvanta::test::validFixtures())
            ok = write(f.name + ".png", orvanta::writePng(orvanta::readBmp(f.file))) && ok;
        return ok ? 0 : 1;
    }
    for (const auto& f : orvanta::test::validFixtures())
        ok = write(f.name + ".bmp", f.file) && ok;
    for (const auto& f : orvanta::test::badFixtures())
        ok = write(f.name + ".bmp", f.file) && ok;
    return ok ? 0 : 1;
}
