// Every endpoint through a real client: pictures in each format by POST and GET, the JSON errors
// with their statuses, caching headers, the schema, health and metrics.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <server/details/query.hpp>

#include "http_client.hpp"
#include "running_server.hpp"

namespace plotwick::server::testing {
namespace {

constexpr std::string_view kPie =
    R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 55}]}})";

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(hex[u >> 4]);
            out.push_back(hex[u & 15]);
        }
    }
    return out;
}

std::string Base64Url(std::string_view text) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    std::size_t i = 0;
    for (; i + 3 <= text.size(); i += 3) {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8 | uint8_t(text[i + 2]);
        for (int shift : {18, 12, 6, 0}) out.push_back(alphabet[(v >> shift) & 63]);
    }
    if (text.size() - i == 1) {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16;
        for (int shift : {18, 12}) out.push_back(alphabet[(v >> shift) & 63]);
    } else if (text.size() - i == 2) {
        const uint32_t v = uint32_t(uint8_t(text[i])) << 16 | uint32_t(uint8_t(text[i + 1])) << 8;
        for (int shift : {18, 12, 6}) out.push_back(alphabet[(v >> shift) & 63]);
    }
    return out;
}

class Endpoints : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new RunningServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    static uint16_t Port() { return server_->Port(); }
    static RunningServer* server_;
};
RunningServer* Endpoints::server_ = nullptr;

TEST_F(Endpoints, PicturesInEveryFormatAreTheSameThroughPostGetAndBase64) {
    struct Case {
        const char* format;
        const char* content_type;
        std::string_view magic;
    };
    const Case cases[] = {
        {"svg", "image/svg+xml", "<svg"},
        {"png", "image/png", "\x89PNG\r\n"},
        {"pdf", "application/pdf", "%PDF-"},
        {"xaml", "application/xaml+xml; charset=utf-8", "<Border"},
    };
    Client client(Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string query = std::string("format=") + c.format + "&width=300&height=200";
        const Response posted = client.Post("/render?" + query, std::string(kPie));
        ASSERT_EQ(posted.status, 200) << posted.body;
        EXPECT_EQ(posted.Header("content-type"), c.content_type);
        EXPECT_EQ(posted.Header("content-length"), std::to_string(posted.body.size()));
        EXPECT_TRUE(posted.body.starts_with(c.magic)) << posted.body.substr(0, 20);
        EXPECT_EQ(posted.Header("cache-control"), "public, max-age=86400");

        const Response by_url = client.Get("/render?doc=" + UrlEncode(kPie) + "&" + query);
        ASSERT_EQ(by_url.status, 200) << by_url.body;
        const Response by_base64 = client.Get("/render?" + query + "&doc64=" + Base64Url(kPie));
        ASSERT_EQ(by_base64.status, 200) << by_base64.body;
        if (std::string_view(c.format) != "pdf") {  // a PDF carries its time of making
            EXPECT_EQ(by_url.body, posted.body);
            EXPECT_EQ(by_base64.body, posted.body);
        }
        EXPECT_EQ(by_url.Header("etag"), posted.Header("etag"));
        EXPECT_EQ(by_base64.Header("etag"), posted.Header("etag"));
    }
}

