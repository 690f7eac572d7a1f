#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>  // std::exchange, which Boost 1.74's Asio uses without including it
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

// A real HTTP client on 127.0.0.1 for the server's tests: well-formed requests through Beast,
// and raw bytes for the malformed, slow and oversized ones.
namespace plotwick::server::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct Response {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string Header(const std::string& name) const {
        const auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

class Client {
public:
    explicit Client(uint16_t port) : socket_(context_) {
        socket_.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    }

    // One request on this connection (kept alive unless the server closes it).
    Response Send(http::verb method, std::string_view target, std::string body = {},
                  const std::vector<std::pair<std::string, std::string>>& fields = {}, unsigned version = 11) {
        http::request<http::string_body> request(method, std::string(target), version);
        request.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : fields) request.set(name, value);
        if (method == http::verb::post || !body.empty()) {
            request.body() = std::move(body);
            request.prepare_payload();
        }
        http::write(socket_, request);
        return Read(method == http::verb::head);
    }

    Response Get(std::string_view target, const std::vector<std::pair<std::string, std::string>>& fields = {}) {
        return Send(http::verb::get, target, {}, fields);
    }
    Response Post(std::string_view target, std::string body) { return Send(http::verb::post, target, std::move(body)); }

    // Bytes as they stand, for requests Beast would not write.
    void Write(std::string_view bytes) { net::write(socket_, net::buffer(bytes.data(), bytes.size())); }

    Response Read(bool head = false) {
        http::response_parser<http::string_body> parser;
        parser.body_limit(std::size_t{1} << 30);
        parser.skip(head);
        http::read(socket_, buffer_, parser);
        const auto& message = parser.get();
        Response response;
        response.status = static_cast<int>(message.result_int());
        for (const auto& field : message) {
            std::string name(field.name_string());
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            response.headers[name] = std::string(field.value());
        }
        response.body = message.body();
        return response;
    }

    // Whether the server closes the connection within the time (reading and dropping what it sends).
    bool ClosedWithin(std::chrono::milliseconds limit) {
        socket_.non_blocking(true);
        const auto end = std::chrono::steady_clock::now() + limit;
        char scratch[4096];
        while (std::chrono::steady_clock::now() < end) {
            beast::error_code ec;
            const std::size_t n = socket_.read_some(net::buffer(scratch), ec);
            if (ec == net::error::would_block) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            if (ec) return true;  // end of stream or reset
            (void)n;
        }
        socket_.non_blocking(false);
        return false;
    }

private:
    net::io_context context_;
    tcp::socket socket_;
    beast::flat_buffer buffer_;
};

}  // namespace plotwick::server::testing
