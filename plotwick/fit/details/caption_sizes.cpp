#include <plotwick/fit/details/caption_sizes.hpp>

#include <algorithm>
#include <string>
#include <utility>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::fit::details {

std::vector<render::Size> CaptionSizes::Measure(const std::vector<std::string>& texts, const StdFont& font) {
    // The key's font part, once: what a TextBlock takes of the font.
    std::string key = std::to_string(font.Name().size()) + ':' + font.Name();
    const double size = font.Size();
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    for (const bool flag : {font.Bold(), font.Italic(), font.Underline(), font.Strikethrough()}) key += flag ? '1' : '0';
    const std::size_t font_part = key.size();

    // The texts not measured yet.
    std::vector<std::pair<const std::string*, render::Size*>> measuring;
    std::vector<const render::Size*> found(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        key.resize(font_part);
        key += texts[i];
        // A text given twice is measured once; the map's entries stay where they are.
        const auto [at, fresh] = sizes_.try_emplace(key);
        found[i] = &at->second;
        if (fresh) measuring.emplace_back(&texts[i], &at->second);
    }
    // Laid out kStackTexts at a time, each in a stack of left-aligned TextBlocks as wide as their
    // texts, where no text changes another's size: one stack of 10,000 bar captions held a tree
    // and a layout of 15 MiB beside the chart's own.
    constexpr std::size_t kStackTexts = 512;
    markup::MarkupContext& context = markup::GetMarkupContext();
    const auto font_object = StdFont::Create(font.Name(), font.Size(), font.Bold());
    font_object->Italic(font.Italic());
    font_object->Underline(font.Underline());
    font_object->Strikethrough(font.Strikethrough());
    for (std::size_t from = 0; from < measuring.size(); from += kStackTexts) {
        const std::size_t to = std::min(measuring.size(), from + kStackTexts);
        const markup::ElementPtr stack = context.Create("StackPanel");
        for (std::size_t i = from; i < to; ++i) {
            const markup::ElementPtr block = context.Create("TextBlock");
            block->Set("Text", *measuring[i].first);
            ApplyFont(*block, font_object);
            block->Set("HorizontalAlignment", markup::HorizontalAlignment_Left);
            stack->Children().Add(block);
        }
        const std::vector<render::ElementBounds> laid_out = render::Layout(*stack);
        for (std::size_t i = from; i < to; ++i) {
            const render::Rect& box = laid_out.at(i - from + 1).Bounds;
            *measuring[i].second = {box.Width, box.Height};
        }
    }
    std::vector<render::Size> sizes;
    sizes.reserve(texts.size());
    for (const render::Size* size : found) sizes.push_back(*size);
    return sizes;
}

}  // namespace plotwick::fit::details
