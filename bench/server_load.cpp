// plotwick serve under load, on 127.0.0.1 only and bounded in count: 64 keep-alive clients send
// 20,000 requests of mixed documents and formats, some of them bad, while other clients drop
// their connections mid-request and mid-answer or send their headers slowly. Reports p50/p99
// latency and requests per second; the server's memory after the run against after warm-up; and
// the default pie's requests per second as PNG and SVG against the same number of threads
// rendering the same document in process, in alternate rounds (medians of each side).
//
//   build/test/bench/bench_server_load [--benchmark_counters_tabular=true]
//   PLOTWICK_LOAD_JOBS=N sets the server's render workers (default 4); PLOTWICK_LOAD_COMMAND=PATH
//   serves with another build of the command (to compare two builds in alternate runs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>  // std::exchange, which Boost 1.74's Asio uses without including it
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <server/render_job.hpp>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 64;
constexpr int kMixedRequests = 20'000;
constexpr int kWarmUpRequests = 2'000;
constexpr int kPieRequests = 4'000;
constexpr int kPieRounds = 3;  // alternate rounds over HTTP and in process, for each format

constexpr std::string_view kPie =
    R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 25}, {"Caption": "Savings", "Percent": 30}]}})";
constexpr std::string_view kLine =
    R"({"Chart": "CChartLine", "Title": {"Caption": "Weather"}, "Series": {"Items": [{"Caption": "Rain", "DataPoints": [[1, 50], [2, 62], [3, 41], [4, 70], [5, 55], [6, 80]]}, {"Caption": "Sun", "DataPoints": [[1, 60], [2, 80], [3, 120], [4, 150], [5, 170], [6, 200]]}]}})";
constexpr std::string_view kBar =
    R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [{"Caption": "Q1", "Value": 130}, {"Caption": "Q2", "Value": 196}, {"Caption": "Q3", "Value": 160}, {"Caption": "Q4", "Value": 241}]}}})";
constexpr std::string_view kDoughnut =
    R"({"Chart": "CChartPie", "Doughnut": true, "DiameterPx": 200, "Slices": {"OtherSlice": {"Enabled": true, "SetThreshold": [5, "arcunits_Percent"]}, "Items": [{"Percent": 50}, {"Percent": 30}, {"Percent": 12}, {"Percent": 4}, {"Percent": 4}]}})";

// One kind of request of the mix, and the status it must get.
struct Kind {
    const char* name;
    http::verb method;
    std::string target;
    std::string body;
    int status;
};

std::string Base64Url(std::string_view text) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        bits = (bits << 8) | static_cast<uint8_t>(c);
        count += 8;
        while (count >= 6) out.push_back(alphabet[(bits >> (count -= 6)) & 63]);
    }
    if (count > 0) out.push_back(alphabet[(bits << (6 - count)) & 63]);
    return out;
}

std::vector<Kind> Mix() {
    return {
        {"pie png", http::verb::post, "/render?format=png", std::string(kPie), 200},
        {"pie svg", http::verb::post, "/render?format=svg", std::string(kPie), 200},
        {"line svg", http::verb::post, "/render?format=svg&width=640&height=400", std::string(kLine), 200},
        {"line png", http::verb::post, "/render?format=png&scale=2", std::string(kLine), 200},
        {"bar png", http::verb::post, "/render?format=png", std::string(kBar), 200},
        {"doughnut pdf", http::verb::post, "/render?format=pdf", std::string(kDoughnut), 200},
        {"bar xaml", http::verb::post, "/render?format=xaml", std::string(kBar), 200},
        {"pie by URL", http::verb::get, "/render?format=png&doc64=" + Base64Url(kPie), "", 200},
        {"health", http::verb::get, "/health", "", 200},
        {"syntax error", http::verb::post, "/render", "{\"Chart\": ", 400},
        {"unknown member", http::verb::post, "/render", R"({"Chart": "CChartPie", "Diameter": 3})", 400},
        {"refused chart", http::verb::post, "/render", R"({"Chart": "CChartPie"})", 422},
        {"bad parameter", http::verb::post, "/render?width=-3", std::string(kPie), 400},
    };
}

// The plotwick command serving on a free port of 127.0.0.1.
class ServeProcess {
public:
    explicit ServeProcess(unsigned jobs) {
        int err[2];
        if (::pipe(err) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(err[1], 2);
            ::close(err[0]);
            const std::string jobs_text = std::to_string(jobs);
            const char* given = std::getenv("PLOTWICK_LOAD_COMMAND");
            const char* command = given && *given ? given : PLOTWICK_COMMAND;
            ::execl(command, command, "serve", "--listen", "127.0.0.1:0", "--jobs", jobs_text.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err[1]);
        err_ = ::fdopen(err[0], "r");
        char line[512];
        const std::regex pattern(R"(serving on http://127\.0\.0\.1:(\d+)/)");
        while (std::fgets(line, sizeof line, err_)) {
            std::cmatch match;
            if (std::regex_search(line, match, pattern)) {
                port_ = static_cast<uint16_t>(std::stoi(match[1]));
                break;
            }
        }
        if (port_ == 0) throw std::runtime_error("plotwick serve did not start");
    }
    ~ServeProcess() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        std::fclose(err_);
    }
    uint16_t Port() const { return port_; }

