#include <plotwick/render/details/generic_family.hpp>

namespace plotwick::render::details {

std::string_view GenericFamily(std::string_view family) {
    const auto has = [&](std::string_view word) { return family.find(word) != std::string_view::npos; };
    if (has("Mono") || has("Courier") || has("Consol")) return "monospace";
    if ((has("Serif") && !has("Sans")) || has("Times") || has("Roman") || has("Georgia") || has("Cambria"))
        return "serif";
    return "sans-serif";
}

}  // namespace plotwick::render::details
