#include "cli/batch.h"

#include "cli/progress.h"
#include "imaging/error.h"
#include "skin/prompts.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <poll.h>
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

struct Slot {
    std::string file;
    std::vector<fs::path> outputs;
    bool done = false;
    FileResult result;
    std::vector<std::string> failures;
};

class Batch {
public:
    Batch(const Job& job, FileNames& names, unsigned jobs, const BatchOutput& output, const std::atomic<int>* stop)
        : m_job(job), m_names(names), m_jobs(jobs), m_output(output), m_stop(stop),
          m_window(4 * jobs + (job.writesFiles() ? 2 * GroupSaves : 0)), m_progress(output.progress)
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
    void produce();
    void work();
    // Commits the group's saves and writes its results; false if any of its
    // files failed.
    bool finish(std::vector<Slot>& group);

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

    // Only the producer's: each output so far, with the file that writes it.
    std::unordered_map<std::string, std::string> m_outputs;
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

void Batch::produce()
{
    while (std::optional<std::string> name = m_names.next()) {
        Slot slot;
        slot.file = std::move(*name);
        try {
            slot.outputs = m_job.outputsOf(slot.file);
            for (fs::path& output : slot.outputs) {
                output = m_here / output;
                const auto [earlier, fresh] = m_outputs.emplace(output.lexically_normal().string(), slot.file);
                if (!fresh)
                    throw Error("\"" + earlier->first + "\" is written for \"" + earlier->second + "\" already");
            }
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

void Batch::work()
{
    while (true) {
        std::size_t index = 0;
        std::string file;
        std::vector<fs::path> outputs;
        {
            std::unique_lock lock(m_mutex);
            m_work.wait(lock, [&] { return m_claimed < m_first + m_slots.size() || m_listEnded || stopped(); });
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
            m_progress.clear();
            std::fflush(m_output.results);
            std::fprintf(m_output.messages, "orvanta-cli: %s: %s\n", slot.file.c_str(), failure.c_str());
            allDone = false;
        }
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
    while (!stopped()) {
        bool listDone = false;
        std::optional<std::size_t> total;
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
        const bool due = !m_job.writesFiles() || listDone || groupSaves >= GroupSaves || group.size() >= m_window / 2 ||
                         Clock::now() - groupStart >= GroupWait;
        if (due && !group.empty() && !stopped()) {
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
        // What was not committed goes with its temporary files.
        std::fprintf(m_output.messages, "orvanta-cli: stopped by signal %d after %zu files; the rest were not done\n",
                     signal, finished);
        return 128 + signal;
    }
    m_progress.finish(finished);
    if (m_resultsError != 0) {
        std::fprintf(m_output.messages, "orvanta-cli: Cannot write the results. %s.\n", std::strerror(m_resultsError));
        allDone = false;
    }
    if (!m_names.error().empty()) {
        std::fprintf(m_output.messages, "orvanta-cli: -: %s\n", m_names.error().c_str());
        allDone = false;
    }
    return allDone ? AllDone : SomeFailed;
}

} // namespace

FileNames::FileNames(std::vector<std::string> arguments, int input, const std::atomic<int>* stop)
    : m_arguments(std::move(arguments)), m_input(input), m_stop(stop)
{
}

std::optional<std::string> FileNames::next()
{
    while (m_stop->load() == 0) {
        if (m_reading) {
            if (std::optional<std::string> line = nextLine()) {
                if (line->empty())
                    continue;
                return line;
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

std::optional<std::string> FileNames::nextLine()
{
    while (true) {
        const std::size_t end = m_buffer.find('\n', m_start);
        if (end != std::string::npos) {
            std::string line = m_buffer.substr(m_start, end - m_start);
            m_start = end + 1;
            return line;
        }
        if (m_inputEnded) {
            if (m_start == m_buffer.size())
                return std::nullopt;
            std::string last = m_buffer.substr(m_start); // a last line without its newline
            m_start = m_buffer.size();
            return last;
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
