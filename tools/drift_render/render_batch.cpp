#include "tools/drift_render/render_batch.h"

#include <errno.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <set>

#include "platform/host/quoted_name.h"
#include "tools/drift_render/loaded_picture.h"
#include "tools/drift_render/output_file.h"

// Loaded pictures waiting for a worker, at most this many a worker; and the cells
// and colours of the pictures loaded and not yet written, waiting or being
// written, at most this many bytes (a single picture always goes).
const size_t JobsWaitingPerWorker = 2;
const size_t MostBytesAtWork = 16UL << 20;
// A worker's stack: its drawing keeps its buffers on the heap.
const size_t WorkerStackBytes = 1UL << 20;
// The address space the workers are made only with, free once their stacks are
// mapped: what each one's buffers grow to at most (a band of the widest picture
// in RGB, filtered, and zlib's stream), and room for the pictures at work.
const size_t WorkerBufferBytes = 6UL << 20;
const size_t LoadingRoomBytes = MostBytesAtWork + (8UL << 20);
// The allocator's arenas: glibc gives every thread that allocates one of its own
// (64 MB of address space each, up to eight a processor); the workers allocate
// little once their buffers have grown, so the main one serves them all. Blocks
// of this size and more are mapped on their own and given back when freed.
const int MostAllocatorArenas = 1;
const int OwnMappingBytes = 1 << 20;

void BoundAllocatorArenas() {
    mallopt(M_ARENA_MAX, MostAllocatorArenas);
    mallopt(M_MMAP_THRESHOLD, OwnMappingBytes);
}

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
    std::string Line;         // for stdout when written, else for stderr
    std::string Notice = {};  // for stderr when written: what the picture left out, if anything
};

static size_t BytesOf(const Job& job) {
    return job.Picture.CellCopy.size() + job.Picture.ColourCopy.size() * sizeof(uint32_t);
}

// Loaded pictures on their way from the loading thread to the workers, and the
// memory they hold until they are written.
class JobQueue {
  public:
    explicit JobQueue(size_t mostJobs) : MostJobs(mostJobs) {}

    void Put(std::unique_ptr<Job> job) {
        size_t bytes = BytesOf(*job);
        std::unique_lock<std::mutex> lock(Lock);
        Room.wait(lock,
                  [&] { return AtWork == 0 || (Waiting.size() < MostJobs && AtWork + bytes <= MostBytesAtWork); });
        AtWork += bytes;
        Waiting.push_back(std::move(job));
        Ready.notify_one();
    }

    // Null once the queue is closed and empty, or for a worker asked to leave.
    std::unique_ptr<Job> Take() {
        std::unique_lock<std::mutex> lock(Lock);
        Ready.wait(lock, [&] { return !Waiting.empty() || Closed || Leaving; });
        if (Leaving && Workers > 1) {
            Leaving--;
            Workers--;
            return nullptr;
        }
        Leaving = 0;
        if (Waiting.empty()) return nullptr;
        std::unique_ptr<Job> job = std::move(Waiting.front());
        Waiting.pop_front();
        return job;
    }

    // A job taken is done with, written or not; its memory is free.
    void Done(std::unique_ptr<Job> job) {
        size_t bytes = BytesOf(*job);
        job.reset();
        std::lock_guard<std::mutex> lock(Lock);
        AtWork -= bytes;
        Room.notify_all();
    }

    // Until every picture loaded is written: the memory they held is free then.
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(Lock);
        Room.wait(lock, [&] { return AtWork == 0; });
    }

    void Close() {
        std::lock_guard<std::mutex> lock(Lock);
        Closed = true;
        Ready.notify_all();
    }

    // A worker short of memory ends when others are left to do the work: the
    // run goes on with fewer workers.
    void Join() {
        std::lock_guard<std::mutex> lock(Lock);
        Workers++;
    }
    bool LeaveIfOthersStay() {
        std::lock_guard<std::mutex> lock(Lock);
        if (Workers <= 1) return false;
        Workers--;
        return true;
    }
    // The loading thread short of memory asks one worker to go.
    void AskOneToLeave() {
        std::lock_guard<std::mutex> lock(Lock);
        if (Workers > 1) Leaving++;
        Ready.notify_all();
    }

  private:
    const size_t MostJobs;
    std::mutex Lock;
    std::condition_variable Ready, Room;
    std::deque<std::unique_ptr<Job>> Waiting;
    size_t AtWork = 0;
    bool Closed = false;
    int Workers = 0, Leaving = 0;
};

