#include <server/details/render_pool.hpp>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>  // std::strerror
#include <stdexcept>
#include <thread>
#include <utility>  // std::exchange, which Boost 1.74's Asio uses without including it

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <server/details/wire.hpp>
#include <server/details/worker_protocol.hpp>
#include <server/worker.hpp>

extern char** environ;

namespace plotwick::server::details {

namespace net = boost::asio;

namespace {

// How long a new worker may take to load its fonts and say it is ready.
constexpr std::chrono::seconds kStartTimeout{60};
// How long a slot whose worker could not be started waits before it tries again.
constexpr std::chrono::seconds kRetryAfter{1};

// Descriptor 3 of the worker: a number above the standard ones that no other file takes first.
constexpr int kWorkerFd = 3;

// Jobs written to a busy worker ahead of the one it renders: it begins the next as soon as it has
// written an answer, instead of waiting until this side has read it and sent another.
constexpr std::size_t kSentAhead = 4;
// Documents at most this large are sent ahead (the socket buffers them while the worker renders).
constexpr std::size_t kSentAheadBytes = 16 << 10;
// Jobs sent ahead of a render that takes longer than this go back to the queue, for another
// worker: a slow document keeps only its own worker.
constexpr std::chrono::milliseconds kHandBackAfter{100};

const char* const kWorkerEnded = "the render failed: its worker ended unexpectedly";

}  // namespace

struct RenderPool::Slot {
    explicit Slot(net::io_context& given) : loop(given), socket(given), timer(given) {}

    // A job written to the worker: rendered in the order sent. One handed back to the queue (it
    // waited behind a slow render) is still drawn by this worker, and that answer is dropped.
    struct Sent {
        RenderJob job;
        bool handed_back = false;
    };
    enum class State { Down, Starting, Ready };

    net::io_context& loop;
    // Used on the loop only (and before and after it runs).
    net::posix::stream_descriptor socket;
    net::steady_timer timer;
    FrameReader reader;
    std::vector<std::string> fields;
    int pid = -1;
    std::uint64_t generation = 0;  // which worker: reads armed for an ended one do nothing
    bool replacement = false;      // the worker replaces another (counted when it is ready)

    // With the pool's mutex.
    State state = State::Down;
    Clock::time_point since;          // of the state: when the worker was started or went down
    std::deque<Sent> sent;
    Clock::time_point front_started;  // when the worker began the first job of `sent`
    bool slow = false;                // its first job ran long and the others went back
    bool timer_armed = false;
    Clock::time_point timer_at;

