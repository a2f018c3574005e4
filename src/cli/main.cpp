// orvanta-cli: the editor's skin commands for any number of files.
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/output_names.h"
#include "imaging/error.h"
#include "skin/end_signals.h"
#include "skin/templates.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <malloc.h>
#include <sys/resource.h>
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

// The reader of the results went away (| head): the run stops as for any
// signal, and the writes that follow fail rather than kill the program
// before it takes its bar away.
extern "C" void onBrokenPipe(int)
{
    g_signal.store(SIGPIPE);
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

    if (request.command->gives == Gives::Once) {
        try {
            const std::string said = request.command->once(request);
            // Its line lost (a full disk behind standard output) fails the
            // run, as a batch's results do.
            if (std::fputs(said.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
                std::fprintf(stderr, "orvanta-cli: Cannot write the results. %s.\n", std::strerror(errno));
                return SomeFailed;
            }
            if (request.verbose)
                std::fprintf(stderr, "orvanta-cli: %s: %s\n", shownName(request.newFile.string()).c_str(),
                             request.dryRun ? "checked" : "written");
            return AllDone;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-cli: %s: %s\n", shownName(request.newFile.string()).c_str(),
                         shownName(orvanta::errorBoxText(e.what())).c_str());
            return SomeFailed;
        }
    }

    std::optional<Job> job;
    try {
        job.emplace(std::move(request));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orvanta-cli: %s\n", shownName(orvanta::errorBoxText(e.what())).c_str());
        return UsageError;
    }
    const std::filesystem::path& folder = job->request().folder;
    std::error_code ec;
    // A dry run makes no folder, but refuses an -o that could not be one,
    // or could not be made.
    if (!folder.empty() && job->request().dryRun && !std::filesystem::exists(folder, ec)) {
        try {
            checkFolderCanBeMade(folder);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "orvanta-cli: %s\n", shownName(orvanta::errorBoxText(e.what())).c_str());
            return UsageError;
        }
    }
    const auto cannotBeFolder = [&] {
        if (job->request().dryRun)
            return std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec);
        return !std::filesystem::create_directories(folder, ec) && ec;
    };
    if (!folder.empty() && cannotBeFolder()) {
        if (!ec)
            ec = std::make_error_code(std::errc::not_a_directory);
        std::fprintf(stderr, "orvanta-cli: Cannot create folder \"%s\". %s.\n", shownName(folder.string()).c_str(),
                     ec.message().c_str());
        return UsageError;
    }

    // Every file takes and gives back buffers of a few hundred kilobytes;
    // kept by the allocator rather than handed back to the system each
    // time, they cost no page faults after the first files.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // Each save waiting for its group's commit holds its temporary file
    // open: the batch keeps within the limit, which is raised as far as it
    // may be, so that it need not wait often.
    if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = std::min<rlim_t>(files.rlim_max, 1 << 16);
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    for (const int signal : orvanta::EndSignals)
        orvanta::handleUnlessIgnored(signal, onSignal);
    orvanta::handleUnlessIgnored(SIGPIPE, onBrokenPipe);
    static char buffer[1 << 20];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const bool bar = !job->request().quiet && ::isatty(STDERR_FILENO);
    FileNames names(job->request().files, STDIN_FILENO, &g_signal, job->request().nullSeparated);
    return runBatch(*job, names, job->request().jobs,
                    {stdout, stderr, bar ? stderr : nullptr, bar && ::isatty(STDOUT_FILENO), job->request().verbose},
                    &g_signal);
}
