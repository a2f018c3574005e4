#include "cli/batch.h"

#include "cli/output_names.h"
#include "cli/progress.h"
#include "imaging/error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvanta::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Files whose saves are synced together: a group's sync costs about what
// writing its data does, so larger groups save little more.
constexpr std::size_t GroupSaves = 256;
// The longest a finished file waits for the rest of its group, for lists
// that arrive slowly.
constexpr auto GroupWait = std::chrono::seconds(1);
// How often waiting threads look at the stop flag and the bar moves on.
constexpr auto Tick = std::chrono::milliseconds(100);

// Files read ahead of the results. Every staged save holds its temporary
// file open until its group is committed, and finished files wait both in
// the window and in the group being gathered (at most one and a half
// windows), so the window also keeps within the open files allowed.
std::size_t windowFor(const Job& job, unsigned jobs)
{
    std::size_t window = 4 * jobs + (job.writesFiles() ? 2 * GroupSaves : 0);
    const std::size_t saves = job.savesPerFile();
    rlimit limit{};
    if (saves > 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::size_t held = 64 + std::size_t{jobs} * saves; // the program's own and those being written
        const std::size_t room = limit.rlim_cur > held ? limit.rlim_cur - held : 0;
        window = std::clamp<std::size_t>(room / (3 * saves), 1, window);
    }
    return window;
}

struct Slot {
    std::string file;
    std::vector<fs::path> named;   // the outputs as the command names them
    std::vector<fs::path> outputs; // the same by their full names; empty where --skip-existing keeps a file
    bool skipped = false;          // every output exists, and --skip-existing keeps them
    bool done = false;
    FileResult result;
    std::vector<std::string> failures;
};

class Batch {
public:
    Batch(const Job& job, FileNames& names, unsigned jobs, const BatchOutput& output, const std::atomic<int>* stop)
        : m_job(job), m_names(names), m_jobs(jobs), m_output(output), m_stop(stop), m_window(windowFor(job, jobs)),
          m_progress(output.progress)
    {
    }
    int run();

private:
    bool stopped() const { return m_stop->load() != 0; }
    // Counts the finished files at the front of the window; under the lock.
    void countReady();
    // Whether the main thread has a batch of work: enough finished files at
    // the front, or the last of them. Waking it for each file would cost
    // more than many files' work. Under the lock.
    bool batchReady() const;
    // Whether a producer that found the window full may go on: once half of
    // it is free, so that the main thread does not wake it for each file it
    // takes. Under the lock.
    bool roomToProduce() const { return m_slots.size() <= m_window / 2; }
    // Whether a group of finished files (`files` of them, staging `saves`
    // saves, the first taken at `started`) is committed now rather than wait
    // for more. A group's sync costs about what writing its data does, so a
    // group grows until more would save little (GroupSaves), until it holds
    // half a window (finished files keep their temporary files open in the
    // window and in the group, and windowFor allows one and a half windows),
    // or until it has waited GroupWait, for lists that arrive slowly. A
    // command that writes no files has nothing to sync, and after the last
    // file nothing more comes: then a group is due at once.
    bool groupDue(std::size_t files, std::size_t saves, Clock::time_point started, bool listDone) const;
    void produce();
    // Works out the slot's outputs, refusing one an earlier file writes.
    void planOutputs(Slot& slot);
    void work();
    // Commits the group's saves and writes its results; false if any of its
    // files failed.
    bool finish(std::vector<Slot>& group);
    // One line on the messages' stream, "orvanta-cli: <file>: <text>".
    void message(std::string_view file, std::string_view text);
    // What -v says of a file done.
    std::string doneText(const Slot& slot) const;

    const Job& m_job;
    FileNames& m_names;
    const unsigned m_jobs;
    const BatchOutput& m_output;
    const std::atomic<int>* m_stop;
    const std::size_t m_window; // files read ahead of the results
    Progress m_progress;
    int m_resultsError = 0; // why writing the results failed first (errno), or 0
    // Where relative names start: outputs are written by their full names,
    // which are worked out here once rather than for every file.
    const fs::path m_here = fs::current_path();

