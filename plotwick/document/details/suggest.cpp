// Suggest: "did you mean" for every unknown name the loader reports.

#include <plotwick/document/details/suggest.hpp>

#include <algorithm>
#include <vector>

#include <plotwick/document/details/quote.hpp>

namespace plotwick::document::details {

std::size_t NameDistance(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string_view Suggest(std::string_view name, std::span<const std::string_view> names) {
    if (name.size() > kMaxSuggestedName) return {};
    std::string_view best;
    // A third of the name may be wrong, and two characters of any name.
    std::size_t best_distance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const std::string_view candidate : names) {
        if (candidate.size() > kMaxSuggestedName) continue;
        // The distance is at least the difference in length: most names need no comparison.
        const std::size_t apart = candidate.size() > name.size() ? candidate.size() - name.size() : name.size() - candidate.size();
        if (apart >= best_distance) continue;
        const std::size_t distance = NameDistance(name, candidate);
        if (distance < best_distance) {
            best = candidate;
            best_distance = distance;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view name, std::span<const std::string_view> names) {
    const std::string_view near = Suggest(name, names);
    return near.empty() ? std::string() : " (did you mean " + Quote(near) + "?)";
}

}  // namespace plotwick::document::details
