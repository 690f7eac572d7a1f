// The render workers: the time budget, the bounded queue, graceful shutdown, and the real command
// stopped by its signals.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <regex>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <server/details/render_pool.hpp>
#include <server/render_job.hpp>

#include "http_client.hpp"
#include "running_server.hpp"

namespace plotwick::server::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPie =
    R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 55}]}})";

// A legal document that takes the renderer seconds: a hundred thousand slices, each in the legend.
std::string SlowDocument() {
    std::string items;
    for (int i = 0; i < 100'000; ++i) items += std::string(i ? "," : "") + R"({"Percent":0.001})";
    return R"({"Chart":"CChartPie","Slices":{"Items":[)" + items + "]}}";
}

ServeOptions SlowOptions() {
    ServeOptions options = TestOptions();
    options.body_bytes = 8 << 20;
    options.request_timeout = 10s;
    return options;
}

uint64_t Metric(uint16_t port, const std::string& name) {
    const std::string text = Client(port).Get("/metrics").body;
    const std::size_t at = text.find("\n" + name + " ");
    return at == std::string::npos ? 0 : std::stoull(text.substr(at + name.size() + 2));
}

// Waits until the metric reaches the value, for at most a few seconds.
bool AwaitMetric(uint16_t port, const std::string& name, uint64_t value) {
    for (int i = 0; i < 1500; ++i) {
        if (Metric(port, name) == value) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(RenderPool, ARenderOverItsBudgetIsStoppedAndItsWorkerReplaced) {
    ServeOptions options = SlowOptions();
    options.render_budget = 100ms;
    options.jobs = 1;
    RunningServer server(options);
    Client client(server.Port());
    const auto started = std::chrono::steady_clock::now();
    const Response slow = client.Post("/render?format=png", SlowDocument());
    EXPECT_EQ(slow.status, 504) << slow.body;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(nlohmann::json::parse(slow.body).at("error"), "the render took longer than its budget of 100 ms");
    // The one worker was replaced: the next request is drawn.
    EXPECT_EQ(client.Post("/render?format=png", std::string(kPie)).status, 200);
    EXPECT_EQ(Metric(server.Port(), "plotwick_render_timeouts_total"), 1u);
    EXPECT_EQ(Metric(server.Port(), "plotwick_render_worker_restarts_total"), 1u);
}

TEST(RenderPool, AFullQueueAnswersServiceUnavailableWithRetryAfter) {
    ServeOptions options = SlowOptions();
    options.render_budget = 5s;
    options.jobs = 1;
    options.queue_length = 1;
    RunningServer server(options);
    const std::string slow = SlowDocument();
    auto in_flight = std::async(std::launch::async, [&] { return Client(server.Port()).Post("/render", slow).status; });
    ASSERT_TRUE(AwaitMetric(server.Port(), "plotwick_renders_in_flight", 1));
    auto queued = std::async(std::launch::async, [&] { return Client(server.Port()).Post("/render", std::string(kPie)).status; });
    ASSERT_TRUE(AwaitMetric(server.Port(), "plotwick_render_queue_length", 1));

    const Response refused = Client(server.Port()).Post("/render", std::string(kPie));
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.Header("retry-after"), "1");
    EXPECT_EQ(nlohmann::json::parse(refused.body).at("error"), "the render queue is full: try again");
    // Requests that need no worker are still answered at once.
    EXPECT_EQ(Client(server.Port()).Get("/health").status, 200);
    // The hundred thousand slices make a legend taller than a picture may be (422), found within
    // the budget unless the build is a slow one (504).
    const int first = in_flight.get();
    EXPECT_TRUE(first == 422 || first == 504) << first;
    EXPECT_EQ(queued.get(), 200);
}

TEST(RenderPool, AQueuedRenderWhoseClientLeftIsDroppedAndPipelinedRequestsAreKept) {
    ServeOptions options = SlowOptions();
    options.render_budget = 5s;
    options.jobs = 1;
    RunningServer server(options);
    const std::string slow = SlowDocument();
    auto in_flight = std::async(std::launch::async, [&] { return Client(server.Port()).Post("/render", slow).status; });
    ASSERT_TRUE(AwaitMetric(server.Port(), "plotwick_renders_in_flight", 1));
    {
        Client leaving(server.Port());
        leaving.Write("POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(kPie.size()) + "\r\n\r\n" +
                      std::string(kPie));
        ASSERT_TRUE(AwaitMetric(server.Port(), "plotwick_render_queue_length", 1));
    }  // gone before its answer
    // Two renders written at once while the worker is busy: both answered, in order.
    Client pipelining(server.Port());
    const std::string request = "POST /render?format=svg HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                std::to_string(kPie.size()) + "\r\n\r\n" + std::string(kPie);
    pipelining.Write(request + request);
    EXPECT_EQ(pipelining.Read().status, 200);
    EXPECT_EQ(pipelining.Read().status, 200);
    EXPECT_EQ(Metric(server.Port(), "plotwick_render_abandoned_total"), 1u);
    const int first = in_flight.get();
    EXPECT_TRUE(first == 422 || first == 504) << first;
}

TEST(RenderPool, ShutdownFinishesWhatIsInFlightThenStopsAccepting) {
    ServeOptions options = SlowOptions();
    options.jobs = 1;
    options.render_budget = 60s;  // long enough for the slow document in a sanitizer build
    auto server = std::make_unique<RunningServer>(options);
    const uint16_t port = server->Port();
    const std::string slow = SlowDocument();
    auto in_flight = std::async(std::launch::async, [&] { return Client(port).Post("/render", slow); });
    ASSERT_TRUE(AwaitMetric(port, "plotwick_renders_in_flight", 1));
    Client idle(port);  // a keep-alive connection between requests is closed at once
    server->Stop();     // returns once the render in flight has been answered
    const Response answered = in_flight.get();
    EXPECT_EQ(answered.status, 422) << answered.body;  // the worker's own answer, not a cut connection
    EXPECT_EQ(answered.Header("connection"), "close");
    EXPECT_TRUE(idle.ClosedWithin(1s));
    EXPECT_THROW(Client{port}, std::exception);
}

TEST(RenderPool, ShutdownReturnsAtOnceWhenTheLastConnectionEndsAsItBegins) {
    // A connection that ends on one thread while the stop begins on another must not leave the
    // server waiting out its drain limit (render budget + write time-out) with nothing to drain.
    ServeOptions options = TestOptions();
    options.jobs = 1;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        RunningServer server(options);
        {
            Client client(server.Port());
            EXPECT_EQ(client.Get("/health").status, 200);
        }
        const auto started = std::chrono::steady_clock::now();
        server.Stop();
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_LT(took, 5s);
        if (took >= 5s) break;
    }
}

// CPU time of this process (the server's threads; its workers are processes of their own).
std::chrono::microseconds ProcessTime() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micro = [](const timeval& t) { return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec); };
    return micro(usage.ru_utime) + micro(usage.ru_stime);
}