    std::mutex m_mutex;
    std::condition_variable m_work; // workers: a file to take, or the end
    std::condition_variable m_done; // the main thread: a file finished, or the end
    std::condition_variable m_room; // the producer: room in the window
    std::deque<Slot> m_slots;       // the files read and not yet handed to a group
    std::size_t m_first = 0;        // the index of m_slots.front() in the list
    std::size_t m_claimed = 0;      // the next file a worker takes
    std::size_t m_ready = 0;        // finished files at the front of m_slots
    std::size_t m_readySaves = 0;   // the saves they stage
    bool m_listEnded = false;

    // Only the producer's: each output so far, with the file that writes it,
    // and the files that exist among them, by their identity on the disk.
    std::unordered_map<std::string, std::string> m_outputs;
    std::map<std::pair<dev_t, ino_t>, const std::string*> m_existing;
    // The folders written into so far, rid of what killed runs left there.
    std::unordered_set<std::string> m_swept;
};

void Batch::countReady()
{
    for (; m_ready < m_slots.size() && m_slots[m_ready].done; ++m_ready)
        m_readySaves += m_slots[m_ready].result.saves.size();
}

bool Batch::batchReady() const
{
    return m_ready >= m_window / 2 || m_readySaves >= GroupSaves || (m_listEnded && m_ready == m_slots.size());
}

bool Batch::groupDue(std::size_t files, std::size_t saves, Clock::time_point started, bool listDone) const
{
    return !m_job.writesFiles() || listDone || saves >= GroupSaves || files >= m_window / 2 ||
           Clock::now() - started >= GroupWait;
}

void Batch::produce()
{
    while (std::optional<std::string> name = m_names.next()) {
        Slot slot;
        slot.file = std::move(*name);
        try {
            slot.named = m_job.outputsOf(slot.file);
            planOutputs(slot);
        } catch (const std::exception& e) {
            slot.failures.push_back(errorBoxText(e.what()));
            slot.done = true;
        }
        std::unique_lock lock(m_mutex);
        if (m_slots.size() >= m_window)
            m_room.wait(lock, [&] { return roomToProduce() || stopped(); });
        if (stopped())
            break;
        const bool done = slot.done;
        m_slots.push_back(std::move(slot));
        if (!done)
            m_work.notify_one();
        countReady();
        if (batchReady())
            m_done.notify_one();
    }
    const std::lock_guard lock(m_mutex);
    m_listEnded = true;
    m_work.notify_all();
    m_done.notify_one();
}

void Batch::planOutputs(Slot& slot)
{
    bool anyLeft = false;
    for (const fs::path& named : slot.named) {
        fs::path output = m_here / named;
        const auto [earlier, fresh] = m_outputs.emplace(output.lexically_normal().string(), slot.file);
        if (!fresh)
            throw Error("\"" + earlier->first + "\" is written for \"" + earlier->second + "\" already");
        if (!m_job.request().dryRun && m_swept.insert(output.parent_path().string()).second)
            removeLeftOverTemporaryFiles(output.parent_path());
        // Two names or links of one file would have it written twice, at
        // once, from two pictures.
        struct stat st {};
        if (::stat(output.c_str(), &st) == 0) {
            const auto [same, first] = m_existing.emplace(std::pair(st.st_dev, st.st_ino), &earlier->first);
            if (!first)
                throw Error("\"" + earlier->first + "\" is the same file as \"" + *same->second +
                            "\", which is written for \"" + m_outputs.at(*same->second) + "\" already");
            if (m_job.request().skipExisting)
                output.clear();
        }
        anyLeft = anyLeft || !output.empty();
        slot.outputs.push_back(std::move(output));
    }
    if (!slot.outputs.empty() && !anyLeft)
        slot.skipped = slot.done = true;
}

void Batch::work()
{
    while (true) {
        std::size_t index = 0;
        std::string file;
        std::vector<fs::path> outputs;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [&] {
                // Files finished as they were read (refused, or skipped) may
                // have left the window before a worker came to them.
                m_claimed = std::max(m_claimed, m_first);
                return m_claimed < m_first + m_slots.size() || m_listEnded || stopped();
            });
            if (stopped() || m_claimed == m_first + m_slots.size())
                return;
            index = m_claimed++;
            const Slot& slot = m_slots[index - m_first];
            if (slot.done)
                continue;
            file = slot.file;
            outputs = slot.outputs;
        }
        FileResult result;
        std::string failure;
        try {
            result = m_job.run(file, outputs);
        } catch (const std::exception& e) {
            failure = errorBoxText(e.what());
        }
        const std::lock_guard lock(m_mutex);
        Slot& slot = m_slots[index - m_first];
        slot.result = std::move(result);
        if (!failure.empty())
            slot.failures.push_back(std::move(failure));
        slot.done = true;
        countReady();
        if (batchReady())
            m_done.notify_one();
    }
}