    // Resident memory of the server and its render workers, in KiB.
    long MemoryKiB() const {
        long total = Rss(pid_);
        std::ifstream children("/proc/" + std::to_string(pid_) + "/task/" + std::to_string(pid_) + "/children");
        for (long child = 0; children >> child;) total += Rss(child);
        return total;
    }

private:
    static long Rss(long pid) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
        return 0;
    }

    pid_t pid_ = -1;
    std::FILE* err_ = nullptr;
    uint16_t port_ = 0;
};

class Connection {
public:
    explicit Connection(uint16_t port) : port_(port), socket_(context_) { Open(); }

    // The status, or 0 when the connection failed; reopens a closed connection once.
    int Send(const Kind& kind) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                http::request<http::string_body> request(kind.method, kind.target, 11);
                request.set(http::field::host, "127.0.0.1");
                if (kind.method == http::verb::post) {
                    request.body() = kind.body;
                    request.prepare_payload();
                }
                http::write(socket_, request);
                http::response_parser<http::string_body> parser;
                parser.body_limit(std::size_t{64} << 20);
                http::read(socket_, buffer_, parser);
                if (!parser.get().keep_alive()) Reopen();
                return static_cast<int>(parser.get().result_int());
            } catch (const std::exception&) {
                Reopen();
            }
        }
        return 0;
    }

private:
    void Open() { socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port_)); }
    void Reopen() {
        beast::error_code ignored;
        socket_.close(ignored);
        buffer_.clear();
        socket_ = tcp::socket(context_);
        Open();
    }

    uint16_t port_;
    net::io_context context_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

struct PhaseResult {
    double seconds = 0;
    std::vector<double> latencies_ms;
    int wrong = 0;  // answers with another status than their kind's
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// kClients keep-alive clients share `count` requests, request i being kinds[pick(i)]. The clock
// starts once every client has connected: the phase measures requests on open connections.
template <typename Pick>
PhaseResult RunClients(uint16_t port, const std::vector<Kind>& kinds, int count, Pick pick) {
    PhaseResult result;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::vector<std::thread> clients;
    std::latch connected(kClients), go(1);
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            Connection connection(port);
            connected.count_down();
            go.wait();
            std::vector<double> mine;
            int wrong = 0;
            for (int i; (i = next++) < count;) {
                const Kind& kind = kinds[pick(i)];
                const auto sent = Clock::now();
                const int status = connection.Send(kind);
                mine.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (status != kind.status && ++wrong <= 3)
                    std::fprintf(stderr, "bench_server_load: %s answered %d, not %d\n", kind.name, status, kind.status);
            }
            std::lock_guard lock(mutex);
            result.latencies_ms.insert(result.latencies_ms.end(), mine.begin(), mine.end());
            result.wrong += wrong;
        });
    connected.wait();
    const auto started = Clock::now();
    go.count_down();
    for (std::thread& client : clients) client.join();
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

