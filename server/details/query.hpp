#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A request target's path and query, decoded strictly: a malformed escape is an error, not a guess.
namespace plotwick::server::details {

struct Target {
    std::string path;
    std::vector<std::pair<std::string, std::string>> query;  // in the order written
};

// "%41" as "A", and in a query "+" as a space; nothing for a bad or truncated escape.
std::optional<std::string> PercentDecode(std::string_view text, bool plus_is_space);

// Base64url (RFC 4648 section 5), with or without "=" padding; nothing for any other character.
std::optional<std::string> Base64UrlDecode(std::string_view text);

// The target split into its decoded path and query; nothing when an escape is malformed.
std::optional<Target> ParseTarget(std::string_view target);

}  // namespace plotwick::server::details