void Batch::message(std::string_view file, std::string_view text)
{
    m_progress.clear();
    std::fflush(m_output.results);
    std::fprintf(m_output.messages, "orvanta-cli: %s: %s\n", shownName(file).c_str(), shownName(text).c_str());
}

std::string Batch::doneText(const Slot& slot) const
{
    if (slot.skipped)
        return "skipped: what it gives exists";
    if (m_job.request().dryRun)
        return "checked";
    std::string written;
    for (std::size_t i = 0; i < slot.outputs.size(); ++i)
        if (!slot.outputs[i].empty())
            written += (written.empty() ? "wrote " : ", ") + slot.named[i].string();
    return written.empty() ? "done" : written;
}

bool Batch::finish(std::vector<Slot>& group)
{
    std::vector<StagedSave> saves;
    std::vector<Slot*> owners;
    for (Slot& slot : group)
        for (StagedSave& save : slot.result.saves) {
            saves.push_back(std::move(save));
            owners.push_back(&slot);
        }
    const std::vector<std::string> errors = commitSaves(saves);
    for (std::size_t i = 0; i < errors.size(); ++i)
        if (!errors[i].empty())
            owners[i]->failures.push_back(errorBoxText(errors[i]));

    bool allDone = true;
    for (const Slot& slot : group) {
        if (!slot.result.text.empty()) {
            if (m_output.resultsOnTerminal)
                m_progress.clear();
            std::fwrite(slot.result.text.data(), 1, slot.result.text.size(), m_output.results);
        }
        for (const std::string& failure : slot.failures) {
            message(slot.file, failure);
            allDone = false;
        }
        if (slot.failures.empty() && m_output.verbose)
            message(slot.file, doneText(slot));
    }
    // A full disk or a closed file behind standard output loses results
    // that were promised, so the run cannot count as done.
    if ((std::fflush(m_output.results) != 0 || std::ferror(m_output.results)) && m_resultsError == 0)
        m_resultsError = errno != 0 ? errno : EIO;
    return allDone;
}

int Batch::run()
{
    std::thread producer([this] { produce(); });
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < m_jobs; ++i)
        workers.emplace_back([this] { work(); });

    bool allDone = true;
    std::vector<Slot> group; // finished files, in order, whose saves wait for their commit
    std::size_t groupSaves = 0;
    Clock::time_point groupStart;
    std::size_t finished = 0;
    std::optional<std::size_t> total = m_names.total();
    while (!stopped()) {
        bool listDone = false;
        {
            std::unique_lock lock(m_mutex);
            // Also woken by the clock, to move the bar and to commit a
            // group that waited long enough.
            m_done.wait_for(lock, Tick, [&] { return batchReady() || stopped(); });
            if (m_ready > 0 && group.empty())
                groupStart = Clock::now();
            for (; m_ready > 0; --m_ready) {
                group.push_back(std::move(m_slots.front()));
                m_slots.pop_front();
                ++m_first;
            }
            groupSaves += m_readySaves;
            m_readySaves = 0;
            listDone = m_listEnded && m_slots.empty();
            if (m_listEnded)
                total = m_first + m_slots.size();
            if (roomToProduce())
                m_room.notify_one();
        }
        if (!group.empty() && !stopped() && groupDue(group.size(), groupSaves, groupStart, listDone)) {
            allDone = finish(group) && allDone;
            finished += group.size();
            group.clear();
            groupSaves = 0;
        }
        m_progress.show(finished, total);
        if (listDone && group.empty())
            break;
    }

    {
        const std::lock_guard lock(m_mutex);
        m_work.notify_all();
        m_room.notify_one();
    }
    producer.join();
    for (std::thread& worker : workers)
        worker.join();
    if (const int signal = m_stop->load()) {
        m_progress.clear();
        // What was not committed goes with its temporary files; what was
        // written at once (in place) has changed all the same.
        const auto changed = [](const Slot& slot) {
            return std::any_of(slot.result.saves.begin(), slot.result.saves.end(),
                               [](const StagedSave& save) { return save.written(); });
        };
        const std::size_t changedToo = static_cast<std::size_t>(std::count_if(group.begin(), group.end(), changed) +
                                                                std::count_if(m_slots.begin(), m_slots.end(), changed));
        std::fprintf(m_output.messages, "orvanta-cli: stopped by signal %d after %zu files; the rest were not done\n",
                     signal, finished + changedToo);
        return 128 + signal;
    }
    m_progress.finish(finished);
    if (m_resultsError != 0) {
        std::fprintf(m_output.messages, "orvanta-cli: Cannot write the results. %s.\n", std::strerror(m_resultsError));
        allDone = false;
    }
    if (!m_names.error().empty()) {
        std::fprintf(m_output.messages, "orvanta-cli: -: %s\n", m_names.error().c_str());
        if (m_names.badList())
            return UsageError;
        allDone = false;
    }
    return allDone ? AllDone : SomeFailed;
}

} // namespace

