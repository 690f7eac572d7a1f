// The HTTP side of the server: connections, limits, routes and graceful shutdown, on Boost.Beast.

#include <server/serve.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <utility>  // std::exchange, which Boost 1.74's Asio uses without including it
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <nlohmann/json.hpp>

#include <plotwick/document/schema.hpp>
#include <server/details/assets.hpp>
#include <server/details/etag.hpp>
#include <server/details/metrics.hpp>
#include <server/details/query.hpp>
#include <server/details/render_pool.hpp>
#include <server/render_job.hpp>

namespace plotwick::server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Session;

// What a response needs beyond its status and body.
struct Reply {
    http::status status = http::status::ok;
    std::string content_type;
    std::string body;
    std::vector<std::pair<http::field, std::string>> fields;
    bool close = false;       // end the connection after it
    std::string format;       // for the metrics: the picture format of a render
};

Reply JsonError(http::status status, std::string_view message, bool close = false) {
    const RenderAnswer answer = ErrorAnswer(static_cast<int>(status), message);
    Reply reply{status, answer.content_type, answer.body, {{http::field::cache_control, "no-store"}}, close, {}};
    return reply;
}

// The request line and headers of one request, in bytes, as the limits count them.
std::size_t HeaderBytes(const http::request_parser<http::string_body>::value_type& request) {
    std::size_t bytes = 0;
    for (const auto& field : request) bytes += field.name_string().size() + field.value().size() + 4;
    return bytes;
}

}  // namespace

class Server::Impl : public std::enable_shared_from_this<Impl> {
public:
    explicit Impl(ServeOptions options);

    void Run();
    void Shutdown();
    void EnableSignals();

    // Sessions tell the server that they come and go.
    void Register(Session* session, const std::shared_ptr<Session>& shared);
    void Unregister(Session* session);

    ServeOptions options;
    // The connection threads' loops, one each, so that they share no scheduler: a connection stays
    // on the loop it was given. The first also runs the acceptor, the signals and the drain.
    net::io_context ioc{1};
    std::vector<std::unique_ptr<net::io_context>> more_contexts;
    tcp::acceptor acceptor{ioc};
    std::unique_ptr<details::RenderPool> pool;
    details::Metrics metrics;
    std::string schema, schema_tag;
    std::atomic<bool> draining{false};
    std::atomic<std::size_t> connections{0};

private:
    void Accept();
    void BeginDrain();
    void FinishIfDrained();

    // The loop a new connection goes to: each in turn.
    net::io_context& NextContext();
    void StopContexts();

    std::vector<net::executor_work_guard<net::io_context::executor_type>> work_;
    std::size_t next_context_ = 0;
    std::optional<net::signal_set> signals_;
    std::optional<net::steady_timer> accept_retry_, drain_limit_;
    std::mutex sessions_mutex_;
    std::map<Session*, std::weak_ptr<Session>> sessions_;
    std::mutex drain_mutex_;  // the drain's limit and its end
    bool finished_ = false;
};

namespace {

// One client connection: requests read one after another (keep-alive), each under the limits,
// renders handed to the pool and answered when the pool calls back.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Server::Impl& server) : server_(server), stream_(std::move(socket)) {}
    ~Session() { server_.Unregister(this); }

    void Start(bool over_limit) {
        server_.Register(this, shared_from_this());
        if (over_limit) {
            Reply reply = JsonError(http::status::service_unavailable, "the server has too many connections open", true);
            reply.fields.emplace_back(http::field::retry_after, "1");
            Respond(std::move(reply));
            return;
        }
        WaitForRequest();
    }

    // Called on the session's loop when the server begins to stop.
    void StopIfIdle() {
        if (idle_) stream_.socket().cancel();
    }

    beast::tcp_stream::executor_type Executor() { return stream_.get_executor(); }

private:
    const ServeOptions& Options() const { return server_.options; }

