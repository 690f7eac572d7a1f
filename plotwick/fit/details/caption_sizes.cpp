#include <plotwick/fit/details/caption_sizes.hpp>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::fit::details {

std::vector<render::Size> CaptionSizes::Measure(const std::vector<std::string>& texts, const StdFont& font) {
    const auto key = [&font](const std::string& text) {
        return Key{font.Name(), font.Size(), font.Bold(), font.Italic(), font.Underline(), font.Strikethrough(), text};
    };
    // The texts not measured yet, in one layout: a stack of left-aligned TextBlocks, each as
    // wide as its text.
    markup::MarkupContext& context = markup::GetMarkupContext();
    const markup::ElementPtr stack = context.Create("StackPanel");
    std::vector<const std::string*> measuring;
    const auto font_object = StdFont::Create(font.Name(), font.Size(), font.Bold());
    font_object->Italic(font.Italic());
    font_object->Underline(font.Underline());
    font_object->Strikethrough(font.Strikethrough());
    for (const std::string& text : texts) {
        if (sizes_.count(key(text))) continue;
        const markup::ElementPtr block = context.Create("TextBlock");
        block->Set("Text", text);
        ApplyFont(*block, font_object);
        block->Set("HorizontalAlignment", markup::HorizontalAlignment_Left);
        stack->Children().Add(block);
        measuring.push_back(&text);
        sizes_[key(text)] = {};  // a text given twice is measured once
    }
    if (!measuring.empty()) {
        const std::vector<render::ElementBounds> laid_out = render::Layout(*stack);
        for (std::size_t i = 0; i < measuring.size(); ++i) {
            const render::Rect& box = laid_out.at(i + 1).Bounds;
            sizes_[key(*measuring[i])] = {box.Width, box.Height};
        }
    }
    std::vector<render::Size> sizes;
    sizes.reserve(texts.size());
    for (const std::string& text : texts) sizes.push_back(sizes_.at(key(text)));
    return sizes;
}

}  // namespace plotwick::fit::details