TEST(RenderPool, AServerWithNothingToDoSleeps) {
    // The connection loops look for more work for a moment after each request before they sleep:
    // once the requests stop, and while a connection stays open and idle, they must sleep.
    ServeOptions options = TestOptions();
    options.idle_timeout = 10s;
    RunningServer server(options);
    Client kept(server.Port());
    for (int i = 0; i < 50; ++i) ASSERT_EQ(kept.Post("/render?format=svg", std::string(kPie)).status, 200);
    std::this_thread::sleep_for(100ms);
    const auto before = ProcessTime();
    std::this_thread::sleep_for(1s);
    // A loop that never slept would take its whole second; a sleeping one takes almost nothing.
    EXPECT_LT(ProcessTime() - before, 250ms);
    EXPECT_EQ(kept.Get("/health").status, 200);
}

// A pie of `slices` equal slices: its render takes time in proportion.
std::string PieOf(int slices) {
    std::string items;
    for (int i = 0; i < slices; ++i) items += std::string(i ? "," : "") + R"({"Percent":0.001})";
    return R"({"Chart":"CChartPie","Slices":{"Items":[)" + items + "]}}";
}

// The pool itself, its workers this test program run again.
class PoolUnderTest {
public:
    PoolUnderTest(unsigned workers, std::chrono::milliseconds budget, std::size_t memory_bytes = 0) {
        details::PoolOptions options;
        options.program = std::filesystem::read_symlink("/proc/self/exe").string();
        options.workers = workers;
        options.budget = budget;
        options.memory_bytes = memory_bytes;
        pool_.emplace(std::move(options));
    }

    std::future<RenderAnswer> Submit(std::string document, std::string format = "svg") {
        auto promise = std::make_shared<std::promise<RenderAnswer>>();
        std::future<RenderAnswer> answer = promise->get_future();
        details::RenderJob job;
        job.document = std::move(document);
        job.parameters.format = std::move(format);
        job.done = [promise](RenderAnswer given) { promise->set_value(std::move(given)); };
        EXPECT_TRUE(pool_->Submit(std::move(job)));
        return answer;
    }

    // Waits until that many jobs are being rendered, for at most a few seconds.
    bool AwaitInFlight(std::size_t count) {
        for (int i = 0; i < 1500 && pool_->InFlight() != count; ++i) std::this_thread::sleep_for(10ms);
        return pool_->InFlight() == count;
    }

    details::RenderPool& Pool() { return *pool_; }

private:
    std::optional<details::RenderPool> pool_;
};