    void WaitForRequest() {
        if (server_.draining) return Close();
        parser_.emplace();
        // The request line is bounded by the URL limit, the fields by the header limit.
        parser_->header_limit(static_cast<std::uint32_t>(Options().url_bytes + Options().header_bytes + 64));
        parser_->body_limit(Options().body_bytes);
        endpoint_.clear();
        if (buffer_.size() > 0) {
            started_ = Clock::now();
            return ReadHeader();
        }
        idle_ = true;
        stream_.expires_after(Options().idle_timeout);
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->idle_ = false;
            if (ec) return self->Close();
            self->buffer_.commit(n);
            self->started_ = Clock::now();
            self->ReadHeader();
        });
    }

    void ReadHeader() {
        stream_.expires_at(started_ + Options().header_timeout);
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(beast::error_code ec) {
        if (ec == http::error::header_limit)
            return Respond(JsonError(http::status::request_header_fields_too_large,
                                     "the request line or headers are too large", true));
        if (ec == http::error::body_limit) return Respond(BodyTooLarge());  // by its Content-Length
        if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == net::error::eof ||
            ec == net::error::operation_aborted || ec == net::error::connection_reset)
            return Close();
        if (ec) return Respond(JsonError(http::status::bad_request, "malformed HTTP request: " + ec.message(), true));

        auto& request = parser_->get();
        if (request.target().size() > Options().url_bytes)
            return Respond(JsonError(http::status::uri_too_long,
                                     "the URL is longer than " + std::to_string(Options().url_bytes) + " bytes", true));
        const std::size_t fields = static_cast<std::size_t>(std::distance(request.begin(), request.end()));
        if (fields > Options().header_count)
            return Respond(JsonError(http::status::request_header_fields_too_large,
                                     "more than " + std::to_string(Options().header_count) + " header fields", true));
        if (HeaderBytes(request) > Options().header_bytes)
            return Respond(JsonError(http::status::request_header_fields_too_large,
                                     "the headers are larger than " + std::to_string(Options().header_bytes) + " bytes",
                                     true));
        if (const auto length = parser_->content_length(); length && *length > Options().body_bytes)
            return Respond(BodyTooLarge());
        if (parser_->is_done()) return Handle();
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            auto interim = std::make_shared<http::response<http::empty_body>>(http::status::continue_, request.version());
            stream_.expires_after(Options().write_timeout);
            http::async_write(stream_, *interim, [self = shared_from_this(), interim](beast::error_code ec, std::size_t) {
                if (ec) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        stream_.expires_at(started_ + Options().request_timeout);
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (ec == http::error::body_limit) return self->Respond(self->BodyTooLarge());
            if (ec) return self->Close();
            self->Handle();
        });
    }

    Reply BodyTooLarge() const {
        return JsonError(http::status::payload_too_large,
                         "the body is larger than " + std::to_string(Options().body_bytes >> 20) + " MiB", true);
    }

    void Handle() {
        const auto& request = parser_->get();
        const std::optional<details::Target> target = details::ParseTarget(request.target());
        if (!target) {
            endpoint_ = "other";
            return Respond(JsonError(http::status::bad_request, "the URL holds a malformed %-escape"));
        }
        const std::string& path = target->path;
        const http::verb method = request.method();
        const bool get = method == http::verb::get || method == http::verb::head;
        if (path == "/render") {
            endpoint_ = path;
            if (!get && method != http::verb::post) return Respond(NotAllowed("GET, HEAD, POST"));
            return Render(*target);
        }
        if (path == "/health" || path == "/metrics" || path == "/schema") {
            endpoint_ = path;
            if (!get) return Respond(NotAllowed("GET, HEAD"));
            if (path == "/health") return Respond(Health());
            if (path == "/metrics") return Respond(MetricsReply());
            return Respond(Static(server_.schema, "application/schema+json", server_.schema_tag));
        }
        for (const details::Asset& asset : details::EditorAssets()) {
            if (asset.path != path) continue;
            endpoint_ = "/";
            if (!get) return Respond(NotAllowed("GET, HEAD"));
            return Respond(Static(asset.body, asset.content_type, details::EntityTag({asset.body})));
        }
        endpoint_ = "other";
        Respond(JsonError(http::status::not_found, "no such resource: try /, /render, /schema, /health or /metrics"));
    }

    Reply NotAllowed(std::string allowed) {
        Reply reply = JsonError(http::status::method_not_allowed, "method not allowed here: use " + allowed);
        reply.fields.emplace_back(http::field::allow, std::move(allowed));
        return reply;
    }

    Reply Static(std::string_view body, std::string_view content_type, const std::string& tag) {
        Reply reply;
        reply.fields.emplace_back(http::field::etag, tag);
        reply.fields.emplace_back(http::field::cache_control, "no-cache");
        if (details::NoneMatchHas(parser_->get()[http::field::if_none_match], tag)) {
            reply.status = http::status::not_modified;
            return reply;
        }
        reply.content_type = content_type;
        reply.body = body;
        return reply;
    }

    Reply Health() {
        const bool ready = !server_.draining && server_.pool->ReadyWorkers() > 0;
        nlohmann::ordered_json body;
        body["status"] = server_.draining ? "stopping" : ready ? "ready" : "starting";
        body["workers"] = server_.pool->Workers();
        body["ready_workers"] = server_.pool->ReadyWorkers();
        body["queue_length"] = server_.pool->QueueLength();
        Reply reply{ready ? http::status::ok : http::status::service_unavailable, "application/json",
                    body.dump() + "\n", {{http::field::cache_control, "no-store"}}, false, {}};
        return reply;
    }

    Reply MetricsReply() {
        details::Metrics::Gauges gauges;
        gauges.in_flight = server_.pool->InFlight();
        gauges.queue_length = server_.pool->QueueLength();
        gauges.workers = server_.pool->Workers();
        gauges.ready_workers = server_.pool->ReadyWorkers();
        gauges.restarts = server_.pool->Restarts();
        gauges.timeouts = server_.pool->Timeouts();
        gauges.abandoned = server_.pool->Abandoned();
        gauges.connections = server_.connections;
        return Reply{http::status::ok, "text/plain; version=0.0.4; charset=utf-8", server_.metrics.Text(gauges),
                     {{http::field::cache_control, "no-store"}}, false, {}};
    }

    void Render(const details::Target& target) {
        auto& request = parser_->get();
        const bool post = request.method() == http::verb::post;
        std::vector<std::pair<std::string, std::string>> picture;
        std::optional<std::string> document;
        if (post) document = std::move(request.body());
        std::map<std::string, int> seen;
        for (const auto& [name, value] : target.query) {
            if (++seen[name] > 1) return Respond(JsonError(http::status::bad_request, name + ": given more than once"));
            if (name == "doc" || name == "doc64") {
                if (post) return Respond(JsonError(http::status::bad_request, name + ": a POST gives the document as its body"));
                if (document) return Respond(JsonError(http::status::bad_request, "give doc or doc64, not both"));
                if (name == "doc") {
                    document = value;
                } else if (!(document = details::Base64UrlDecode(value))) {
                    return Respond(JsonError(http::status::bad_request, "doc64: not base64url"));
                }
            } else if (name == "format" || name == "width" || name == "height" || name == "scale" ||
                       name == "background" || name == "fit") {
                picture.emplace_back(name, value);
            } else {
                return Respond(JsonError(http::status::bad_request,
                                         "unknown parameter \"" + name.substr(0, 40) +
                                             "\": expected doc, doc64, format, width, height, scale, background or fit"));
            }
        }
        if (!document)
            return Respond(JsonError(http::status::bad_request,
                                     "no document: POST it as the body, or give doc or doc64 in the URL"));
        if (document->size() > Options().body_bytes) return Respond(BodyTooLarge());
        RenderParameters parameters;
        if (std::string error = ParseRenderParameters(picture, parameters); !error.empty())
            return Respond(JsonError(http::status::bad_request, error));
        format_ = parameters.format;

        // Without a data folder, the document and the parameters alone make the picture.
        if (!Options().data_folder) {
            tag_ = details::EntityTag({PLOTWICK_SERVER_VERSION, CanonicalParameters(parameters), *document});
            if (details::NoneMatchHas(request[http::field::if_none_match], tag_)) {
                Reply reply;
                reply.status = http::status::not_modified;
                reply.format = format_;
                reply.fields = CachingFields();
                return Respond(std::move(reply));
            }
        }
        abandoned_ = std::make_shared<std::atomic<bool>>(false);
        details::RenderJob job{std::move(*document), std::move(parameters),
                               [self = shared_from_this()](RenderAnswer answer) {
                                   net::post(self->Executor(), [self, answer = std::move(answer)]() mutable {
                                       self->Rendered(std::move(answer));
                                   });
                               },
                               abandoned_,
                               {}};
        if (server_.draining || !server_.pool->Submit(std::move(job))) {
            Reply reply = JsonError(http::status::service_unavailable,
                                    server_.draining ? "the server is stopping" : "the render queue is full: try again");
            reply.fields.emplace_back(http::field::retry_after, "1");
            reply.format = format_;
            return Respond(std::move(reply));
        }
        WatchWhileRendering();
    }

    // While the render waits and runs, the connection is read: a client that goes away (its side
    // closed or reset) leaves its job to be dropped before it starts. What a client pipelines
    // meanwhile is kept for the next request, up to the size of a request's headers.
    void WatchWhileRendering() {
        if (buffer_.size() >= Options().url_bytes + Options().header_bytes) return;
        watching_ = true;
        stream_.expires_never();
        stream_.async_read_some(buffer_.prepare(4096), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->watching_ = false;
            if (!ec) self->buffer_.commit(n);
            if (self->answer_) return self->Deliver();  // the read was cancelled for the answer
            if (ec) {
                *self->abandoned_ = true;
                return self->Close();
            }
            self->WatchWhileRendering();
        });
    }

    void Rendered(RenderAnswer answer) {
        answer_ = std::move(answer);
        if (watching_) {
            beast::error_code ignored;
            stream_.socket().cancel(ignored);  // the watch ends, then delivers
            return;
        }
        Deliver();
    }

    void Deliver() {
        RenderAnswer answer = std::move(*answer_);
        answer_.reset();
        if (!stream_.socket().is_open()) return;  // the client went away
        Answer(std::move(answer));
    }

    std::vector<std::pair<http::field, std::string>> CachingFields() const {
        return {{http::field::etag, tag_},
                {http::field::cache_control, Options().data_folder ? "no-cache" : "public, max-age=86400"}};
    }

    void Answer(RenderAnswer answer) {
        Reply reply;
        reply.status = static_cast<http::status>(answer.status);
        reply.format = format_;
        if (answer.status != 200) {
            reply.content_type = std::move(answer.content_type);
            reply.body = std::move(answer.body);
            reply.fields.emplace_back(http::field::cache_control, "no-store");
            return Respond(std::move(reply));
        }
        // With a data folder the files may change under the same document: the tag is the picture's.
        if (Options().data_folder) tag_ = details::EntityTag({answer.body});
        reply.fields = CachingFields();
        if (Options().data_folder && details::NoneMatchHas(parser_->get()[http::field::if_none_match], tag_)) {
            reply.status = http::status::not_modified;
            return Respond(std::move(reply));
        }
        reply.content_type = std::move(answer.content_type);
        reply.body = std::move(answer.body);
        Respond(std::move(reply));
    }

    void Respond(Reply reply) {
        const bool have_request = parser_ && parser_->is_header_done();
        const unsigned version = have_request ? parser_->get().version() : 11;
        const bool head = have_request && parser_->get().method() == http::verb::head;
        auto response = std::make_shared<http::response<http::string_body>>(reply.status, version);
        response->set(http::field::server, "plotwick/" PLOTWICK_SERVER_VERSION);
        if (!reply.content_type.empty()) response->set(http::field::content_type, reply.content_type);
        for (auto& [field, value] : reply.fields) response->set(field, value);
        response->keep_alive(have_request && parser_->get().keep_alive() && !reply.close && !server_.draining);
        const std::size_t bytes = reply.body.size();
        response->body() = std::move(reply.body);
        response->prepare_payload();
        if (head) response->body().clear();  // the length of the GET answer, without its body
        if (reply.status == http::status::not_modified) response->content_length(boost::none);

        const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
        server_.metrics.Count(endpoint_.empty() ? "other" : endpoint_, static_cast<int>(reply.status), reply.format,
                              seconds, head ? 0 : bytes);
        format_.clear();

        stream_.expires_after(Options().write_timeout);
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            if (ec) return self->Close();
            if (!response->keep_alive()) return self->LingerClose();
            self->WaitForRequest();
        });
    }

    // Ends the connection after an answer that the client may still be sending a body to: our
    // side is shut first, and what it sends is read and dropped for a moment, so that the answer
    // is not lost to a reset.
    void LingerClose() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(std::chrono::seconds(1));
        Drain();
    }

    void Drain() {
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(65536), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > (std::size_t{1} << 20)) return self->Close();
            self->Drain();
        });
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
        stream_.close();
    }

    Server::Impl& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    Clock::time_point started_ = Clock::now();
    bool idle_ = false;
    std::string endpoint_, format_, tag_;
    std::size_t drained_ = 0;
    bool watching_ = false;
    std::shared_ptr<std::atomic<bool>> abandoned_;  // shared with the queued job
    std::optional<RenderAnswer> answer_;              // a render's answer, until the watch has ended
};

