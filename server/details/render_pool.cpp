#include <server/details/render_pool.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>  // std::strerror
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <server/details/wire.hpp>
#include <server/details/worker_protocol.hpp>
#include <server/worker.hpp>

extern char** environ;

namespace plotwick::server::details {
namespace {

// How long a new worker may take to load its fonts and say it is ready.
constexpr std::chrono::seconds kStartTimeout{60};

// Descriptor 3 of the worker: a number above the standard ones that no other file takes first.
constexpr int kWorkerFd = 3;

// Jobs written to a busy worker ahead of the one it renders: it begins the next as soon as it has
// written an answer, instead of sleeping until this side has woken, read it and sent another.
constexpr std::size_t kSentAhead = 2;
// Documents at most this large are sent ahead (the socket buffers them while the worker renders).
constexpr std::size_t kSentAheadBytes = 16 << 10;
// Jobs sent ahead of a render that takes longer than this go back to the queue, for another
// worker: a slow document keeps only its own worker.
constexpr std::chrono::milliseconds kHandBackAfter{100};

}  // namespace

RenderPool::RenderPool(PoolOptions options) : options_(std::move(options)) {
    if (options_.workers == 0) options_.workers = 1;
    slots_.resize(options_.workers);
    try {
        for (Slot& slot : slots_) {
            slot.process = Spawn();
            ++ready_;
        }
    } catch (...) {
        for (Slot& slot : slots_) End(slot.process);
        throw;
    }
    for (Slot& slot : slots_) slot.thread = std::thread([this, &slot] { Serve(slot); });
}

RenderPool::~RenderPool() { Stop(); }

bool RenderPool::Submit(RenderJob&& job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || queue_.size() >= options_.queue_length) return false;
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void RenderPool::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (Slot& slot : slots_)
        if (slot.thread.joinable()) slot.thread.join();
    for (Slot& slot : slots_) End(slot.process);
}

std::size_t RenderPool::QueueLength() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

