#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <plotwick/document/data_source.hpp>

// What one render request asks for, and the answer a render worker gives: the whole road from a
// document's text to a picture or a JSON error, the same in a worker process and in process.
namespace plotwick::server {

// The picture's parameters, as the query of a request gives them.
struct RenderParameters {
    std::string format = "png";  // svg, png, pdf or xaml
    std::optional<double> width, height;
    double scale = 1;
    std::string background;  // "#RRGGBB", "#AARRGGBB", "transparent" or empty
    std::string fit;  // "true": fitted to the picture as if the document said "Fit": true
};

// The parameters named in a query (format, width, height, scale, background, fit); other names
// are left to the caller. Returns an error message, empty when all are good.
std::string ParseRenderParameters(const std::vector<std::pair<std::string, std::string>>& query,
                                  RenderParameters& parameters);

// The parameters in one canonical text, for the ETag: equal texts mean equal pictures.
std::string CanonicalParameters(const RenderParameters& parameters);

// The content type of a format's answer.
std::string ContentType(std::string_view format);

// Where a served document may read CSV data: nowhere, or files inside one folder.
struct DataAccess {
    std::shared_ptr<const document::DataSource> source = document::DataSource::None();
};

// A status, its content type and body; errors are JSON objects with "error" and, where known,
// "path", "line" and "column".
struct RenderAnswer {
    int status = 200;
    std::string content_type;
    std::string body;
    // The process that rendered it should be replaced (it ran out of memory on the way).
    bool retire = false;
};

// A JSON error answer.
RenderAnswer ErrorAnswer(int status, std::string_view message, std::string_view path = {}, std::size_t line = 0,
                         std::size_t column = 0);

// Parses, applies, builds and draws one document.
RenderAnswer RenderDocument(std::string_view document, const RenderParameters& parameters, const DataAccess& data);

}  // namespace plotwick::server
