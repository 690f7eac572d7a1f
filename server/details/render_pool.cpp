#include <server/details/render_pool.hpp>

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

void RenderPool::Serve(Slot& slot) {
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to do
        RenderJob job = std::move(queue_.front());
        queue_.pop_front();
        if (job.abandoned && *job.abandoned) {
            ++abandoned_;
            continue;
        }
        ++in_flight_;
        lock.unlock();

        RenderAnswer answer = Exchange(slot, job);
        --in_flight_;
        job.done(std::move(answer));
    }
}

RenderAnswer RenderPool::Exchange(Slot& slot, const RenderJob& job) {
    if (slot.process.pid < 0) {
        try {
            slot.process = Spawn();
            ++ready_;
            ++restarts_;
        } catch (const std::exception&) {
            return ErrorAnswer(503, "no render worker could be started");
        }
    }
    const auto deadline = Clock::now() + options_.budget;
    const std::vector<std::string> request = EncodeRequest(job.document, job.parameters);
    const std::vector<std::string_view> request_views(request.begin(), request.end());
    std::vector<std::string> fields;
    WireStatus status = WriteFrame(slot.process.fd, request_views, deadline);
    if (status == WireStatus::Ok) status = slot.process.reader.Read(fields, kMaxAnswerBytes + 4096, deadline);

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
    if (replace) {
        End(slot.process);
        --ready_;
        // Replaced at once, so that the next request finds a warm worker.
        try {
            slot.process = Spawn();
            ++ready_;
            ++restarts_;
        } catch (const std::exception&) {
        }
    }
    return answer;
}

}  // namespace plotwick::server::details
