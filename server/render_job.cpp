// One render request: a document's text to a picture, or to a JSON error with its status.

#include <server/render_job.hpp>

#include <charconv>  // std::from_chars
#include <cmath>
#include <new>  // std::bad_alloc

#include <nlohmann/json.hpp>

#include <plotwick/document/load.hpp>
#include <plotwick/document/output.hpp>
#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::server {
namespace {

// A service takes smaller scales than the document library allows: a client's request must not
// make a worker paint a picture hundreds of times its layout.
constexpr double kMaxServedScale = 64;

}  // namespace
std::string ParseRenderParameters(const std::vector<std::pair<std::string, std::string>>& query,
                                  RenderParameters& parameters) {
    try {
        for (const auto& [name, value] : query) {
            if (name == "format") {
                parameters.format = std::string(document::ParseFormat(value, name).name);
            } else if (name == "width" || name == "height") {
                (name == "width" ? parameters.width : parameters.height) = document::ParseSize(value, name);
            } else if (name == "scale") {
                const double scale = document::ParseScale(value, name);
                if (scale > kMaxServedScale) return "scale: expected a number above 0 and at most 64";
                parameters.scale = scale;
            } else if (name == "background") {
                document::ParseBackground(value, name);
                parameters.background = value;
            } else if (name == "fit") {
                // As the command's --fit: the chart fitted to the picture even without a "Fit" member.
                if (value == "true" || value == "1") parameters.fit = "true";
                else if (value == "false" || value == "0") parameters.fit.clear();
                else return "fit: expected true or false, found \"" + value.substr(0, 40) + "\"";
            }
        }
    } catch (const document::OptionError& error) {
        return error.what();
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

std::string ContentType(std::string_view format) {
    const document::OutputFormat* known = document::FindOutputFormat(format);
    if (!known) return "application/octet-stream";
    // XAML is text whose reader should not have to guess its encoding; SVG says it in its prolog.
    return std::string(known->content_type) + (known->kind == document::OutputKind::kXaml ? "; charset=utf-8" : "");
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
        load.fit = !parameters.fit.empty();
        load.width = parameters.width;
        load.height = parameters.height;
        if (text.size() > load.limits.document_bytes)
            return ErrorAnswer(413, "the document is larger than " + std::to_string(load.limits.document_bytes >> 20) +
                                        " MiB");
        const document::LoadedChart chart = document::Load(text, load);
        const markup::ElementPtr tree = chart.Markup();
        document::PictureOptions picture;
        picture.format = document::FindOutputFormat(parameters.format);
        // The slot asked for, else the size the document's "Fit" chose, else the chart's own.
        picture.width = parameters.width ? parameters.width : chart.PictureWidth();
        picture.height = parameters.height ? parameters.height : chart.PictureHeight();
        picture.scale = parameters.scale;
        picture.background = document::ParseBackground(parameters.background, "background");
        render::RenderOptions options = document::RenderOptionsOf(picture, chart.Title(), chart.Summary(tree.get()));
        // A served SVG says which element drew what: the editor page's hover finds slices by it.
        options.ElementNames = true;
        RenderAnswer answer{200, ContentType(parameters.format), document::WritePicture(*tree, *picture.format, options)};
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