// Clients that misbehave until told to stop: each one's connection is cut mid-request, cut
// before its answer is read, or sends its headers a byte at a time.
class RudeClients {
public:
    explicit RudeClients(uint16_t port) {
        for (int kind = 0; kind < 3; ++kind)
            threads_.emplace_back([this, port, kind] {
                while (!stop_) {
                    try {
                        net::io_context context;
                        tcp::socket socket(context);
                        socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
                        if (kind == 0) {
                            net::write(socket, net::buffer(std::string_view(
                                                   "POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{\"Chart\"")));
                        } else if (kind == 1) {
                            const std::string request = "POST /render?format=png HTTP/1.1\r\nHost: x\r\nContent-Length: " +
                                                        std::to_string(kPie.size()) + "\r\n\r\n" + std::string(kPie);
                            net::write(socket, net::buffer(request));
                        } else {
                            for (const char c : std::string_view("GET /health HTTP/1.1\r\nHost")) {
                                if (stop_) break;
                                net::write(socket, net::buffer(&c, 1));
                                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                            }
                        }
                        ++count_;
                    } catch (const std::exception&) {
                        ++count_;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
    }
    ~RudeClients() { Stop(); }
    int Stop() {
        stop_ = true;
        for (std::thread& thread : threads_)
            if (thread.joinable()) thread.join();
        return count_;
    }

private:
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::vector<std::thread> threads_;
};

// The same document rendered by `threads` threads in this process, `count` times in all.
double InProcessPerSecond(unsigned threads, std::string_view format, int count) {
    std::atomic<int> next{0};
    std::vector<std::thread> pool;
    plotwick::server::RenderParameters parameters;
    parameters.format = std::string(format);
    const plotwick::server::DataAccess data;
    // Fonts loaded before the clock; and a picture it must be, not a fast error.
    if (plotwick::server::RenderDocument(kPie, parameters, data).status != 200) return 0;
    std::atomic<int> failed{0};
    const auto started = Clock::now();
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            while (next++ < count)
                if (plotwick::server::RenderDocument(kPie, parameters, data).status != 200) ++failed;
        });
    for (std::thread& thread : pool) thread.join();
    if (failed > 0) return 0;
    return count / std::chrono::duration<double>(Clock::now() - started).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The default pie in one format: kPieRounds rounds, each over HTTP and then in process, so that
// both sides see the same moments of a shared machine; each side's median rate, and the
// latencies of all the HTTP rounds.
struct PieRates {
    double http_rps = 0, local_rps = 0;
    PhaseResult http;
};

PieRates MeasurePie(uint16_t port, const Kind& kind, unsigned jobs, std::string_view format) {
    PieRates rates;
    std::vector<double> http, local;
    for (int round = 0; round < kPieRounds; ++round) {
        const PhaseResult phase = RunClients(port, {kind}, kPieRequests, [](int) { return 0; });
        http.push_back(kPieRequests / phase.seconds);
        local.push_back(InProcessPerSecond(jobs, format, kPieRequests));
        rates.http.latencies_ms.insert(rates.http.latencies_ms.end(), phase.latencies_ms.begin(),
                                       phase.latencies_ms.end());
        rates.http.wrong += phase.wrong;
    }
    rates.http_rps = Median(http);
    rates.local_rps = std::ranges::find(local, 0.0) == local.end() ? Median(local) : 0;
    return rates;
}

void ServerLoad(benchmark::State& state) {
    const char* jobs_text = std::getenv("PLOTWICK_LOAD_JOBS");
    const unsigned jobs = jobs_text ? static_cast<unsigned>(std::atoi(jobs_text)) : 4;
    for (auto _ : state) {
        ServeProcess server(jobs);
        const std::vector<Kind> kinds = Mix();
        const auto mixed = [&](int i) { return static_cast<std::size_t>(i) * 7919 % kinds.size(); };

        RunClients(server.Port(), kinds, kWarmUpRequests, mixed);
        const long warm_kib = server.MemoryKiB();

        RudeClients rude(server.Port());
        const PhaseResult run = RunClients(server.Port(), kinds, kMixedRequests, mixed);
        const int rude_count = rude.Stop();
        const long after_kib = server.MemoryKiB();

        const PieRates pie_png = MeasurePie(server.Port(), kinds[0], jobs, "png");
        const PieRates pie_svg = MeasurePie(server.Port(), kinds[1], jobs, "svg");

        state.counters["jobs"] = jobs;
        state.counters["mixed_rps"] = kMixedRequests / run.seconds;
        state.counters["mixed_p50_ms"] = Percentile(run.latencies_ms, 0.5);
        state.counters["mixed_p99_ms"] = Percentile(run.latencies_ms, 0.99);
        state.counters["wrong_answers"] = run.wrong + pie_png.http.wrong + pie_svg.http.wrong;
        state.counters["rude_clients"] = rude_count;
        state.counters["memory_warm_MiB"] = static_cast<double>(warm_kib) / 1024;
        state.counters["memory_after_MiB"] = static_cast<double>(after_kib) / 1024;
        state.counters["memory_ratio"] = static_cast<double>(after_kib) / static_cast<double>(warm_kib);
        for (const auto& [name, pie] : {std::pair{"png", &pie_png}, std::pair{"svg", &pie_svg}}) {
            const std::string prefix = std::string("pie_") + name;
            state.counters[prefix + "_rps"] = pie->http_rps;
            state.counters[prefix + "_in_process_rps"] = pie->local_rps;
            state.counters[prefix + "_vs_in_process"] = pie->http_rps / pie->local_rps;
            state.counters[prefix + "_p99_over_p50"] =
                Percentile(pie->http.latencies_ms, 0.99) / Percentile(pie->http.latencies_ms, 0.5);
        }
        if (run.wrong + pie_png.http.wrong + pie_svg.http.wrong > 0)
            state.SkipWithError("some answers had the wrong status");
        if (pie_png.local_rps == 0 || pie_svg.local_rps == 0) state.SkipWithError("the in-process renders failed");
    }
}
BENCHMARK(ServerLoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