    // With write_mutex: what waits to be written to the worker, and its socket's descriptor.
    AdaptiveMutex write_mutex;
    int fd = -1;
    std::string out;
    std::size_t written = 0;
    bool write_waiting = false;  // the loop waits until the socket takes more
};

// The loop the pool runs for itself when it is given none.
struct RenderPool::OwnLoop {
    net::io_context loop{1};
    net::executor_work_guard<net::io_context::executor_type> guard = net::make_work_guard(loop);
    std::thread thread;
};

RenderPool::RenderPool(PoolOptions options, std::vector<net::io_context*> loops) : options_(std::move(options)) {
    if (options_.workers == 0) options_.workers = 1;
    if (loops.empty()) {
        own_ = std::make_unique<OwnLoop>();
        loops.push_back(&own_->loop);
    }
    for (unsigned i = 0; i < options_.workers; ++i) slots_.push_back(std::make_unique<Slot>(*loops[i % loops.size()]));
    try {
        for (auto& slot : slots_) Start(*slot, true);
    } catch (...) {
        for (auto& slot : slots_) End(*slot);
        throw;
    }
    for (auto& slot : slots_) net::post(slot->loop, [this, slot = slot.get()] { WaitReadable(*slot); });
    if (own_) own_->thread = std::thread([loop = &own_->loop] { loop->run(); });
}

RenderPool::~RenderPool() { Stop(); }

bool RenderPool::Submit(RenderJob&& job) {
    job.frame.clear();
    AppendRequest(job.frame, job.document, job.parameters);
    std::string().swap(job.document);
    {
        std::lock_guard lock(mutex_);
        if (closing_ || queue_.size() >= options_.queue_length) return false;
        // Jobs already waiting: no worker could take the first of them, so none takes one behind
        // it now; the next answer, start or hand-back gives them out.
        const bool waiting = !queue_.empty();
        queue_.push_back(std::move(job));
        if (waiting) return true;
    }
    Pump();
    return true;
}

void RenderPool::Close() {
    {
        std::lock_guard lock(mutex_);
        if (closing_) return;
        closing_ = true;
        queue_.clear();
    }
    for (auto& slot : slots_)
        net::dispatch(slot->loop, [slot = slot.get()] {
            boost::system::error_code ignored;
            slot->timer.cancel();
            slot->socket.cancel(ignored);
        });
}

void RenderPool::Stop() {
    if (stopped_) return;
    stopped_ = true;
    Close();
    if (own_) {
        own_->guard.reset();
        if (own_->thread.joinable()) own_->thread.join();
    }
    for (auto& slot : slots_) End(*slot);
}

std::size_t RenderPool::QueueLength() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void RenderPool::Start(Slot& slot, bool wait) {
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
    const int fd = pair[0];
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    slot.pid = pid;
    slot.reader = FrameReader(fd);
    if (wait) {
        const WireStatus status = slot.reader.Read(slot.fields, 64, Clock::now() + kStartTimeout);
        if (status != WireStatus::Ok || slot.fields.size() != 1 || slot.fields[0] != kReady) {
            ::close(fd);
            End(slot);
            throw std::runtime_error("a render worker (" + options_.program + ") did not start");
        }
    }
    slot.socket.assign(fd);
    {
        std::lock_guard write_lock(slot.write_mutex);
        slot.fd = fd;
    }
    std::lock_guard lock(mutex_);
    slot.state = wait ? Slot::State::Ready : Slot::State::Starting;
    slot.since = Clock::now();
    if (wait) ++ready_;
}

void RenderPool::End(Slot& slot) {
    {
        // No write is under way once the lock is taken, and none begins: the descriptor may go.
        std::lock_guard write_lock(slot.write_mutex);
        slot.fd = -1;
        slot.out.clear();
        slot.written = 0;
        slot.write_waiting = false;
    }
    boost::system::error_code ignored;
    slot.socket.close(ignored);
    if (slot.pid > 0) {
        // A worker whose socket closed ends by itself; one in the middle of a render is stopped.
        ::kill(slot.pid, SIGKILL);
        while (::waitpid(slot.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    slot.pid = -1;
    slot.reader = FrameReader();
    ++slot.generation;
}

void RenderPool::Take(Slot& slot, std::vector<RenderJob>& taken) {
    // Only a small request is sent ahead: it must fit the socket's buffer while the worker,
    // busy with the one before, does not read, or the two sides would wait for each other.
    const bool ahead = !slot.sent.empty();
    if (ahead && (slot.slow || Clock::now() - slot.front_started >= kHandBackAfter)) return;
    while (!queue_.empty()) {
        if (ahead && queue_.front().frame.size() > kSentAheadBytes) return;
        RenderJob job = std::move(queue_.front());
        queue_.pop_front();
        if (job.abandoned && *job.abandoned) {
            ++abandoned_;
            continue;
        }
        taken.push_back(std::move(job));
        return;
    }
}

void RenderPool::Pump() {
    GivenOut given;
    {
        std::lock_guard lock(mutex_);
        GiveOut(given);
    }
    Finish(given);
}

void RenderPool::GiveOut(GivenOut& given) {
    // Idle workers first, then one more for each busy one in turn, so that the jobs spread.
    for (std::size_t depth = 0; depth <= kSentAhead && !queue_.empty() && !closing_; ++depth) {
        for (auto& owned : slots_) {
            if (queue_.empty()) break;
            Slot& slot = *owned;
            if (slot.state != Slot::State::Ready || slot.sent.size() != depth) continue;
            std::vector<RenderJob> taken;
            Take(slot, taken);
            if (taken.empty()) continue;
            if (depth == 0) {
                slot.front_started = Clock::now();
                if (!slot.timer_armed || slot.timer_at > slot.front_started + kHandBackAfter)
                    given.idle.push_back(&slot);
            }
            {
                // Written in the order taken: the frames and the list agree.
                std::lock_guard write_lock(slot.write_mutex);
                for (RenderJob& job : taken) slot.out += job.frame;
            }
            for (RenderJob& job : taken) slot.sent.push_back(Slot::Sent{std::move(job)});
            in_flight_ += taken.size();
            if (std::find(given.written.begin(), given.written.end(), &slot) == given.written.end())
                given.written.push_back(&slot);
        }
    }
    FailIfNoWorkers(given.failed);
}

void RenderPool::Finish(GivenOut& given) {
    for (RenderJob& job : given.failed) job.done(ErrorAnswer(503, "no render worker could be started"));
    for (Slot* slot : given.written) Flush(*slot);
    for (Slot* slot : given.idle) net::dispatch(slot->loop, [this, slot] { Arm(*slot); });
}

void RenderPool::FailIfNoWorkers(std::vector<RenderJob>& failed) {
    const bool none = std::all_of(slots_.begin(), slots_.end(),
                                  [](const auto& slot) { return slot->state == Slot::State::Down; });
    if (!none) return;
    for (RenderJob& job : queue_) failed.push_back(std::move(job));
    queue_.clear();
}

void RenderPool::Flush(Slot& slot) {
    std::unique_lock write_lock(slot.write_mutex);
    if (slot.write_waiting || slot.fd < 0) return;
    while (slot.written < slot.out.size()) {
        const ssize_t n = ::send(slot.fd, slot.out.data() + slot.written, slot.out.size() - slot.written,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            slot.written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            slot.write_waiting = true;
            write_lock.unlock();
            net::dispatch(slot.loop, [this, &slot] { WaitWritable(slot); });
            return;
        }
        // The worker is gone: reading its socket finds that out and fails its job.
        break;
    }
    slot.out.clear();
    slot.written = 0;
    if (slot.out.capacity() > (std::size_t{1} << 20)) std::string().swap(slot.out);
}

void RenderPool::WaitWritable(Slot& slot) {
    if (closing_) return;
    slot.socket.async_wait(net::posix::stream_descriptor::wait_write, [this, &slot](boost::system::error_code ec) {
        if (ec) return;
        {
            std::lock_guard write_lock(slot.write_mutex);
            slot.write_waiting = false;
        }
        Flush(slot);
    });
}

void RenderPool::WaitReadable(Slot& slot) {
    if (closing_) return;
    slot.socket.async_wait(net::posix::stream_descriptor::wait_read,
                           [this, &slot, generation = slot.generation](boost::system::error_code ec) {
                               if (!ec && generation == slot.generation) OnReadable(slot);
                           });
}

void RenderPool::OnReadable(Slot& slot) {
    const std::uint64_t generation = slot.generation;
    // Each frame that has arrived, then wait for more: a deadline already past reads without waiting.
    while (generation == slot.generation) {
        const WireStatus status = slot.reader.Read(slot.fields, kMaxAnswerBytes + 4096, Clock::time_point{});
        if (status == WireStatus::TimedOut) return WaitReadable(slot);
        if (status != WireStatus::Ok) return Fail(slot, 500, kWorkerEnded);
        bool starting = false;
        {
            std::lock_guard lock(mutex_);
            starting = slot.state == Slot::State::Starting;
        }
        if (!starting) {
            OnAnswer(slot, slot.fields);
            continue;
        }
        if (slot.fields.size() != 1 || slot.fields[0] != kReady) return Fail(slot, 0, {});
        {
            std::lock_guard lock(mutex_);
            slot.state = Slot::State::Ready;
            slot.since = Clock::now();
        }
        ++ready_;
        if (slot.replacement) ++restarts_;
        Pump();
    }
}

void RenderPool::OnAnswer(Slot& slot, std::vector<std::string>& fields) {
    RenderAnswer answer;
    bool retire = false;
    if (fields.size() != 4) {
        answer = ErrorAnswer(500, kWorkerEnded);
        retire = true;
    } else {
        answer.status = std::stoi(fields[0]);
        answer.content_type = std::move(fields[1]);
        answer.body = std::move(fields[2]);
        retire = fields[3] == "1";
    }
    std::optional<Slot::Sent> front;
    GivenOut given;
    {
        std::lock_guard lock(mutex_);
        if (slot.sent.empty()) {
            retire = true;  // an answer to nothing: the worker is out of step
        } else {
            front = std::move(slot.sent.front());
            slot.sent.pop_front();
        }
        // The worker goes on with the next job as soon as it has written this answer.
        slot.front_started = Clock::now();
        slot.slow = false;
        // Its place goes to the next queued job under the same lock (Fail gives out the jobs of a
        // retiring worker itself).
        if (!retire) GiveOut(given);
    }
    if (retire) Fail(slot, 0, {});
    Finish(given);
    if (front && !front->handed_back) {
        --in_flight_;
        front->job.done(std::move(answer));
    }
}

void RenderPool::Arm(Slot& slot) {
    if (closing_) return;
    Clock::time_point at;
    {
        std::lock_guard lock(mutex_);
        switch (slot.state) {
            case Slot::State::Down: at = slot.since + kRetryAfter; break;
            case Slot::State::Starting: at = slot.since + kStartTimeout; break;
            case Slot::State::Ready:
                if (slot.sent.empty()) return;
                at = slot.front_started + (slot.slow ? options_.budget : std::min(options_.budget, kHandBackAfter));
                break;
        }
        // A timer that rings sooner looks again then.
        if (slot.timer_armed && slot.timer_at <= at) return;
        slot.timer_armed = true;
        slot.timer_at = at;
    }
    slot.timer.expires_at(at);
    slot.timer.async_wait([this, &slot](boost::system::error_code ec) {
        if (!ec) OnTimer(slot);
    });
}

void RenderPool::OnTimer(Slot& slot) {
    if (closing_) return;
    enum { Nothing, Restart, Timeout, HandedBack } what = Nothing;
    {
        std::lock_guard lock(mutex_);
        slot.timer_armed = false;
        const auto now = Clock::now();
        switch (slot.state) {
            case Slot::State::Down:
                if (now >= slot.since + kRetryAfter) what = Restart;
                break;
            case Slot::State::Starting:
                if (now >= slot.since + kStartTimeout) what = Restart;
                break;
            case Slot::State::Ready:
                if (slot.sent.empty()) break;
                if (now >= slot.front_started + options_.budget) {
                    what = Timeout;
                } else if (!slot.slow && now >= slot.front_started + kHandBackAfter) {
                    // While the first job is slow, the jobs behind it go back to the queue.
                    HandBack(slot, false);
                    slot.slow = true;
                    what = HandedBack;
                }
                break;
        }
    }
    if (what == Timeout) {
        ++timeouts_;
        return Fail(slot, 504,
                    "the render took longer than its budget of " + std::to_string(options_.budget.count()) + " ms");
    }
    if (what == Restart) return Fail(slot, 0, {});
    Arm(slot);
    if (what == HandedBack) Pump();
}

void RenderPool::HandBack(Slot& slot, bool forget) {
    // The first job stays while its worker renders it, unless the worker is being ended.
    const std::size_t first = forget ? 0 : 1;
    // From the last, so that they keep their order at the front of the queue.
    for (std::size_t i = slot.sent.size(); i-- > first;) {
        Slot::Sent& sent = slot.sent[i];
        if (sent.handed_back) continue;
        sent.handed_back = true;
        queue_.push_front(std::move(sent.job));
        --in_flight_;
    }
    if (forget) slot.sent.clear();
}

void RenderPool::Fail(Slot& slot, int status, const std::string& message) {
    std::optional<Slot::Sent> front;
    bool was_ready = false, was_starting = false;
    {
        std::lock_guard lock(mutex_);
        if (status != 0 && !slot.sent.empty()) {
            front = std::move(slot.sent.front());
            slot.sent.pop_front();
        }
        HandBack(slot, true);
        was_ready = slot.state == Slot::State::Ready;
        was_starting = slot.state == Slot::State::Starting;
        slot.state = Slot::State::Down;
        slot.since = Clock::now();
    }
    if (was_ready) --ready_;
    End(slot);
    if (front && !front->handed_back) {
        --in_flight_;
        front->job.done(ErrorAnswer(status, message));
    }
    if (closing_) return;
    // Another worker at once, so that the next request finds one warm; after a worker that did not
    // start, a moment later.
    if (!was_starting) {
        try {
            slot.replacement = true;
            Start(slot, false);
            WaitReadable(slot);
        } catch (const std::exception&) {
        }
    }
    Arm(slot);
    Pump();
}

}  // namespace plotwick::server::details