TEST_F(Endpoints, SizeScaleAndBackgroundReachThePicture) {
    Client client(Port());
    const Response svg = client.Post("/render?format=svg&width=321&height=234&background=%23FF0000", std::string(kPie));
    ASSERT_EQ(svg.status, 200) << svg.body;
    EXPECT_NE(svg.body.find(R"(width="321" height="234")"), std::string::npos) << svg.body.substr(0, 200);
    EXPECT_NE(svg.body.find(R"(fill="#ff0000")"), std::string::npos);
    // A PNG's size is in its IHDR chunk: width and height as big-endian 32-bit numbers at 16 and 20.
    const Response png = client.Post("/render?format=png&width=100&height=50&scale=2", std::string(kPie));
    ASSERT_EQ(png.status, 200) << png.body;
    auto be32 = [&](std::size_t at) {
        return uint32_t(uint8_t(png.body[at])) << 24 | uint32_t(uint8_t(png.body[at + 1])) << 16 |
               uint32_t(uint8_t(png.body[at + 2])) << 8 | uint8_t(png.body[at + 3]);
    };
    EXPECT_EQ(be32(16), 200u);
    EXPECT_EQ(be32(20), 100u);
}

TEST_F(Endpoints, BadRequestsAreJsonErrorsWithTheirStatusAndPlace) {
    struct Case {
        const char* name;
        http::verb method;
        std::string target;
        std::string body;
        int status;
        std::string error;  // the start of the "error" member
        std::string path;
        std::size_t line = 0, column = 0;
    };
    const Case cases[] = {
        {"syntax error", http::verb::post, "/render", "{\n  \"Chart\": \"CChartPie\",\n  oops\n}", 400, "", "", 3, 3},
        {"unknown member", http::verb::post, "/render", R"({"Chart": "CChartPie", "Diameter": 3})", 400,
         "unknown member of CChartPie (did you mean \"DiameterPx\"?)", "/Diameter", 1, 36},
        {"refused by the chart", http::verb::post, "/render", R"({"Chart": "CChartPie"})", 422, "run-time error 91",
         "/Slices/Items"},
        {"reads a file", http::verb::post, "/render",
         R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "/etc/passwd", "Percent": "a"}}})", 400,
         "/etc/passwd: data files cannot be read here", "/Slices/Items/Csv", 1, 52},
        {"no document", http::verb::get, "/render?format=png", "", 400, "no document", ""},
        {"doc and doc64", http::verb::get, "/render?doc=1&doc64=MQ", "", 400, "give doc or doc64, not both", ""},
        {"doc in a POST", http::verb::post, "/render?doc=1", "{}", 400, "doc: a POST gives the document as its body", ""},
        {"not base64url", http::verb::get, "/render?doc64=a+b", "", 400, "doc64: not base64url", ""},
        {"bad escape", http::verb::get, "/render?doc=%7", "", 400, "the URL holds a malformed %-escape", ""},
        {"unknown format", http::verb::post, "/render?format=gif", std::string(kPie), 400, "format: expected xaml, svg, png or pdf, found \"gif\"", ""},
        {"zero width", http::verb::post, "/render?width=0", std::string(kPie), 400, "width: expected a number of pixels", ""},
        {"width not a number", http::verb::post, "/render?width=12px", std::string(kPie), 400, "width: expected", ""},
        {"height too large", http::verb::post, "/render?height=16385", std::string(kPie), 400, "height: expected", ""},
        {"negative scale", http::verb::post, "/render?scale=-1", std::string(kPie), 400, "scale: expected", ""},
        {"bad background", http::verb::post, "/render?background=red", std::string(kPie), 400, "background: expected", ""},
        {"unknown parameter", http::verb::post, "/render?withd=3", std::string(kPie), 400, "unknown parameter \"withd\"", ""},
        {"bad fit", http::verb::post, "/render?fit=maybe", std::string(kPie), 400, "fit: expected true or false", ""},
        {"parameter twice", http::verb::post, "/render?format=png&format=svg", std::string(kPie), 400,
         "format: given more than once", ""},
        {"no such resource", http::verb::get, "/nothing-here", "", 404, "no such resource", ""},
        {"method on render", http::verb::delete_, "/render", "", 405, "method not allowed here: use GET, HEAD, POST", ""},
        {"method on health", http::verb::post, "/health", "{}", 405, "method not allowed here: use GET, HEAD", ""},
    };
    Client client(Port());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Response response = client.Send(c.method, c.target, c.body);
        EXPECT_EQ(response.status, c.status) << response.body;
        EXPECT_EQ(response.Header("content-type"), "application/json");
        EXPECT_EQ(response.Header("cache-control"), "no-store");
        const nlohmann::json error = nlohmann::json::parse(response.body);
        EXPECT_TRUE(error.at("error").get<std::string>().starts_with(c.error)) << error.dump();
        EXPECT_EQ(error.value("path", ""), c.path) << error.dump();
        EXPECT_EQ(error.value("line", std::size_t{0}), c.line) << error.dump();
        EXPECT_EQ(error.value("column", std::size_t{0}), c.column) << error.dump();
        if (c.status == 405) {
            EXPECT_FALSE(response.Header("allow").empty());
        }
    }
}