// The answer a worker must give: the same document rendered here.
std::string Expected(std::string_view document) {
    RenderParameters parameters;
    parameters.format = "svg";
    return RenderDocument(document, parameters, DataAccess{}).body;
}

// Every job sent ahead or queued behind answered with its own picture of `document`.
void ExpectEachDrawn(std::vector<std::future<RenderAnswer>>& answers, const std::string& document) {
    for (auto& answer : answers) {
        ASSERT_EQ(answer.wait_for(30s), std::future_status::ready) << "a job sent ahead was lost";
        const RenderAnswer got = answer.get();
        EXPECT_EQ(got.status, 200);
        EXPECT_EQ(got.body, Expected(document));
    }
}

TEST(RenderPool, AJobWaitingBehindASlowRenderIsDrawnByAnotherWorker) {
    PoolUnderTest pool(2, 60s);
    // Both workers busy, the first for less time than the second: when it is done it takes the
    // slow document and the small one queued behind it.
    auto first = pool.Submit(PieOf(15'000));
    ASSERT_TRUE(pool.AwaitInFlight(1));
    auto second = pool.Submit(PieOf(30'000));
    ASSERT_TRUE(pool.AwaitInFlight(2));
    auto slow = pool.Submit(PieOf(100'000));
    const std::string small(kPie);
    auto behind = pool.Submit(small);
    // The small one is answered by the other worker while the slow one is still drawn...
    const RenderAnswer answer = behind.get();
    EXPECT_EQ(slow.wait_for(0s), std::future_status::timeout);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, Expected(small));
    // ... and the answer its first worker still gave to it goes to no one else: each job after
    // the slow one gets its own picture.
    const std::string line =
        R"({"Chart": "CChartLine", "Series": {"Items": [{"Caption": "Rain", "DataPoints": [[1, 50], [2, 62]]}]}})";
    std::vector<std::future<RenderAnswer>> after;
    for (int i = 0; i < 6; ++i) after.push_back(pool.Submit(i % 2 ? line : small));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(after[i].get().body, Expected(i % 2 ? line : small)) << i;
    // Pies too tall for their legend, refused after their layout.
    EXPECT_EQ(slow.get().status, 422);
    EXPECT_EQ(first.get().status, 422);
    EXPECT_EQ(second.get().status, 422);
    EXPECT_EQ(pool.Pool().Restarts(), 0u);
}

TEST(RenderPool, JobsBehindARenderOverItsBudgetAreDrawnByItsReplacement) {
    // A budget of three times what the first document takes in this build (a sanitized one takes
    // many times longer), far less than the slow one, twenty times its slices, takes.
    std::chrono::milliseconds busy_takes;
    {
        PoolUnderTest probe(1, 60s);
        const auto started = std::chrono::steady_clock::now();
        probe.Submit(PieOf(5'000)).get();
        busy_takes = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    }
    PoolUnderTest pool(1, std::max<std::chrono::milliseconds>(300ms, 3 * busy_takes));
    auto busy = pool.Submit(PieOf(5'000));
    ASSERT_TRUE(pool.AwaitInFlight(1));
    auto slow = pool.Submit(PieOf(100'000));
    const std::string small(kPie);
    std::vector<std::future<RenderAnswer>> behind;
    for (int i = 0; i < 3; ++i) behind.push_back(pool.Submit(small));
    EXPECT_EQ(busy.get().status, 422);
    EXPECT_EQ(slow.get().status, 504);
    ExpectEachDrawn(behind, small);
    EXPECT_EQ(pool.Pool().Timeouts(), 1u);
    EXPECT_EQ(pool.Pool().Restarts(), 1u);
}

TEST(RenderPool, JobsSentAheadOfARenderOverItsBudgetAreDrawnByItsReplacement) {
    // A budget shorter than the wait after which jobs behind a slow render are handed back (if
    // this build draws the small pie quickly enough), so that it runs out with them still written
    // to the worker.
    std::chrono::milliseconds small_takes{0};
    {
        PoolUnderTest probe(1, 60s);
        for (int i = 0; i < 3; ++i) {
            const auto started = std::chrono::steady_clock::now();
            probe.Submit(std::string(kPie)).get();
            small_takes = std::max(small_takes, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::steady_clock::now() - started));
        }
    }
    PoolUnderTest pool(1, std::max<std::chrono::milliseconds>(60ms, 5 * small_takes));
    auto slow = pool.Submit(PieOf(100'000));
    const std::string small(kPie);
    std::vector<std::future<RenderAnswer>> behind;
    for (int i = 0; i < 8; ++i) behind.push_back(pool.Submit(small));
    // The slow one and some small ones are with the worker, the others wait in the queue.
    EXPECT_GT(pool.Pool().InFlight(), 1u);
    EXPECT_EQ(pool.Pool().InFlight() + pool.Pool().QueueLength(), 9u);
    EXPECT_EQ(slow.get().status, 504);
    ExpectEachDrawn(behind, small);
    EXPECT_EQ(pool.Pool().Timeouts(), 1u);
    EXPECT_EQ(pool.Pool().Restarts(), 1u);
    EXPECT_EQ(pool.Pool().InFlight(), 0u);
}

TEST(RenderPool, AWorkerOutOfMemoryRetiresAndTheJobsSentAheadGoToItsReplacement) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' workers have no address space bound";
#endif
    // Far more than a small pie needs, far less than the hundred thousand slices' tree.
    PoolUnderTest pool(1, 60s, std::size_t{300} << 20);
    auto big = pool.Submit(PieOf(100'000));
    const std::string small(kPie);
    std::vector<std::future<RenderAnswer>> behind;
    for (int i = 0; i < 3; ++i) behind.push_back(pool.Submit(small));
    EXPECT_GT(pool.Pool().InFlight(), 1u);
    const RenderAnswer refused = big.get();
    EXPECT_EQ(refused.status, 422);
    EXPECT_NE(refused.body.find("more memory than a render may use"), std::string::npos) << refused.body;
    ExpectEachDrawn(behind, small);
    EXPECT_EQ(pool.Pool().Restarts(), 1u);
}

TEST(RenderPool, ConcurrentClientsEachGetTheirOwnPicture) {
    // More connection threads than workers, so that answers cross from one thread to another,
    // and documents of different sizes, so that renders finish out of their order.
    ServeOptions options = TestOptions();
    options.jobs = 2;
    options.io_threads = 3;
    RunningServer server(options);
    const std::vector<std::string> documents = {
        std::string(kPie),
        R"({"Chart": "CChartPie", "Doughnut": true, "Slices": {"Items": [{"Percent": 50}, {"Percent": 30}, {"Percent": 20}]}})",
        R"({"Chart": "CChartLine", "Series": {"Items": [{"Caption": "Rain", "DataPoints": [[1, 50], [2, 62]]}]}})",
        R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [{"Caption": "Q1", "Value": 130}]}}})"};
    std::vector<std::string> expected;
    for (const std::string& document : documents) expected.push_back(Expected(document));
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            Client client(server.Port());
            for (int i = 0; i < 24; ++i) {
                const std::size_t which = static_cast<std::size_t>(c + i) % documents.size();
                const Response answer = client.Post("/render?format=svg", documents[which]);
                if (answer.status != 200 || answer.body != expected[which]) ++wrong;
            }
        });
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(wrong, 0);
}

// The command's stderr line "serving on http://127.0.0.1:PORT/": its port.
uint16_t ReadPort(std::FILE* err) {
    char line[512];
    const std::regex pattern(R"(serving on http://127\.0\.0\.1:(\d+)/)");
    while (std::fgets(line, sizeof line, err)) {
        std::cmatch match;
        if (std::regex_search(line, match, pattern)) return static_cast<uint16_t>(std::stoi(match[1]));
    }
    return 0;
}

TEST(ServeCommand, StopsGracefullyOnSigtermAndSigint) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        int err_pipe[2];
        ASSERT_EQ(::pipe(err_pipe), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(err_pipe[1], 2);
            ::close(err_pipe[0]);
            ::execl(PLOTWICK_COMMAND, PLOTWICK_COMMAND, "serve", "--listen", "127.0.0.1:0", "--jobs", "2",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err_pipe[1]);
        std::FILE* err = ::fdopen(err_pipe[0], "r");
        const uint16_t port = ReadPort(err);
        ASSERT_NE(port, 0);
        Client client(port);
        const Response response = client.Post("/render?format=png", std::string(kPie));
        EXPECT_EQ(response.status, 200);
        // The worker processes are the command's own, in a process group of their own.
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(client.ClosedWithin(1s));
        std::fclose(err);
    }
}

TEST(ServeCommand, RefusesAnAddressItCannotUse) {
    struct Case {
        const char* listen;
        const char* error;
    };
    const Case cases[] = {
        {"127.0.0.1", "--listen: expected ADDRESS:PORT"},
        {"localhost:8080", "not an IP address"},
        {"127.0.0.1:99999", "--listen: expected ADDRESS:PORT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listen);
        const std::string command = std::string(PLOTWICK_COMMAND) + " serve --listen " + c.listen + " 2>&1";
        std::FILE* out = ::popen(command.c_str(), "r");
        std::string text;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
        const int status = ::pclose(out);
        EXPECT_NE(WEXITSTATUS(status), 0);
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace plotwick::server::testing