unsigned DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? cores : 1;
}

}  // namespace

Server::Impl::Impl(ServeOptions given) : options(std::move(given)) {
    if (options.jobs == 0) options.jobs = DefaultJobs();
    if (options.queue_length == 0) options.queue_length = std::max<std::size_t>(128, std::size_t{16} * options.jobs);
    // A small picture costs its connection about as much as its render: a thread for the
    // connections per worker keeps up with them.
    if (options.io_threads == 0) options.io_threads = std::max<std::size_t>(2, options.jobs);
    if (options.data_folder) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::canonical(*options.data_folder, error);
        if (error || !std::filesystem::is_directory(folder))
            throw ServeError("--data: " + options.data_folder->string() + " is not a folder");
        options.data_folder = folder;
    }

    beast::error_code ec;
    const net::ip::address address = net::ip::make_address(options.address, ec);
    if (ec) throw ServeError("cannot listen on \"" + options.address + "\": not an IP address");
    const tcp::endpoint endpoint(address, options.port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(net::socket_base::max_listen_connections, ec);
    if (ec)
        throw ServeError("cannot listen on " + options.address + ":" + std::to_string(options.port) + ": " + ec.message());

    schema = document::DocumentSchema();
    schema_tag = details::EntityTag({schema});

    details::PoolOptions pool_options;
    // By its real path: the renderer finds the modules it loads beside the program that runs.
    std::error_code link_error;
    const std::filesystem::path program = std::filesystem::read_symlink(options.worker_program, link_error);
    pool_options.program = link_error ? options.worker_program : program.string();
    pool_options.workers = options.jobs;
    pool_options.queue_length = options.queue_length;
    pool_options.budget = options.render_budget;
    pool_options.memory_bytes = options.worker_memory_bytes;
    pool_options.data_folder = options.data_folder;
    for (std::size_t i = 1; i < options.io_threads; ++i) more_contexts.push_back(std::make_unique<net::io_context>(1));
    // The workers' sockets are read and written on the connections' loops, a worker to each in turn.
    std::vector<net::io_context*> loops = {&ioc};
    for (auto& context : more_contexts) loops.push_back(context.get());
    try {
        pool = std::make_unique<details::RenderPool>(pool_options, loops);
    } catch (const std::exception& error) {
        throw ServeError(error.what());
    }
    work_.push_back(net::make_work_guard(ioc));
    for (auto& context : more_contexts) work_.push_back(net::make_work_guard(*context));
}