TEST_F(Endpoints, EntityTagsAnswerNotModifiedAndChangeWithTheParameters) {
    Client client(Port());
    const Response first = client.Post("/render?format=svg", std::string(kPie));
    ASSERT_EQ(first.status, 200);
    const std::string tag = first.Header("etag");
    ASSERT_EQ(tag.size(), 42u) << tag;
    for (const std::string& header : {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
        SCOPED_TRACE(header);
        const Response again = client.Send(http::verb::post, "/render?format=svg", std::string(kPie), {{"If-None-Match", header}});
        EXPECT_EQ(again.status, 304);
        EXPECT_EQ(again.body, "");
        EXPECT_EQ(again.Header("etag"), tag);
    }
    const Response other = client.Send(http::verb::post, "/render?format=svg", std::string(kPie), {{"If-None-Match", "\"x\""}});
    EXPECT_EQ(other.status, 200);
    // Another format, size or document is another picture.
    EXPECT_NE(client.Post("/render?format=png", std::string(kPie)).Header("etag"), tag);
    EXPECT_NE(client.Post("/render?format=svg&width=500", std::string(kPie)).Header("etag"), tag);
    EXPECT_NE(client.Post("/render?format=svg", std::string(kPie) + " ").Header("etag"), tag);
}

TEST_F(Endpoints, FitDrawsTheChartFittedToThePictureAsTheCommandsFitDoes) {
    // Three points far inside the default axes of 0 to 100: fitting chooses other axes.
    const std::string line = R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1, 2], [2, 3], [3, 2.5]]}]}})";
    Client client(Port());
    const Response plain = client.Post("/render?format=svg&width=640&height=400", line);
    const Response fitted = client.Post("/render?format=svg&width=640&height=400&fit=true", line);
    const Response not_fitted = client.Post("/render?format=svg&width=640&height=400&fit=false", line);
    ASSERT_EQ(plain.status, 200) << plain.body;
    ASSERT_EQ(fitted.status, 200) << fitted.body;
    EXPECT_NE(fitted.body, plain.body);
    EXPECT_NE(fitted.Header("etag"), plain.Header("etag"));
    EXPECT_EQ(not_fitted.body, plain.body);
    EXPECT_EQ(not_fitted.Header("etag"), plain.Header("etag"));
    // The same as the document's own "Fit" member.
    const std::string with_member = line.substr(0, line.size() - 1) + R"(, "Fit": true})";
    EXPECT_EQ(client.Post("/render?format=svg&width=640&height=400", with_member).body, fitted.body);
}

TEST_F(Endpoints, HeadAnswersTheLengthWithoutTheBody) {
    Client client(Port());
    const Response get = client.Get("/render?format=svg&doc=" + UrlEncode(kPie));
    const Response head = client.Send(http::verb::head, "/render?format=svg&doc=" + UrlEncode(kPie));
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.Header("content-length"), std::to_string(get.body.size()));
    EXPECT_EQ(head.Header("etag"), get.Header("etag"));
}

TEST_F(Endpoints, SchemaHealthAndTheEditorPage) {
    Client client(Port());
    const Response schema = client.Get("/schema");
    ASSERT_EQ(schema.status, 200);
    EXPECT_EQ(schema.Header("content-type"), "application/schema+json");
    EXPECT_TRUE(nlohmann::json::parse(schema.body).contains("$defs"));
    EXPECT_EQ(client.Get("/schema", {{"If-None-Match", schema.Header("etag")}}).status, 304);

    const Response health = client.Get("/health");
    ASSERT_EQ(health.status, 200);
    const nlohmann::json status = nlohmann::json::parse(health.body);
    EXPECT_EQ(status.at("status"), "ready");
    EXPECT_EQ(status.at("workers"), 2);

    const Response page = client.Get("/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("src=\"editor.js\""), std::string::npos);
    // Everything the page loads is served here: nothing comes from the network.
    EXPECT_EQ(page.body.find("http"), std::string::npos);
    for (const char* asset : {"/editor.js", "/editor.css", "/licenses.txt"}) {
        SCOPED_TRACE(asset);
        const Response response = client.Get(asset);
        EXPECT_EQ(response.status, 200);
        EXPECT_GT(response.body.size(), 100u);
    }
}

TEST_F(Endpoints, MetricsCountRequestsByStatusAndFormat) {
    Client client(Port());
    const auto count = [&](const std::string& series) {
        const std::string text = client.Get("/metrics").body;
        const std::size_t at = text.find(series + " ");
        return at == std::string::npos ? 0 : std::stoull(text.substr(at + series.size() + 1));
    };
    const std::string ok = R"(plotwick_http_requests_total{endpoint="/render",status="200",format="png"})";
    const std::string bad = R"(plotwick_http_requests_total{endpoint="/render",status="400",format="png"})";
    const auto ok_before = count(ok), bad_before = count(bad);
    const auto observed_before = count("plotwick_http_request_duration_seconds_count");
    for (int i = 0; i < 3; ++i) client.Post("/render?format=png", std::string(kPie));
    client.Post("/render?format=png", "{");
    EXPECT_EQ(count(ok), ok_before + 3);
    EXPECT_EQ(count(bad), bad_before + 1);
    // The metrics requests in between are observed as well.
    EXPECT_GE(count("plotwick_http_request_duration_seconds_count"), observed_before + 4);
    const Response metrics = client.Get("/metrics");
    EXPECT_EQ(metrics.Header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    for (const char* name : {"plotwick_renders_in_flight 0", "plotwick_render_queue_length 0", "plotwick_render_workers 2",
                             "plotwick_http_response_bytes_total", "plotwick_http_request_duration_seconds_bucket{le=\"+Inf\"}"})
        EXPECT_NE(metrics.body.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace plotwick::server::testing