// The picture's report on one line: "rows: N", or with a dump its format, font,
// columns and rows.
std::string OneLine(std::string report) {
    while (!report.empty() && report.back() == '\n') report.pop_back();
    for (size_t at; (at = report.find('\n')) != std::string::npos;) report.replace(at, 1, ", ");
    return report;
}

// What a run shares with its workers.
struct Batch {
    const RenderRequest* Request;
    std::vector<std::string> Inputs, Outputs;
    std::vector<FileIdentity> InputFiles;  // those that exist, which no output replaces
    std::vector<Outcome> Outcomes;
    JobQueue* Queue;
    std::mutex RetryLock;
    std::vector<size_t> Retries;  // pictures a worker had not the memory for
};

// Writes the job's output and says so in its outcome; false, with nothing
// written, when memory ran short.
bool Render(Batch& batch, const Job& job) {
    const std::string& output = batch.Outputs[job.Index];
    try {
        OutputFile out;
        std::string error;
        OutputKind kind = batch.Request->Dump ? OutputKind::Dump : OutputKind::Png;
        if (out.Open(output, kind, batch.InputFiles, error) &&
            WriteRequested(job.Picture, *batch.Request, job.Font, out.Stream(), error) && out.Commit(error)) {
            const std::string& input = batch.Inputs[job.Index];
            batch.Outcomes[job.Index] = {
                true, QuotedName(output) + ": " + OneLine(PictureReport(job.Picture, batch.Request->Dump)),
                job.Picture.Notice.empty() ? "" : QuotedName(input) + ": " + job.Picture.Notice};
        } else {
            batch.Outcomes[job.Index] = {false, "cannot write " + QuotedName(output) + ": " + error};
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void* Work(void* batchPointer) {
    Batch& batch = *static_cast<Batch*>(batchPointer);
    while (std::unique_ptr<Job> job = batch.Queue->Take()) {
        bool rendered = Render(batch, *job);
        size_t index = job->Index;
        batch.Queue->Done(std::move(job));
        if (rendered) continue;
        {
            std::lock_guard<std::mutex> lock(batch.RetryLock);
            batch.Retries.push_back(index);
        }
        if (batch.Queue->LeaveIfOthersStay()) break;
    }
    ReleaseThreadBuffers();
    return nullptr;
}

// Loads input index into a job of its own; null, with its outcome said, when it
// cannot be read or drawn. Short of memory, once every picture at work is
// written, it tries again.
std::unique_ptr<Job> Load(Batch& batch, size_t index) {
    const RenderRequest& request = *batch.Request;
    const std::string& input = batch.Inputs[index];
    for (int attempt = 0;; attempt++) {
        std::string reason;
        int fd = OpenInput(input.c_str(), reason);
        if (fd < 0) {
            batch.Outcomes[index] = {false, "cannot read " + QuotedName(input) + ": " + reason};
            return nullptr;
        }
        try {
            std::unique_ptr<Job> job(new Job{index, {}, nullptr});
            LoadPictureFile(fd, input.c_str(), request.Vga, job->Picture);
            close(fd);
            fd = -1;
            if (job->Picture.NoticeOnly) {
                batch.Outcomes[index] = {false, QuotedName(input) + ": " + job->Picture.Notice};
                return nullptr;
            }
            if (!OnCanvasAsked(request.Vga, job->Picture, reason)) throw std::bad_alloc();
            if (!request.Dump && !(job->Font = VgaFontFor(CellWidthOf(job->Picture, request.CellWidth), reason))) {
                batch.Outcomes[index] = {false, reason};
                return nullptr;
            }
            KeepApart(job->Picture);
            return job;
        } catch (const std::bad_alloc&) {
            if (fd >= 0) close(fd);
            if (attempt == 1) {
                if (reason.empty()) reason = "not drawn: out of memory";
                batch.Outcomes[index] = {false, QuotedName(input) + ": " + reason};
                return nullptr;
            }
            batch.Queue->AskOneToLeave();
            batch.Queue->WaitIdle();
        }
    }
}

// Loads and writes input index on this thread, for want of workers.
void LoadAndRender(Batch& batch, size_t index) {
    std::unique_ptr<Job> job = Load(batch, index);
    if (job && !Render(batch, *job)) {
        batch.Outcomes[index] = {false, "cannot write " + QuotedName(batch.Outputs[index]) + ": out of memory"};
    }
}

}  // namespace

// Whether the process may still map bytes more: under a limit on its address
// space (ulimit -v), threads could otherwise take it all and leave none for work.
static bool RoomFor(size_t bytes) {
    void* probe = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return false;
    munmap(probe, bytes);
    return true;
}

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

// The path of name in directory, with one slash between them however many the
// directory ends with.
static std::string PathIn(const std::string& directory, const std::string& name) {
    size_t end = directory.find_last_not_of('/');
    return (end == std::string::npos ? "" : directory.substr(0, end + 1)) + "/" + name;
}

int RenderBatch(const RenderRequest& request, const std::string& directory, const std::vector<std::string>& inputs,
                int workers) {
    std::string reason;
    if (!MakeDirectory(directory, reason)) {
        fprintf(stderr, "drift-render: cannot write to %s: %s\n", QuotedName(directory).c_str(), reason.c_str());
        return 1;
    }
    Batch batch;
    batch.Request = &request;
    batch.Inputs = inputs;
    batch.Outputs = OutputNames(inputs, request.Dump ? ".bin" : ".png");
    for (std::string& output : batch.Outputs) output = PathIn(directory, output);
    for (const std::string& input : inputs) {
        FileIdentity identity;
        if (IdentityOf(input, identity)) batch.InputFiles.push_back(identity);
    }
    batch.Outcomes.resize(inputs.size());
    batch.Retries.reserve(inputs.size());  // so that a worker short of memory can still note its picture

    if (workers < 1) workers = 1;
    if (static_cast<size_t>(workers) > inputs.size()) workers = static_cast<int>(inputs.size());
    JobQueue queue(JobsWaitingPerWorker * workers);
    batch.Queue = &queue;
    // The first picture is loaded before the workers are made: the full canvas's
    // address space is taken first, and what is left goes to them.
    // Members of an archive are loaded in the order they lie in it, which reads
    // it once; what is written and said stays in the order of the inputs.
    std::vector<size_t> order = ReadingOrder(inputs);
    size_t next = 0;
    std::unique_ptr<Job> first;
    while (next < inputs.size() && !first) first = Load(batch, order[next++]);
    // As many workers as can be made: without threads, or the memory for their
    // stacks and work, fewer.
    std::vector<pthread_t> threads;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, WorkerStackBytes);
    for (int w = 0; first && w < workers; w++) {
        pthread_t thread;
        if (!RoomFor(LoadingRoomBytes + (w + 1) * WorkerBufferBytes + WorkerStackBytes)) break;
        if (pthread_create(&thread, &attributes, Work, &batch) != 0) break;
        queue.Join();
        threads.push_back(thread);
    }
    pthread_attr_destroy(&attributes);

    if (first && threads.empty()) {
        if (!Render(batch, *first)) batch.Retries.push_back(first->Index);
        first.reset();
    } else if (first) {
        queue.Put(std::move(first));
    }
    for (size_t i = next; i < inputs.size(); i++) {
        if (threads.empty()) {
            LoadAndRender(batch, order[i]);
        } else if (std::unique_ptr<Job> job = Load(batch, order[i])) {
            queue.Put(std::move(job));
        }
    }
    queue.Close();
    for (pthread_t thread : threads) pthread_join(thread, nullptr);
    // What a worker had not the memory for, once more with the whole of it.
    for (size_t index : batch.Retries) LoadAndRender(batch, index);
    ReleaseThreadBuffers();

    bool allWritten = true;
    for (const Outcome& outcome : batch.Outcomes) {
        if (outcome.Written) {
            printf("%s\n", outcome.Line.c_str());
            if (!outcome.Notice.empty()) fprintf(stderr, "drift-render: %s\n", outcome.Notice.c_str());
        } else {
            fprintf(stderr, "drift-render: %s\n", outcome.Line.c_str());
            allWritten = false;
        }
    }
    return allWritten ? 0 : 1;
}