net::io_context& Server::Impl::NextContext() {
    const std::size_t at = next_context_++ % (more_contexts.size() + 1);
    return at == 0 ? ioc : *more_contexts[at - 1];
}

void Server::Impl::StopContexts() {
    ioc.stop();
    for (auto& context : more_contexts) context->stop();
}

void Server::Impl::Register(Session* session, const std::shared_ptr<Session>& shared) {
    std::lock_guard lock(sessions_mutex_);
    sessions_[session] = shared;
}

void Server::Impl::Unregister(Session* session) {
    {
        std::lock_guard lock(sessions_mutex_);
        sessions_.erase(session);
    }
    --connections;
    if (draining) net::post(ioc, [self = shared_from_this()] { self->FinishIfDrained(); });
}

void Server::Impl::Accept() {
    acceptor.async_accept(NextContext(), [self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !self->acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors or memory for a moment: try again soon instead of spinning.
            self->accept_retry_.emplace(self->ioc, std::chrono::milliseconds(50));
            self->accept_retry_->async_wait([self](beast::error_code) {
                if (!self->draining) self->Accept();
            });
            return;
        }
        const bool over_limit = ++self->connections > self->options.connections;
        auto session = std::make_shared<Session>(std::move(socket), *self);
        net::dispatch(session->Executor(), [session, over_limit] { session->Start(over_limit); });
        self->Accept();
    });
}

