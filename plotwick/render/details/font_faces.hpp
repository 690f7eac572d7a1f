#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <plotwick/render/details/hb_text.hpp>
#include <plotwick/render/text.hpp>

// The faces a thread's texts are shaped in: what a style resolves to, kept by style.
namespace plotwick::render::details {

// A face's line metrics in pixels, as the shaped texts report them.
struct FontMetrics {
    double ascent = 0, descent = 0;
    double underline_position = 0, underline_thickness = 1;  // the top of the underline below the baseline
    double strikethrough_position = 0, strikethrough_thickness = 1;  // its top above the baseline
    double ellipsis_width = 0;
    friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

// What a style resolves to: the family found, its metrics, and a shaper for simple texts. The
// text system that loaded it may keep more (pango: the font description) in a derived face.
struct FontFace {
    virtual ~FontFace() = default;
    std::string family;
    FontMetrics metrics;
    std::unique_ptr<HbShaper> fast;  // null: every text goes to pango
};

// The face key of a style: family, size, weight and slant.
void AppendFaceKey(std::string& key, const TextStyle& style);

// Faces by key, the least recently used one let go when there are more than the limit. A face
// is shared, so that one in use outlives its place here.
template <typename Face>
class FaceTable {
public:
    explicit FaceTable(std::size_t limit) : limit_(limit) {}

    std::shared_ptr<Face> Find(const std::string& key) {
        const auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, found->second);
        return found->second->second;
    }

    void Add(std::string key, std::shared_ptr<Face> face) {
        if (const auto found = index_.find(key); found != index_.end()) {
            found->second->second = std::move(face);
            order_.splice(order_.begin(), order_, found->second);
            return;
        }
        if (index_.size() >= limit_ && !order_.empty()) {
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        order_.emplace_front(key, std::move(face));
        index_.emplace(std::move(key), order_.begin());
    }

    std::size_t Size() const { return index_.size(); }

private:
    using Entry = std::pair<std::string, std::shared_ptr<Face>>;
    std::size_t limit_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

}  // namespace plotwick::render::details

namespace plotwick::render::details {

// Fills in a shaped text's style and the face's line metrics.
void SetFaceMetrics(ShapedText& shaped, const TextStyle& style, const FontFace& face);

}  // namespace plotwick::render::details