RenderPool::Process RenderPool::Spawn() {
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw std::runtime_error(std::string("cannot make a socket for a render worker: ") + std::strerror(errno));
    // The worker's end goes to descriptor 3; kept above it until then, so that the dup2 that
    // puts it there is a real one and clears close-on-exec.
    int child_end = ::fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    ::close(pair[1]);
    if (child_end < 0) {
        ::close(pair[0]);
        throw std::runtime_error("cannot make a socket for a render worker");
    }

    const std::string fd_text = std::to_string(kWorkerFd), memory_text = std::to_string(options_.memory_bytes),
                      parent_text = std::to_string(::getpid());
    std::vector<std::string> arguments = {options_.program, std::string(kWorkerArgument), fd_text, memory_text,
                                          parent_text};
    if (options_.data_folder) arguments.push_back(options_.data_folder->string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, child_end, kWorkerFd);
    posix_spawn_file_actions_addclosefrom_np(&actions, kWorkerFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A process group of its own: the terminal's interrupt reaches the server, which stops gracefully.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Signals the server blocks or ignores (SIGPIPE) are the defaults again in the worker.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int error = ::posix_spawn(&pid, options_.program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(child_end);
    if (error != 0) {
        ::close(pair[0]);
        throw std::runtime_error("cannot start a render worker (" + options_.program + "): " + std::strerror(error));
    }
    Process process{pid, pair[0], FrameReader(pair[0])};
    ::fcntl(process.fd, F_SETFL, ::fcntl(process.fd, F_GETFL) | O_NONBLOCK);
    std::vector<std::string> fields;
    const WireStatus status = process.reader.Read(fields, 64, Clock::now() + kStartTimeout);
    if (status != WireStatus::Ok || fields.size() != 1 || fields[0] != kReady) {
        End(process);
        throw std::runtime_error("a render worker (" + options_.program + ") did not start");
    }
    return process;
}

void RenderPool::End(Process& process) {
    if (process.fd >= 0) ::close(process.fd);
    if (process.pid > 0) {
        // A worker whose socket closed ends by itself; one in the middle of a render is stopped.
        ::kill(process.pid, SIGKILL);
        while (::waitpid(process.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    process = Process{};
}

void RenderPool::Take(Slot& slot, std::vector<RenderJob>& taken) {
    if (slot.slow) return;
    while (slot.sent.size() + taken.size() < 1 + kSentAhead && !queue_.empty()) {
        // Only a small request is sent ahead: it must fit the socket's buffer while the worker,
        // busy with the one before, does not read, or the two sides would wait for each other.
        const bool ahead = !slot.sent.empty() || !taken.empty();
        if (ahead && queue_.front().document.size() > kSentAheadBytes) return;
        RenderJob job = std::move(queue_.front());
        queue_.pop_front();
        if (job.abandoned && *job.abandoned) {
            ++abandoned_;
            continue;
        }
        taken.push_back(std::move(job));
    }
}

bool RenderPool::Send(Slot& slot, std::vector<RenderJob>& taken) {
    if (slot.process.pid < 0) {
        try {
            slot.process = Spawn();
            ++ready_;
            ++restarts_;
        } catch (const std::exception&) {
            for (RenderJob& job : taken) {
                --in_flight_;
                job.done(ErrorAnswer(503, "no render worker could be started"));
            }
            taken.clear();
            return true;
        }
    }
    bool written = true;
    for (RenderJob& job : taken) {
        if (written) {
            const std::vector<std::string> request = EncodeRequest(job.document, job.parameters);
            const std::vector<std::string_view> views(request.begin(), request.end());
            written = WriteFrame(slot.process.fd, views, Clock::now() + options_.budget) == WireStatus::Ok;
        }
        slot.sent.push_back(Sent{std::move(job)});
    }
    taken.clear();
    return written;
}

void RenderPool::HandBack(Slot& slot, bool forget) {
    // The first job stays while its worker renders it, unless the worker is being ended.
    const std::size_t first = forget ? 0 : 1;
    std::size_t count = 0;
    {
        std::lock_guard lock(mutex_);
        // From the last, so that they keep their order at the front of the queue.
        for (std::size_t i = slot.sent.size(); i-- > first;) {
            Sent& sent = slot.sent[i];
            if (sent.handed_back) continue;
            sent.handed_back = true;
            queue_.push_front(std::move(sent.job));
            --in_flight_;
            ++count;
        }
    }
    if (forget) slot.sent.clear();
    for (std::size_t i = 0; i < count; ++i) wake_.notify_one();
}

void RenderPool::Replace(Slot& slot) {
    End(slot.process);
    --ready_;
    try {
        slot.process = Spawn();
        ++ready_;
        ++restarts_;
    } catch (const std::exception&) {
    }
}

void RenderPool::Serve(Slot& slot) {
    std::vector<RenderJob> taken;
    Clock::time_point front_started;  // when the worker began the first job of slot.sent
    std::vector<std::string> fields;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (slot.sent.empty()) {
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and nothing left to do
            }
            Take(slot, taken);
            in_flight_ += taken.size();
        }
        const bool was_idle = slot.sent.empty();
        if (taken.empty() && was_idle) continue;  // all the jobs taken had been abandoned
        if (!Send(slot, taken)) {
            // The worker is gone: the job it was given fails, those behind it go to another.
            Sent failed = std::move(slot.sent.front());
            slot.sent.pop_front();
            HandBack(slot, true);
            if (!failed.handed_back) {
                --in_flight_;
                failed.job.done(ErrorAnswer(500, "the render failed: its worker ended unexpectedly"));
            }
            Replace(slot);
            continue;
        }
        if (slot.sent.empty()) continue;  // no worker could be started; the jobs were answered
        if (was_idle) front_started = Clock::now();

        // The answer to the first job sent; while it is slow, the jobs behind it go back to the queue.
        const auto deadline = front_started + options_.budget;
        const bool waiting_behind = std::any_of(slot.sent.begin() + 1, slot.sent.end(),
                                                [](const Sent& sent) { return !sent.handed_back; });
        const auto hand_back_at = front_started + kHandBackAfter;
        WireStatus status = slot.process.reader.Read(fields, kMaxAnswerBytes + 4096,
                                                     waiting_behind ? std::min(deadline, hand_back_at) : deadline);
        if (status == WireStatus::TimedOut && waiting_behind && Clock::now() < deadline) {
            HandBack(slot, false);
            slot.slow = true;
            continue;
        }
        slot.slow = false;

        Sent front = std::move(slot.sent.front());
        slot.sent.pop_front();
        RenderAnswer answer;
        bool replace = true;
        if (status == WireStatus::TimedOut) {
            ++timeouts_;
            answer = ErrorAnswer(504, "the render took longer than its budget of " +
                                          std::to_string(options_.budget.count()) + " ms");
        } else if (status != WireStatus::Ok || fields.size() != 4) {
            answer = ErrorAnswer(500, "the render failed: its worker ended unexpectedly");
        } else {
            answer.status = std::stoi(fields[0]);
            answer.content_type = std::move(fields[1]);
            answer.body = std::move(fields[2]);
            replace = fields[3] == "1";
        }
        // The worker goes on with the next job as soon as it has written this answer.
        front_started = Clock::now();
        if (replace) {
            HandBack(slot, true);
            Replace(slot);
        }
        if (!front.handed_back) {
            --in_flight_;
            front.job.done(std::move(answer));
        }
    }
}

}  // namespace plotwick::server::details