namespace {

// Runs a loop until it is stopped. After each handler it goes on looking for work for a moment
// before it sleeps, yielding its processor meanwhile to any thread that waits for one: under load
// the next request or answer comes within microseconds, and a loop that slept would cost whoever
// wakes it (a worker writing an answer, a client sending) an interrupt, and the request the time
// the loop takes to wake.
void RunLoop(net::io_context& loop) {
    constexpr auto kLookBeforeSleeping = std::chrono::microseconds(50);
    auto until = Clock::now() + kLookBeforeSleeping;
    for (;;) {
        if (loop.poll() > 0) {
            until = Clock::now() + kLookBeforeSleeping;
            continue;
        }
        if (loop.stopped()) return;
        if (Clock::now() < until) {
            std::this_thread::yield();
            continue;
        }
        if (loop.run_one() == 0) return;  // stopped, or out of work
        until = Clock::now() + kLookBeforeSleeping;
    }
}

}  // namespace

void Server::Impl::Run() {
    net::post(ioc, [self = shared_from_this()] { self->Accept(); });
    std::vector<std::thread> threads;
    for (auto& context : more_contexts) threads.emplace_back([&context = *context] { RunLoop(context); });
    RunLoop(ioc);
    for (std::thread& thread : threads) thread.join();
}

