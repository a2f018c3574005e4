#include "cli/batch.h"

#include "cli/output_names.h"
#include "cli/progress.h"
#include "imaging/error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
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
// While names arrive slowly, groups are at least this far apart, and no
// finished file waits longer for the rest of its group: a name that comes
// after a pause is on the disk at once, names that keep coming cost at most
// one group's syncs in this time.
constexpr auto GroupWait = std::chrono::seconds(1);
// How often waiting threads look at the stop flag, which a signal sets and
// nothing can wake them for, and the bar moves on. No work waits for it.
constexpr auto Tick = std::chrono::milliseconds(100);

// The descriptors a batch has open besides those of staged saves: the
// program's own, and those of the files being read and written.
std::size_t heldDescriptors(const Job& job, unsigned jobs)
{
    return 64 + std::size_t{jobs} * (1 + job.savesPerFile());
}

// Files read ahead of the results. Every staged save holds its temporary
// file open until its group is committed, and its folder where no other
// save holds it, and finished files wait both in the window and in the group
// being gathered (at most one and a half windows), so the window also keeps
// within the open files allowed.
std::size_t windowFor(const Job& job, unsigned jobs)
{
    std::size_t window = 4 * jobs + (job.writesFiles() ? 2 * GroupSaves : 0);
    const std::size_t saves = job.savesPerFile();
    rlimit limit{};
    if (saves > 0 && ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        const std::size_t held = heldDescriptors(job, jobs);
        const std::size_t room = limit.rlim_cur > held ? limit.rlim_cur - held : 0;
        window = std::clamp<std::size_t>(room / (3 * saves), 1, window);
    }
    return window;
}