FileNames::FileNames(std::vector<std::string> arguments, int input, const std::atomic<int>* stop, bool nullSeparated)
    : m_arguments(std::move(arguments)), m_input(input), m_stop(stop), m_separator(nullSeparated ? '\0' : '\n')
{
    if (std::find(m_arguments.begin(), m_arguments.end(), "-") == m_arguments.end())
        m_total = m_arguments.size();
}

std::optional<std::string> FileNames::next()
{
    while (m_stop->load() == 0 && !m_badList) {
        if (m_reading) {
            if (std::optional<std::string> name = nextName()) {
                if (name->empty())
                    continue;
                return name;
            }
            m_reading = false;
            continue;
        }
        if (m_argument == m_arguments.size())
            return std::nullopt;
        std::string& argument = m_arguments[m_argument++];
        if (argument != "-")
            return std::move(argument);
        m_reading = !m_inputEnded;
    }
    return std::nullopt;
}

void FileNames::refuseList(std::string why)
{
    m_error = "line " + std::to_string(m_line) + " " + std::move(why);
    m_badList = true;
}

std::optional<std::string> FileNames::nextName()
{
    // No name is longer than a path may be; a line far longer (endless input
    // without a separator) ends the list rather than fill the memory.
    constexpr std::size_t LongestName = PATH_MAX - 1;
    const std::string tooLong = "is longer than the longest path, " + std::to_string(LongestName) + " bytes";
    while (true) {
        const std::size_t end = m_buffer.find(m_separator, m_start);
        if (end != std::string::npos || m_inputEnded) {
            if (end == std::string::npos && m_start == m_buffer.size())
                return std::nullopt;
            const std::size_t stop = end == std::string::npos ? m_buffer.size() : end;
            std::string name = m_buffer.substr(m_start, stop - m_start);
            m_start = end == std::string::npos ? stop : stop + 1;
            ++m_line;
            if (m_separator == '\n') {
                // A name holding a NUL byte would be cut short where it is
                // opened: it belongs to a list that needs -0.
                if (name.find('\0') != std::string::npos) {
                    refuseList("holds a NUL byte; names ended by NUL bytes need -0");
                    return std::nullopt;
                }
                // Lists from other systems end their lines with CRLF, and
                // editors leave spaces behind.
                name.erase(name.find_last_not_of(" \r") + 1);
            }
            if (name.size() > LongestName) {
                refuseList(tooLong);
                return std::nullopt;
            }
            return name;
        }
        if (m_buffer.size() - m_start > 2 * PATH_MAX) {
            ++m_line;
            const bool nul = m_separator == '\n' && m_buffer.find('\0', m_start) != std::string::npos;
            refuseList(nul ? "holds a NUL byte; names ended by NUL bytes need -0" : tooLong);
            return std::nullopt;
        }
        m_buffer.erase(0, m_start);
        m_start = 0;
        // A wait that looks at the stop flag now and then, so a signal ends
        // a batch that waits for names.
        pollfd ready{m_input, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(Tick.count()));
        if (m_stop->load() != 0)
            return std::nullopt;
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        char chunk[65536];
        const ssize_t n = ::read(m_input, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            m_error = std::string("Cannot read the list of files. ") + std::strerror(errno);
        if (n <= 0)
            m_inputEnded = true;
        else
            m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
}

int runBatch(const Job& job, FileNames& names, unsigned jobs, const BatchOutput& output, const std::atomic<int>* stop)
{
    Batch batch(job, names, jobs, output, stop);
    return batch.run();
}

} // namespace orvanta::cli
