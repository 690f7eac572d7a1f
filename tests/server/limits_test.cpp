// Limits on what a client sends, time-outs, keep-alive and the connection limit, through raw bytes
// on a real socket where a well-behaved client would not send them.
#include <gtest/gtest.h>

#include <thread>

#include <nlohmann/json.hpp>

#include "http_client.hpp"
#include "running_server.hpp"

namespace plotwick::server::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kPie =
    R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 55}]}})";

class Limits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new RunningServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static uint16_t Port() { return server_->Port(); }
    static RunningServer* server_;
};
RunningServer* Limits::server_ = nullptr;

std::string Request(std::string_view head, std::string_view body = {}) {
    return std::string(head) + "\r\n\r\n" + std::string(body);
}

TEST_F(Limits, OversizedPartsAreRefusedWithTheirStatusAndTheConnectionClosed) {
    const ServeOptions limits = TestOptions();
    const std::string many_fields = [&] {
        std::string fields;
        for (std::size_t i = 0; i <= limits.header_count; ++i) fields += "\r\nX-Field-" + std::to_string(i) + ": 1";
        return fields;
    }();
    const std::string big_body(limits.body_bytes + 1, ' ');
    const std::string chunked_body = [&] {
        std::string chunks;
        for (int i = 0; i < 80; ++i) chunks += "400\r\n" + std::string(0x400, ' ') + "\r\n";  // 80 KiB in all
        return chunks + "0\r\n\r\n";
    }();
    struct Case {
        const char* name;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"body by its length", Request("POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(big_body.size()), big_body), 413},
        {"length announced only", Request("POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999"), 413},
        {"chunked body", Request("POST /render HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked", chunked_body), 413},
        {"URL", Request("GET /render?doc=" + std::string(limits.url_bytes, 'a') + " HTTP/1.1\r\nHost: x"), 414},
        {"one long header", Request("GET /health HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(limits.header_bytes, 'a')), 431},
        {"too many headers", Request("GET /health HTTP/1.1\r\nHost: x" + many_fields), 431},
        {"headers beyond any bound", Request("GET /health HTTP/1.1\r\nHost: x\r\nX-Long: " + std::string(limits.url_bytes + limits.header_bytes + 100, 'a')), 431},
        {"not HTTP", Request("HELLO"), 400},
        {"bad length", Request("POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: -5"), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(Port());
        try {
            client.Write(c.bytes);
        } catch (const std::exception&) {
            // The server may answer and close before all of an oversized request is written.
        }
        const Response response = client.Read();
        EXPECT_EQ(response.status, c.status) << response.body;
        EXPECT_EQ(response.Header("connection"), "close");
        EXPECT_TRUE(nlohmann::json::parse(response.body).contains("error"));
        EXPECT_TRUE(client.ClosedWithin(3s));
    }
}

TEST_F(Limits, TheLastAllowedSizesAreServed) {
    const ServeOptions limits = TestOptions();
    Client client(Port());
    // A body of exactly the limit: a document padded with spaces.
    std::string body(kPie);
    body.resize(limits.body_bytes, ' ');
    EXPECT_EQ(client.Post("/render?format=svg", body).status, 200);
    std::vector<std::pair<std::string, std::string>> fields;
    for (std::size_t i = 1; i < limits.header_count; ++i) fields.emplace_back("X-Field-" + std::to_string(i), "1");
    EXPECT_EQ(client.Get("/health", fields).status, 200);  // with Host, exactly the limit
}

TEST_F(Limits, IdleAndSlowClientsAreDroppedWhileOthersAreServed) {
    const ServeOptions limits = TestOptions();
    // Connected and silent: dropped after the idle time-out.
    Client idle(Port());
    EXPECT_TRUE(idle.ClosedWithin(limits.idle_timeout + 1s));

    // Headers one byte at a time, never finished: dropped at the header time-out, though each
    // byte comes well within the idle time-out.
    Client slow(Port());
    const std::string head = "GET /health HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(1000, 'a');
    const auto started = std::chrono::steady_clock::now();
    bool dropped = false;
    for (std::size_t i = 0; i < head.size() && !dropped; ++i) {
        try {
            slow.Write(head.substr(i, 1));
        } catch (const std::exception&) {
            dropped = true;
            break;
        }
        // Meanwhile others are served.
        if (i % 10 == 0) {
            EXPECT_EQ(Client(Port()).Get("/health").status, 200);
        }
        dropped = slow.ClosedWithin(50ms);
    }
    EXPECT_TRUE(dropped);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, limits.header_timeout + 1s);
    EXPECT_GE(took, limits.header_timeout - 100ms);

    // A body that stops coming: dropped at the request time-out.
    Client stalled(Port());
    stalled.Write("POST /render HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{\"Chart\"");
    EXPECT_TRUE(stalled.ClosedWithin(limits.request_timeout + 1s));
}

TEST_F(Limits, KeepAliveServesManyRequestsOnOneConnection) {
    Client client(Port());
    for (int i = 0; i < 20; ++i) {
        const Response response = i % 2 ? client.Get("/health") : client.Post("/render?format=svg", std::string(kPie));
        ASSERT_EQ(response.status, 200);
        EXPECT_NE(response.Header("connection"), "close");
    }
    // Pipelined: two requests written at once are answered in order.
    client.Write(Request("GET /health HTTP/1.1\r\nHost: x") + Request("GET /schema HTTP/1.1\r\nHost: x"));
    EXPECT_EQ(client.Read().Header("content-type"), "application/json");
    EXPECT_EQ(client.Read().Header("content-type"), "application/schema+json");

    // HTTP/1.0 without keep-alive, and Connection: close, end after their answer.
    Client old(Port());
    EXPECT_EQ(old.Send(http::verb::get, "/health", {}, {}, 10).status, 200);
    EXPECT_TRUE(old.ClosedWithin(1s));
    Client closing(Port());
    EXPECT_EQ(closing.Send(http::verb::get, "/health", {}, {{"Connection", "close"}}).status, 200);
    EXPECT_TRUE(closing.ClosedWithin(1s));
}

TEST_F(Limits, ExpectContinueIsAnsweredBeforeTheBody) {
    Client client(Port());
    client.Write(Request("POST /render?format=svg HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: " +
                         std::to_string(kPie.size())));
    EXPECT_EQ(client.Read().status, 100);
    client.Write(kPie);
    EXPECT_EQ(client.Read().status, 200);
    // Refused before the body is sent, when its length is over the limit.
    Client refused(Port());
    refused.Write(Request("POST /render HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\nContent-Length: 99999999"));
    EXPECT_EQ(refused.Read().status, 413);
}

TEST(ServerConnections, BeyondTheConnectionLimitClientsAreToldToComeBack) {
    ServeOptions options = TestOptions();
    options.connections = 3;
    options.jobs = 1;
    RunningServer server(options);
    std::vector<std::unique_ptr<Client>> open;
    for (int i = 0; i < 3; ++i) {
        open.push_back(std::make_unique<Client>(server.Port()));
        EXPECT_EQ(open.back()->Get("/health").status, 200);
    }
    Client extra(server.Port());
    const Response refused = extra.Read();
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.Header("retry-after"), "1");
    open.pop_back();
    // The freed place is taken again (the server may take a moment to see the close).
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        std::this_thread::sleep_for(20ms);
        Client again(server.Port());
        try {
            status = again.Get("/health").status;
        } catch (const std::exception&) {
        }
    }
    EXPECT_EQ(status, 200);
}

}  // namespace
}  // namespace plotwick::server::testing