// The kernel grows a process's table of descriptors by doubling it, and
// while other threads of the process run, each growth waits until every
// processor has passed through the scheduler: milliseconds each time on a
// busy machine, with nothing to do meanwhile. Grown once to what the window
// may hold, before the threads start, it never grows while they run.
void reserveDescriptors(const Job& job, unsigned jobs, std::size_t window)
{
    const std::size_t saves = job.savesPerFile();
    rlimit limit{};
    if (saves == 0 || ::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const std::size_t most = std::min<std::size_t>(limit.rlim_cur, INT_MAX);
    const auto last = static_cast<int>(std::min(heldDescriptors(job, jobs) + 3 * saves * window, most) - 1);
    const int any = ::open("/", O_PATH | O_CLOEXEC);
    if (any < 0)
        return;
    if (const int high = ::fcntl(any, F_DUPFD_CLOEXEC, last); high >= 0)
        ::close(high);
    ::close(any);
}

using FileId = std::pair<dev_t, ino_t>;

// The file a name leads to, links followed, by its identity on the disk; none
// where there is none.
std::optional<FileId> fileIdOf(const fs::path& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The working folder; none where it was removed, so that full names still
// work there and relative ones fail as they are opened.
fs::path workingFolder()
{
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return ec ? fs::path() : here;
}

struct Slot {
    std::string file;
    std::vector<fs::path> named;     // the outputs as the command names them
    std::vector<SaveTarget> outputs; // the same by their full names, looked up; none where --skip-existing keeps a file
    bool skipped = false;            // every output exists, and --skip-existing keeps them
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
    // the front, the last of them, or all there are while the next name is
    // yet to come. Waking it for each file would cost more than many files'
    // work. Under the lock.
    bool batchReady() const;
    // Whether every file read is finished and the next name is yet to come;
    // under the lock.
    bool caughtUp() const { return m_waitingForNames && m_ready == m_slots.size(); }
    // Whether a producer that found the window full may go on: once half of
    // it is free, so that the main thread does not wake it for each file it
    // takes. Under the lock.
    bool roomToProduce() const { return m_slots.size() <= m_window / 2; }
    // When a group of finished files (`files` of them, staging `saves`
    // saves, the first taken at `started`) is committed rather than wait for
    // more, the last group having been committed at `last`. A group's sync
    // costs about what writing its data does, so a group grows until more
    // would save little (GroupSaves), or until it holds half a window
    // (finished files keep their temporary files open in the window and in
    // the group, and windowFor allows one and a half windows). While the
    // list arrives slowly (every file read is done, and the next name is yet
    // to come) it is committed GroupWait after the last group, and none
    // waits longer than that. A command that writes no files has nothing to
    // sync, and after the last file nothing more comes: then a group is due
    // at once.
    Clock::time_point groupDue(std::size_t files, std::size_t saves, Clock::time_point started, Clock::time_point last,
                               bool caughtUp, bool listDone) const;
    void produce();
    // Works out the slot's outputs, refusing one an earlier file writes or
    // one that is a file the run reads.
    void planOutputs(Slot& slot);
    void noteInput(const fs::path& file);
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
    // The files a signal's message counts among those committed: of a run
    // that writes, those that changed a file; of others, those done.
    std::size_t m_counted = 0;
    // The folders made for files that failed or were dropped, removed at the
    // end where they are empty: by then no save of this run is pending in
    // them, which an unnamed temporary file would not show.
    std::vector<fs::path> m_failedFolders;
    void noteFailedFolders(const Slot& slot)
    {
        const std::vector<fs::path>& made = slot.result.madeFolders;
        m_failedFolders.insert(m_failedFolders.end(), made.begin(), made.end());
    }
    // Each folder before those it is in, also where another skin made those.
    void removeFailedFolders()
    {
        std::sort(m_failedFolders.begin(), m_failedFolders.end(), std::greater());
        for (const fs::path& folder : m_failedFolders)
            ::rmdir(folder.c_str());
    }
    // Where relative names start: outputs are written by their full names,
    // which are worked out here once rather than for every file.
    const fs::path m_here = workingFolder();

    std::mutex m_mutex;
    std::condition_variable m_work; // workers: a file to take, or the end
    std::condition_variable m_done; // the main thread: a file finished, or the end
    std::condition_variable m_room; // the producer: room in the window
    std::deque<Slot> m_slots;       // the files read and not yet handed to a group
    std::size_t m_first = 0;        // the index of m_slots.front() in the list
    std::size_t m_claimed = 0;      // the next file a worker takes
    std::size_t m_ready = 0;        // finished files at the front of m_slots
    std::size_t m_readySaves = 0;   // the saves they stage
    bool m_waitingForNames = false; // the producer has read every name there is, and waits for more
    bool m_listEnded = false;

    // Only the producer's: each output so far, with the file that writes it,
    // and the files that exist among them, by their identity on the disk.
    std::unordered_map<std::string, std::string> m_outputs;
    std::map<FileId, const std::string*> m_existing;
    // Only the producer's: the files the run reads (with -o: the skins named
    // so far, all of the arguments, and what the command read once), by
    // their identity, with a name of each.
    std::map<FileId, std::string> m_inputs;
    // The folders written into so far, rid of what killed runs left there.
    std::unordered_set<std::string> m_swept;
    // The folder of the last output, open for as long as it or a save in it
    // needs it: outputs tend to come folder by folder.
    std::optional<SaveFolder> m_folder;
};

void Batch::countReady()
{
    for (; m_ready < m_slots.size() && m_slots[m_ready].done; ++m_ready)
        m_readySaves += m_slots[m_ready].result.saves.size();
}

bool Batch::batchReady() const
{
    return m_ready >= m_window / 2 || m_readySaves >= GroupSaves ||
           ((m_listEnded || m_waitingForNames) && m_ready == m_slots.size() && m_ready > 0) ||
           (m_listEnded && m_slots.empty());
}

Clock::time_point Batch::groupDue(std::size_t files, std::size_t saves, Clock::time_point started,
                                  Clock::time_point last, bool caughtUp, bool listDone) const
{
    if (!m_job.writesFiles() || listDone || saves >= GroupSaves || files >= m_window / 2)
        return Clock::time_point::min();
    return std::min(started, caughtUp ? last : Clock::time_point::max()) + GroupWait;
}

void Batch::noteInput(const fs::path& file)
{
    if (const std::optional<FileId> id = fileIdOf(file))
        m_inputs.emplace(*id, file.string());
}

void Batch::produce()
{
    // --force replaces outputs, never a file the run is yet to read or has
    // read: with -o the skins' own folder, or a name of one skin for the
    // export of another, would destroy the skin. --in-place is asked to
    // replace each skin, and its outputs are nothing else. The names to
    // come from standard input are known only as they come; the arguments
    // are all looked up here, once.
    const bool checkInputs = m_job.writesFiles() && !m_job.request().inPlace;
    bool namesToCome = false;
    if (checkInputs) {
        for (const fs::path& file : m_job.shared().read)
            noteInput(file);
        for (const std::string& file : m_job.request().files)
            if (file == "-")
                namesToCome = true;
            else
                noteInput(file);
    }
    // Whatever is done meanwhile can be committed.
    const auto waiting = [this] {
        const std::lock_guard lock(m_mutex);
        m_waitingForNames = true;
        if (batchReady())
            m_done.notify_one();
    };
    while (std::optional<std::string> name = m_names.next(waiting)) {
        Slot slot;
        slot.file = std::move(*name);
        try {
            if (namesToCome)
                noteInput(slot.file);
            slot.named = m_job.outputsOf(slot.file);
            planOutputs(slot);
        } catch (const std::exception& e) {
            slot.failures.push_back(errorBoxText(e.what()));
            slot.done = true;
        }
        std::unique_lock lock(m_mutex);
        m_waitingForNames = false;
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
    const auto claim = [&](const fs::path& output) {
        const auto [earlier, fresh] = m_outputs.emplace(output.lexically_normal().string(), slot.file);
        if (!fresh)
            throw Error("\"" + earlier->first + "\" is written for \"" + earlier->second + "\" already");
        return earlier;
    };
    bool anyLeft = false;
    for (const fs::path& named : slot.named) {
        fs::path output = m_here / named;
        const auto earlier = claim(output);
        fs::path folder = output.parent_path();
        if (!m_folder || m_folder->path() != folder)
            m_folder.emplace(std::move(folder));
        if (!m_job.request().dryRun && m_swept.insert(m_folder->path().string()).second)
            m_folder->removeLeftOverTemporaryFiles();
        SaveTarget target = m_folder->target(output);
        // A link that leads nowhere yet is saved through, making the file it
        // names, which another output may name too. (A loop leads back to
        // itself, and its save fails.)
        if (target.exists() && !target.file())
            if (const fs::path to = followLink(target.path()).lexically_normal(); to != output.lexically_normal())
                claim(to);
        // Two names or links of one file would have it written twice, at
        // once, from two pictures.
        const std::optional<FileId> file = target.file();
        if (file) {
            const auto [same, first] = m_existing.emplace(*file, &earlier->first);
            if (!first)
                throw Error("\"" + earlier->first + "\" is the same file as \"" + *same->second +
                            "\", which is written for \"" + m_outputs.at(*same->second) + "\" already");
        }
        // --skip-existing keeps whatever has the name, a link that leads
        // nowhere too.
        if (m_job.request().skipExisting && target.exists())
            target = SaveTarget();
        else if (const auto input = file ? m_inputs.find(*file) : m_inputs.end(); input != m_inputs.end())
            throw Error("\"" + earlier->first + "\" is the same file as \"" + input->second +
                        "\", which this run reads; no output replaces it");
        anyLeft = anyLeft || !target.path().empty();
        slot.outputs.push_back(std::move(target));
    }
    if (!slot.outputs.empty() && !anyLeft)
        slot.skipped = slot.done = true;
}

void Batch::work()
{
    while (true) {
        std::size_t index = 0;
        std::string file;
        std::vector<SaveTarget> outputs;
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
            m_job.run(file, outputs, result);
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
    const std::vector<fs::path>& kept = slot.result.kept;
    std::string written;
    for (std::size_t i = 0; i < slot.outputs.size(); ++i)
        if (const fs::path& path = slot.outputs[i].path();
            !path.empty() && std::find(kept.begin(), kept.end(), path) == kept.end())
            written += (written.empty() ? "wrote " : ", ") + slot.named[i].string();
    if (slot.skipped || (!slot.outputs.empty() && written.empty()))
        return "skipped: what it gives exists";
    if (m_job.request().dryRun)
        return "checked";
    return written.empty() ? "done" : written;
}

bool Batch::finish(std::vector<Slot>& group)
{
    std::vector<StagedSave> saves;
    std::vector<std::size_t> owners; // of each save, in the group
    for (std::size_t k = 0; k < group.size(); ++k)
        for (StagedSave& save : group[k].result.saves) {
            saves.push_back(std::move(save));
            owners.push_back(k);
        }
    const std::vector<std::string> errors = commitSaves(saves);
    std::vector<bool> changed(group.size());
    for (std::size_t i = 0; i < errors.size(); ++i) {
        if (errors[i].empty())
            changed[owners[i]] = true;
        else if (m_job.request().skipExisting && saves[i].nameTaken())
            group[owners[i]].result.kept.push_back(saves[i].path());
        else
            group[owners[i]].failures.push_back(errorBoxText(errors[i]));
    }

    bool allDone = true;
    for (std::size_t k = 0; k < group.size(); ++k) {
        const Slot& slot = group[k];
        if (m_job.savesPerFile() > 0 ? changed[k] : slot.failures.empty())
            ++m_counted;
        if (!slot.result.text.empty()) {
            if (m_output.resultsOnTerminal)
                m_progress.clear();
            std::fwrite(slot.result.text.data(), 1, slot.result.text.size(), m_output.results);
        }
        for (const std::string& failure : slot.failures) {
            message(slot.file, failure);
            allDone = false;
        }
        if (!slot.failures.empty())
            noteFailedFolders(slot);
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
    reserveDescriptors(m_job, m_jobs, m_window);
    std::thread producer([this] { produce(); });
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < m_jobs; ++i)
        workers.emplace_back([this] { work(); });

    bool allDone = true;
    std::vector<Slot> group; // finished files, in order, whose saves wait for their commit
    std::size_t groupSaves = 0;
    Clock::time_point groupStart;
    // None yet: the first group need not wait for it.
    Clock::time_point lastCommit = Clock::now() - GroupWait;
    Clock::time_point due = Clock::time_point::max(); // of the group gathered
    std::size_t finished = 0;
    std::optional<std::size_t> total = m_names.total();
    while (!stopped()) {
        bool listDone = false;
        bool caughtUp = false;
        {
            std::unique_lock lock(m_mutex);
            m_done.wait_until(lock, std::min(due, Clock::now() + Tick), [&] { return batchReady() || stopped(); });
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
            caughtUp = this->caughtUp();
            if (m_listEnded)
                total = m_first + m_slots.size();
            if (roomToProduce())
                m_room.notify_one();
        }
        if (!group.empty())
            due = groupDue(group.size(), groupSaves, groupStart, lastCommit, caughtUp, listDone);
        if (!group.empty() && !stopped() && Clock::now() >= due) {
            allDone = finish(group) && allDone;
            finished += group.size();
            group.clear();
            groupSaves = 0;
            lastCommit = Clock::now();
            due = Clock::time_point::max();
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
        // Results come only from runs that write no files: a reader of them
        // that went away (| head) asked for nothing more, and no file
        // changed, so nothing is said.
        if (signal == SIGPIPE)
            return 128 + signal;
        // What was not committed goes with its temporary files; what was
        // written at once (in place) has changed all the same.
        const auto changed = [](const Slot& slot) {
            return std::any_of(slot.result.saves.begin(), slot.result.saves.end(),
                               [](const StagedSave& save) { return save.written(); });
        };
        const std::size_t changedToo = static_cast<std::size_t>(std::count_if(group.begin(), group.end(), changed) +
                                                                std::count_if(m_slots.begin(), m_slots.end(), changed));
        // The folders made for what is dropped go too.
        std::for_each(group.begin(), group.end(), [this](const Slot& slot) { noteFailedFolders(slot); });
        std::for_each(m_slots.begin(), m_slots.end(), [this](const Slot& slot) { noteFailedFolders(slot); });
        removeFailedFolders();
        const std::size_t done = m_counted + changedToo;
        std::fprintf(m_output.messages, "orvanta-cli: stopped by signal %d after %zu file%s; the rest were not done\n",
                     signal, done, done == 1 ? "" : "s");
        return 128 + signal;
    }
    m_progress.finish(finished);
    removeFailedFolders();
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

std::optional<std::string> FileNames::next(const std::function<void()>& waiting)
{
    while (m_stop->load() == 0 && !m_badList) {
        if (m_reading) {
            if (std::optional<std::string> name = nextName(waiting)) {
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

std::optional<std::string> FileNames::nextName(const std::function<void()>& waiting)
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
        // a batch that waits for names; the caller hears of it first.
        pollfd ready{m_input, POLLIN, 0};
        int polled = ::poll(&ready, 1, 0);
        if (polled == 0) {
            if (waiting)
                waiting();
            polled = ::poll(&ready, 1, static_cast<int>(Tick.count()));
        }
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