void Server::Impl::Shutdown() {
    net::post(ioc, [self = shared_from_this()] { self->BeginDrain(); });
}

void Server::Impl::EnableSignals() {
    signals_.emplace(ioc, SIGINT, SIGTERM);
    signals_->async_wait([self = shared_from_this()](beast::error_code ec, int) {
        if (!ec) self->BeginDrain();
    });
}

void Server::Impl::BeginDrain() {
    {
        // The limit is set before the drain can be seen begun: a connection that ends meanwhile
        // on another thread may finish the drain at once, and must find the limit to cancel (a
        // limit set after it would have kept the server waiting for it).
        std::lock_guard lock(drain_mutex_);
        if (draining) return;
        // What is in flight gets its render budget and the time to be written; then the rest is cut.
        drain_limit_.emplace(ioc, options.render_budget + options.write_timeout + std::chrono::seconds(1));
        drain_limit_->async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->StopContexts();
        });
        draining = true;
    }
    beast::error_code ignored;
    acceptor.close(ignored);
    if (accept_retry_) accept_retry_->cancel();
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(sessions_mutex_);
        for (auto& [raw, weak] : sessions_)
            if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    for (auto& session : open) net::post(session->Executor(), [session] { session->StopIfIdle(); });
    FinishIfDrained();
}

void Server::Impl::FinishIfDrained() {
    std::lock_guard lock(drain_mutex_);
    if (!draining || connections > 0 || finished_) return;
    finished_ = true;
    drain_limit_->cancel();
    if (signals_) signals_->cancel();
    work_.clear();
    pool->Close();  // no connection waits for a render any more
}

Server::Server(ServeOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {}

Server::~Server() {
    if (impl_->pool) impl_->pool->Stop();
}

uint16_t Server::Port() const { return impl_->acceptor.local_endpoint().port(); }

void Server::Run() {
    impl_->Run();
    impl_->pool->Stop();
}

void Server::Shutdown() { impl_->Shutdown(); }

int Serve(const ServeOptions& options) {
    Server server(options);
    server.impl_->EnableSignals();
    const bool v6 = options.address.find(':') != std::string::npos;
    std::cerr << "plotwick: serving on http://" << (v6 ? "[" : "") << options.address << (v6 ? "]" : "") << ":"
              << server.Port() << "/ with "
              << server.impl_->options.jobs << " render workers (SIGINT or SIGTERM stops)\n";
    server.Run();
    std::cerr << "plotwick: stopped\n";
    return 0;
}

}  // namespace plotwick::server
