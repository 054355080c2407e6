#include "tools/drift_render/render_batch.h"

#include <errno.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

// Loaded pictures waiting for a worker, at most this many a worker, and at most
// this many bytes of cells and colours together (a single picture always goes).
const size_t JobsWaitingPerWorker = 2;
const size_t MostBytesWaiting = 256UL << 20;

static std::string NameWithoutExtension(const std::string& input) {
    size_t end = input.find_last_not_of('/');
    if (end == std::string::npos) return "picture";
    std::string name = input.substr(0, end + 1);
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty() || name == "." || name == "..") name = "picture";
    return name;
}

std::vector<std::string> OutputNames(const std::vector<std::string>& inputs, const std::string& extension) {
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const std::string& input : inputs) {
        std::string stem = NameWithoutExtension(input), name = stem + extension;
        for (int n = 2; taken.count(name); n++) name = stem + "-" + std::to_string(n) + extension;
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

int AvailableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

namespace {

struct Job {
    size_t Index;
    LoadedPicture Picture;
    const VgaFont* Font;
};

struct Outcome {
    bool Written;
    std::string Line;  // for stdout when written, else for stderr
};

// Loaded pictures on their way from the loading thread to the workers.
class JobQueue {
  public:
    explicit JobQueue(size_t mostJobs) : MostJobs(mostJobs) {}

    void Put(std::unique_ptr<Job> job) {
        size_t bytes = BytesOf(*job);
        std::unique_lock<std::mutex> lock(Lock);
        Room.wait(lock,
                  [&] { return Waiting.empty() || (Waiting.size() < MostJobs && Bytes + bytes <= MostBytesWaiting); });
        Bytes += bytes;
        Waiting.push_back(std::move(job));
        Ready.notify_one();
    }

    // Null once the queue is closed and empty.
    std::unique_ptr<Job> Take() {
        std::unique_lock<std::mutex> lock(Lock);
        Ready.wait(lock, [&] { return !Waiting.empty() || Closed; });
        if (Waiting.empty()) return nullptr;
        std::unique_ptr<Job> job = std::move(Waiting.front());
        Waiting.pop_front();
        Bytes -= BytesOf(*job);
        Room.notify_one();
        return job;
    }

    void Close() {
        std::lock_guard<std::mutex> lock(Lock);
        Closed = true;
        Ready.notify_all();
    }

  private:
    static size_t BytesOf(const Job& job) {
        return job.Picture.CellCopy.size() + job.Picture.ColourCopy.size() * sizeof(uint32_t);
    }

    const size_t MostJobs;
    std::mutex Lock;
    std::condition_variable Ready, Room;
    std::deque<std::unique_ptr<Job>> Waiting;
    size_t Bytes = 0;
    bool Closed = false;
};

// "rows: N", or "columns: W" and "rows: N", on one line.
std::string OneLine(std::string report) {
    while (!report.empty() && report.back() == '\n') report.pop_back();
    for (size_t at; (at = report.find('\n')) != std::string::npos;) report.replace(at, 1, ", ");
    return report;
}

}  // namespace

static bool MakeDirectory(const std::string& directory, std::string& error) {
    struct stat status;
    if (stat(directory.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) return true;
        error = "not a directory";
        return false;
    }
    if (mkdir(directory.c_str(), 0777) == 0) return true;
    error = strerror(errno);
    return false;
}

int RenderBatch(const RenderRequest& request, const std::string& directory, const std::vector<std::string>& inputs,
                int workers) {
    std::string reason;
    if (!MakeDirectory(directory, reason)) {
        fprintf(stderr, "drift-render: cannot write to %s: %s\n", directory.c_str(), reason.c_str());
        return 1;
    }
    std::vector<std::string> outputs = OutputNames(inputs, request.Dump ? ".bin" : ".png");
    for (std::string& output : outputs) output = directory + "/" + output;
    std::vector<Outcome> outcomes(inputs.size());

    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > inputs.size()) workers = static_cast<int>(inputs.size());
    JobQueue queue(JobsWaitingPerWorker * workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; w++) {
        threads.emplace_back([&] {
            while (std::unique_ptr<Job> job = queue.Take()) {
                const std::string& output = outputs[job->Index];
                std::string error;
                if (WriteRequested(job->Picture, request, job->Font, output, error)) {
                    outcomes[job->Index] = {true, output + ": " + OneLine(PictureReport(job->Picture, request.Dump))};
                } else {
                    outcomes[job->Index] = {false, "cannot write " + output + ": " + error};
                }
            }
        });
    }

    for (size_t i = 0; i < inputs.size(); i++) {
        int fd = OpenInput(inputs[i].c_str(), reason);
        if (fd < 0) {
            outcomes[i] = {false, "cannot read " + inputs[i] + ": " + reason};
            continue;
        }
        std::unique_ptr<Job> job(new Job{i, {}, nullptr});
        LoadPictureFile(fd, request.Vga, job->Picture);
        close(fd);
        if (!request.Dump) {
            job->Font = VgaFontFor(CellWidthOf(job->Picture, request.CellWidth), reason);
            if (!job->Font) {
                outcomes[i] = {false, reason};
                continue;
            }
        }
        KeepApart(job->Picture);
        queue.Put(std::move(job));
    }
    queue.Close();
    for (std::thread& thread : threads) thread.join();

    bool allWritten = true;
    for (const Outcome& outcome : outcomes) {
        if (outcome.Written) {
            printf("%s\n", outcome.Line.c_str());
        } else {
            fprintf(stderr, "drift-render: %s\n", outcome.Line.c_str());
            allWritten = false;
        }
    }
    return allWritten ? 0 : 1;
}
