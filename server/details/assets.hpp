#pragma once

#include <span>
#include <string_view>

// The editor page's files, built from npm packages and compiled into the server.
namespace plotwick::server::details {

struct Asset {
    std::string_view path;  // "/", "/editor.js", ...
    std::string_view content_type;
    std::string_view body;
};

std::span<const Asset> EditorAssets();

}  // namespace plotwick::server::details
