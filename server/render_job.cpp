// One render request: a document's text to a picture, or to a JSON error with its status.

#include <server/render_job.hpp>

#include <charconv>  // std::from_chars
#include <cmath>
#include <new>  // std::bad_alloc

#include <nlohmann/json.hpp>

#include <plotwick/document/load.hpp>
#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::server {
namespace {

struct Format {
    std::string_view name, content_type;
};
constexpr Format kFormats[] = {
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"pdf", "application/pdf"},
    {"xaml", "application/xaml+xml; charset=utf-8"},
};

bool ParseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// "#RRGGBB", "#AARRGGBB" or "transparent" as a kit colour (alpha in the top byte, red in the low
// byte); false for anything else.
bool ParseBackground(const std::string& text, std::optional<int32_t>& color) {
    color.reset();
    if (text.empty() || text == "transparent") return true;
    if (text[0] != '#' || (text.size() != 7 && text.size() != 9)) return false;
    uint32_t written = 0;
    const auto result = std::from_chars(text.data() + 1, text.data() + text.size(), written, 16);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
    const uint32_t argb = text.size() == 7 ? 0xFF000000u | written : written;
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    color = static_cast<int32_t>((a << 24) | (b << 16) | (g << 8) | r);
    return true;
}

}  // namespace
std::string ParseRenderParameters(const std::vector<std::pair<std::string, std::string>>& query,
                                  RenderParameters& parameters) {
    for (const auto& [name, value] : query) {
        if (name == "format") {
            bool known = false;
            for (const Format& format : kFormats) known = known || format.name == value;
            if (!known) return "format: expected svg, png, pdf or xaml, found \"" + value.substr(0, 40) + "\"";
            parameters.format = value;
        } else if (name == "width" || name == "height") {
            double size = 0;
            if (!ParseNumber(value, size) || !(size > 0) || size > render::kMaxPictureSide)
                return name + ": expected a number of pixels above 0 and at most " +
                       std::to_string(render::kMaxPictureSide);
            (name == "width" ? parameters.width : parameters.height) = size;
        } else if (name == "scale") {
            double scale = 0;
            if (!ParseNumber(value, scale) || !(scale > 0) || scale > 64)
                return "scale: expected a number above 0 and at most 64";
            parameters.scale = scale;
        } else if (name == "background") {
            std::optional<int32_t> color;
            if (!ParseBackground(value, color)) return "background: expected #RRGGBB, #AARRGGBB or transparent";
            parameters.background = value;
        }
    }
    return {};
}

std::string CanonicalParameters(const RenderParameters& p) {
    auto number = [](const std::optional<double>& value) {
        if (!value) return std::string("auto");
        char buffer[32];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, *value);
        return std::string(buffer, result.ptr);
    };
    return "format=" + p.format + "&width=" + number(p.width) + "&height=" + number(p.height) +
           "&scale=" + number(p.scale) + "&background=" + p.background + "&fit=" + p.fit;
}

std::string_view ContentType(std::string_view format) {
    for (const Format& f : kFormats)
        if (f.name == format) return f.content_type;
    return "application/octet-stream";
}

RenderAnswer ErrorAnswer(int status, std::string_view message, std::string_view path, std::size_t line,
                         std::size_t column) {
    nlohmann::ordered_json body;
    body["error"] = message;
    if (!path.empty()) body["path"] = path;
    if (line > 0) {
        body["line"] = line;
        body["column"] = column;
    }
    // Replace, not throw: a message may quote bytes of the document that are not UTF-8.
    return {status, "application/json", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n"};
}

RenderAnswer RenderDocument(std::string_view text, const RenderParameters& parameters, const DataAccess& data) {
    try {
        document::LoadOptions load;
        load.data = data.source;
        if (text.size() > load.limits.document_bytes)
            return ErrorAnswer(413, "the document is larger than " + std::to_string(load.limits.document_bytes >> 20) +
                                        " MiB");
        const document::LoadedChart chart = document::Load(text, load);
        const markup::ElementPtr tree = chart.Markup();
        if (parameters.format == "xaml") return {200, std::string(ContentType("xaml")), markup::ToXaml(*tree)};

        render::RenderOptions options;
        options.Width = parameters.width;
        options.Height = parameters.height;
        options.Scale = parameters.scale;
        ParseBackground(parameters.background, options.Background);
        options.Title = chart.Title();
        options.Description = chart.Summary(tree.get());
        // A served SVG says which element drew what: the editor page's hover finds slices by it.
        options.ElementNames = true;
        RenderAnswer answer{200, std::string(ContentType(parameters.format)), {}};
        if (parameters.format == "svg") {
            answer.body = render::RenderSvg(*tree, options);
        } else {
            const std::vector<std::uint8_t> bytes =
                parameters.format == "pdf" ? render::RenderPdf(*tree, options) : render::RenderPng(*tree, options);
            answer.body.assign(bytes.begin(), bytes.end());
        }
        return answer;
    } catch (const document::DocumentError& error) {
        // A document the chart refuses is well-formed and understood: 422; every other fault is
        // the document's own: 400.
        return ErrorAnswer(error.Kind() == document::ErrorKind::Chart ? 422 : 400, error.Reason(), error.Pointer(),
                           error.Line(), error.Column());
    } catch (const RuntimeError& error) {
        return ErrorAnswer(422, "run-time error " + std::to_string(error.Number()) + ": " + error.what() +
                                    " (while building the chart)");
    } catch (const markup::MarkupError& error) {
        return ErrorAnswer(422, std::string(error.what()) + " (while building the chart)");
    } catch (const render::RenderError& error) {
        return ErrorAnswer(422, std::string("cannot draw the chart: ") + error.what());
    } catch (const std::bad_alloc&) {
        RenderAnswer answer = ErrorAnswer(422, "the chart needs more memory than a render may use");
        answer.retire = true;
        return answer;
    }
}

}  // namespace plotwick::server
