// The TextBlock: a text shaped by the measurer, inside its Padding.
#include <algorithm>
#include <cmath>

#include <plotwick/render/details/layout_box.hpp>
#include <plotwick/render/render.hpp>  // RenderError

namespace plotwick::render::details {
namespace {

// The framework's largest font size.
constexpr double kMaxFontSize = 35791;

class TextBlockBox final : public Box {
public:
    TextBlockBox(const markup::Element& element, const Box* parent, int32_t index, TextMeasurer& measurer)
        : Box(element, parent, index), measurer_(measurer) {}

private:
    void ReadProperties() override {
        ReadEach([this](auto id, const markup::Element::Property& property) -> bool { return ReadOwn(id, property); });
    }

    // The id is a constant: each property's reader is its case alone.
    template <markup::details::PropertyId id>
    bool ReadOwn(std::integral_constant<markup::details::PropertyId, id>, const markup::Element::Property& property) {
        using markup::details::PropertyId;
        const markup::details::PropertyInfo& name = *property.info;
        const markup::Value& value = property.value;
        switch (id) {
            case PropertyId::Text: text_ = &Held<std::string>(value); break;
            case PropertyId::Padding: padding_ = ReadThickness(name, Held<markup::Thickness>(value)); break;
            case PropertyId::FontFamily: style_.Family = Held<std::string>(value); break;
            case PropertyId::FontSize: {
                const double size = Held<double>(value);
                if (!(size > 0 && size <= kMaxFontSize))
                    Fail("FontSize must be more than 0 and at most 35791 px, not " + std::to_string(size));
                style_.Size = size;
                break;
            }
            case PropertyId::FontWeight: style_.Weight = Held<int32_t>(value); break;
            case PropertyId::FontStyle: style_.Style = Held<int32_t>(value); break;
            case PropertyId::TextDecorations: style_.Decorations = Held<int32_t>(value); break;
            case PropertyId::TextAlignment: alignment_ = Held<int32_t>(value); break;
            case PropertyId::TextWrapping: wrapping_ = Held<int32_t>(value); break;
            case PropertyId::TextTrimming: trimming_ = Held<int32_t>(value); break;
            case PropertyId::Background: background_ = ReadBrush(property); break;
            case PropertyId::Foreground: foreground_ = ReadBrush(property); break;
            default: return false;
        }
        return true;
    }

    void FillVisual(LayoutNode& node) override {
        // Made in the node: a big tree's records are written once.
        TextVisual& visual = node.visual.emplace<TextVisual>();
        visual.text = std::move(shaped_);
        visual.background = background_;
        visual.foreground = foreground_;
        const markup::Thickness& p = padding_;
        const Rect& r = node.bounds;
        visual.content = {r.X + p.Left, r.Y + p.Top, std::max(0.0, r.Width - p.Left - p.Right),
                          std::max(0.0, r.Height - p.Top - p.Bottom)};
        switch (alignment_) {
            case markup::TextAlignment_Right: visual.alignment = LineAlignment::Right; break;
            case markup::TextAlignment_Center: visual.alignment = LineAlignment::Center; break;
            default: visual.alignment = LineAlignment::Left; break;
        }
        switch (style_.Decorations) {
            case markup::TextDecorations_Underline: visual.decoration = DecorationLine::Under; break;
            case markup::TextDecorations_Strikethrough: visual.decoration = DecorationLine::Through; break;
            case markup::TextDecorations_OverLine: visual.decoration = DecorationLine::Over; break;
            case markup::TextDecorations_Baseline: visual.decoration = DecorationLine::Baseline; break;
            default: visual.decoration = DecorationLine::None; break;
        }
        visual.decorations = visual.decoration == DecorationLine::None ? markup::TextDecorations_None : style_.Decorations;
    }

    // Only wrapping and trimming make the shape depend on the width.
    bool WidthMatters() const {
        return wrapping_ != markup::TextWrapping_NoWrap || trimming_ != markup::TextTrimming_None;
    }

    void Shape(double width) {
        TextRequest request;
        request.Text = text_ ? std::string_view(*text_) : std::string_view();
        request.Style = &style_;
        request.MaxWidth = WidthMatters() ? width : kInfinity;
        request.Wrapping = wrapping_;
        request.Trimming = trimming_;
        try {
            shaped_ = measurer_.Shape(request);
        } catch (const RenderError& e) {
            Fail(e.what());
        }
        if (!shaped_) Fail("the text measurer returned no shaped text");
        shaped_for_ = request.MaxWidth;
    }

    double InnerWidth(double width) const { return std::max(0.0, width - padding_.Left - padding_.Right); }

    Size MeasureOverride(Size available) override {
        // Rounded, the box will be whole pixels wide: the text has the whole pixels that fit, so
        // that its box rounded up still holds it as shaped and it is not shaped again.
        Shape(InnerWidth(rounding ? RoundLayoutDown(available.Width) : available.Width));
        return {shaped_->Width + padding_.Left + padding_.Right, shaped_->Height + padding_.Top + padding_.Bottom};
    }

    void ArrangeOverride(Size final_size) override {
        // Breaking and trimming are greedy: a text shaped for a width gives the same lines for any
        // width from its widest line up to that width, so it is shaped again only outside it.
        // A text arranged at its own desired width comes back through the padding arithmetic a
        // rounding step away from it: that is the same width.
        const double width = InnerWidth(final_size.Width);
        const double slack = 1e-9 * std::max(1.0, width);
        if (WidthMatters() && !(shaped_->Width <= width + slack && width <= shaped_for_ + slack)) Shape(width);
    }

    TextMeasurer& measurer_;
    const std::string* text_ = nullptr;
    markup::Thickness padding_;
    TextStyle style_;
    int32_t wrapping_ = markup::TextWrapping_NoWrap;
    int32_t trimming_ = markup::TextTrimming_None;
    int32_t alignment_ = markup::TextAlignment_Left;
    std::optional<Paint> background_;
    std::optional<Paint> foreground_ = Paint{};  // black unless set (a null brush: none)
    std::shared_ptr<const ShapedText> shaped_;
    double shaped_for_ = kInfinity;
};

}  // namespace

Box* MakeTextBlock(BoxStore& boxes, const markup::Element& element, const Box* parent, int32_t index,
                   TextMeasurer& measurer) {
    return boxes.Make<TextBlockBox>(element, parent, index, measurer);
}

}  // namespace plotwick::render::details
