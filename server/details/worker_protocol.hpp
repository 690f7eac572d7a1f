#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <server/render_job.hpp>

// What the server and a render worker say to each other, in wire frames.
namespace plotwick::server::details {

// The worker's first frame, once it is ready for requests.
inline constexpr std::string_view kReady = "ready";

// A request: the document and its parameters; at most the largest body plus its parameters.
inline constexpr std::size_t kMaxRequestBytes = std::size_t{80} << 20;
// An answer's body at most; a larger picture is answered with an error.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{256} << 20;

// Rendered by each worker as it starts, so that fonts are loaded before the first request.
inline constexpr std::string_view kWarmUpDocument =
    R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "A", "Percent": 40}, {"Caption": "B", "Percent": 60}]}})";

// Appends the request's frame to out; false when the document is too large for one.
bool AppendRequest(std::string& out, std::string_view document, const RenderParameters& parameters);
bool DecodeRequest(std::vector<std::string>& fields, std::string& document, RenderParameters& parameters);

}  // namespace plotwick::server::details
