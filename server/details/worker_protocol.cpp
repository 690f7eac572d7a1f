/*
 * Carries a render request as seven text fields in one frame. AppendRequest and DecodeRequest
 * share nothing but the order of those fields, so a change to one must be made in the other.
 */
#include <server/details/worker_protocol.hpp>

#include <charconv>  // std::to_chars, std::from_chars

#include <server/details/wire.hpp>

namespace plotwick::server::details {
namespace {

// Gives the shortest text that reads back as the same double, whatever the locale.
std::string Number(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

bool ReadNumber(const std::string& text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12px" is refused, though 12 was read.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

bool AppendRequest(std::string& out, std::string_view document, const RenderParameters& p) {
    const std::string width = p.width ? Number(*p.width) : "", height = p.height ? Number(*p.height) : "",
                      scale = Number(p.scale);
    // An absent width or height travels as an empty field.
    const std::string_view fields[] = {document, p.format, width, height, scale, p.background, p.fit};
    return AppendFrame(out, fields);
}

// After false, document and p may already be partly overwritten.
bool DecodeRequest(std::vector<std::string>& fields, std::string& document, RenderParameters& p) {
    if (fields.size() != 7) return false;
    document = std::move(fields[0]);
    p.format = fields[1];
    double value = 0;
    // Empty leaves p.width as the caller had it.
    if (!fields[2].empty()) {
        if (!ReadNumber(fields[2], value)) return false;
        p.width = value;
    }
    if (!fields[3].empty()) {
        if (!ReadNumber(fields[3], value)) return false;
        p.height = value;
    }
    if (!ReadNumber(fields[4], p.scale)) return false;
    p.background = fields[5];
    p.fit = fields[6];
    return true;
}

}  // namespace plotwick::server::details
