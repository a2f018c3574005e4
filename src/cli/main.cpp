// orvanta-cli: the editor's skin commands for any number of files.
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "skin/prompts.h"
#include "skin/templates.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <malloc.h>
#include <unistd.h>

namespace {

std::atomic<int> g_signal{0};

// The first Ctrl+C (or termination) lets the batch drop what it has not
// committed; a second one ends the program at once.
extern "C" void onSignal(int signal)
{
    g_signal.store(signal);
    std::signal(signal, SIG_DFL);
}

// The program's folder, which holds the shipped templates; a link to the
// program (as in /usr/bin) leads to it.
std::filesystem::path programFolder()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path(".") : self.parent_path();
}

} // namespace

int main(int argc, char** argv)
{
    using namespace orvanta::cli;
    auto parsed = parseArguments(argc, argv, programFolder() / orvanta::TemplatesFolderName);
    if (const int* status = std::get_if<int>(&parsed))
        return *status;
    Request& request = std::get<Request>(parsed);

    if (request.command == Command::New) {
        try {
            makeBlankSkin(request);
            return AllDone;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-cli: %s: %s\n", request.newFile.c_str(),
                         orvanta::errorBoxText(e.what()).c_str());
            return SomeFailed;
        }
    }

    std::optional<Job> job;
    try {
        job.emplace(std::move(request));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-cli: %s\n", orvanta::errorBoxText(e.what()).c_str());
        return UsageError;
    }
    const std::filesystem::path& folder = job->request().folder;
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::create_directories(folder, ec) && ec) {
        std::fprintf(stderr, "orvanta-cli: Cannot create folder \"%s\". %s.\n", folder.c_str(), ec.message().c_str());
        return UsageError;
    }

    // Every file takes and gives back buffers of a few hundred kilobytes;
    // kept by the allocator rather than handed back to the system each
    // time, they cost no page faults after the first files.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const bool bar = !job->request().quiet && ::isatty(STDERR_FILENO);
    FileNames names(job->request().files, STDIN_FILENO, &g_signal);
    return runBatch(*job, names, job->request().jobs,
                    {stdout, stderr, bar ? stderr : nullptr, bar && ::isatty(STDOUT_FILENO)}, &g_signal);
}
