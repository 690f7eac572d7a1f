#include <plotwick/render/details/generic_family.hpp>

#include <string>

namespace plotwick::render::details {

std::string_view GenericFamily(std::string_view family) {
    const auto has = [&](std::string_view word) { return family.find(word) != std::string_view::npos; };
    if (has("Mono") || has("Courier") || has("Consol")) return "monospace";
    if ((has("Serif") && !has("Sans")) || has("Times") || has("Roman") || has("Georgia") || has("Cambria"))
        return "serif";
    return "sans-serif";
}

// The family list as fontconfig is asked for it: a generic name stands for its DejaVu family,
// and the DejaVu family of the list's kind closes it. A family that is missing then falls back
// to DejaVu whatever other fonts are installed (fontconfig itself prefers Noto where it is), so
// that the pictures stay the same on every machine with the set-up's fonts; characters DejaVu
// lacks still come from the fonts that cover them.
std::string FamiliesToAsk(const std::string& asked) {
    const auto dejavu = [](std::string_view generic) {
        return generic == "serif" ? "DejaVu Serif" : generic == "monospace" ? "DejaVu Sans Mono" : "DejaVu Sans";
    };
    std::string out;
    std::string_view first;
    bool closed = false;
    const std::string_view list(asked);
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(',', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        start = end + 1;
        if (name.empty()) continue;
        std::string family(name);
        if (name == "sans-serif" || name == "sans" || name == "serif" || name == "monospace" || name == "mono")
            family = dejavu(name == "serif" ? "serif" : name == "monospace" || name == "mono" ? "monospace" : "sans-serif");
        if (first.empty()) first = name;
        if (!out.empty()) out += ',';
        out += family;
        closed = closed || family.rfind("DejaVu ", 0) == 0;
    }
    if (out.empty()) return dejavu("sans-serif");
    if (!closed) {
        out += ',';
        out += dejavu(GenericFamily(first));
    }
    return out;
}

}  // namespace plotwick::render::details
