#include <plotwick/core/details/chart_frame.hpp>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/markup_host.hpp>
#include <plotwick/core/page.hpp>
#include <plotwick/core/title.hpp>
#include <plotwick/markup/element.hpp>
#include <plotwick/markup/enum_values.hpp>

namespace plotwick::details {
namespace {

markup::Thickness Uniform(int32_t px) {
    return CreateThickness(px, px, px, px);
}

}  // namespace

ChartFrame CreateChartFrame(const CPage& page, const ChartFrameOptions& options) {
    markup::MarkupContext& context = GetMarkupContext();
    ChartFrame made{context.Create("Border"), context.Create("Border")};
    made.page->Set("Background", page.PageBackcolor()->MarkupColorBrush());

    markup::Element& frame = *made.frame;
    const auto align = [&] {
        frame.Set("VerticalAlignment", markup::VerticalAlignment_Center);
        if (options.centred_horizontally) frame.Set("HorizontalAlignment", markup::HorizontalAlignment_Center);
    };
    if (options.margin)
        frame.Set("Margin", CreateThickness(page.ChartMarginLeftPx(), page.ChartMarginTopPx(), page.ChartMarginRightPx(),
                                            page.ChartMarginBottomPx()));
    frame.Set("Padding", CreateThickness(page.ChartPaddingLeftPx(), page.ChartPaddingTopPx(), page.ChartPaddingRightPx(),
                                         page.ChartPaddingBottomPx()));
    frame.Set("CornerRadius", Uniform(page.ChartBorderRoundnessPx()));
    if (options.alignment_first) align();
    frame.Set("BorderBrush", page.ChartBorderColor()->MarkupColorBrush());
    frame.Set("BorderThickness", Uniform(page.ChartBorderPx()));
    frame.Set("Background", page.ChartBackcolor()->MarkupColorBrush());
    if (!options.alignment_first) align();
    made.page->Set("Child", made.frame);
    return made;
}

markup::ElementPtr CreateTitleBox(const CTitle& title, const TitleBoxOptions& options) {
    markup::MarkupContext& context = GetMarkupContext();
    const markup::Thickness margin =
        CreateThickness(title.MarginLeftPx(), title.MarginTopPx(), title.MarginRightPx(), title.MarginBottomPx());

    auto box = context.Create("Border");
    box->Set("Background", title.Backcolor()->MarkupColorBrush());
    box->Set("BorderBrush", title.BorderColor()->MarkupColorBrush());
    box->Set("BorderThickness", Uniform(title.BorderPx()));
    box->Set("Margin", margin);

    auto text = context.Create("TextBlock");
    text->Set("Text", title.Caption());
    if (options.foreground) text->Set("Foreground", CreateSolidColorBrush(title.FontColor(), 0));
    ApplyFont(*text, title.Font());
    text->Set("HorizontalAlignment", markup::HorizontalAlignment_Center);
    text->Set("VerticalAlignment", markup::VerticalAlignment_Center);
    if (options.text_margin) text->Set("Margin", margin);
    text->Set("Padding", CreateThickness(title.PaddingLeftPx(), title.PaddingTopPx(), title.PaddingRightPx(),
                                         title.PaddingBottomPx()));
    box->Set("Child", text);
    return box;
}

}  // namespace plotwick::details
