/*
 * Makes the entity tags of answers and finds them again in a request's If-None-Match header, both
 * with the quotes as part of the tag.
 */
#include <server/details/etag.hpp>

#include <initializer_list>

#include <glib.h>

namespace plotwick::server::details {

std::string EntityTag(std::initializer_list<std::string_view> parts) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    for (std::string_view part : parts) {
        // The lists {"ab", "c"} and {"a", "bc"} hash "2:ab1:c" and "1:a2:bc"; without lengths both
        // would be "abc".
        const std::string length = std::to_string(part.size()) + ":";
        g_checksum_update(checksum, reinterpret_cast<const guchar*>(length.data()), static_cast<gssize>(length.size()));
        g_checksum_update(checksum, reinterpret_cast<const guchar*>(part.data()), static_cast<gssize>(part.size()));
    }
    std::string tag = "\"";
    // Keeps 40 of the 64 digits, 160 bits. The checksum owns the string, so it is copied before
    // the free.
    tag += std::string_view(g_checksum_get_string(checksum)).substr(0, 40);
    tag += '"';
    g_checksum_free(checksum);
    return tag;
}

bool NoneMatchHas(std::string_view header, std::string_view tag) {
    while (!header.empty()) {
        const std::size_t comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        // Without a comma this was the last item, and the emptied header ends the loop.
        header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (item == "*") return true;
        if (item.starts_with("W/")) item.remove_prefix(2);
        if (item == tag) return true;
    }
    return false;
}

}  // namespace plotwick::server::details
