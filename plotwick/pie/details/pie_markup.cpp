#include <plotwick/pie/details/pie_markup.hpp>

#include <charconv>
#include <cstdint>
#include <string>
#include <utility>

#include <plotwick/core/apply_font.hpp>
#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/details/chart_frame.hpp>
#include <plotwick/core/markup_host.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/format/number_format.hpp>
#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/pie/details/display_slices.hpp>
#include <plotwick/pie/details/slice_path.hpp>

namespace plotwick::details {

using markup::ElementPtr;

namespace {

markup::Thickness Uniform(int32_t px) {
    return CreateThickness(px, px, px, px);
}

// The general text of a single with the decimal separator of the format settings.
std::string PercentText(float percent) {
    std::string text = SingleToText(percent);
    const std::string& separator = CurrentFormatSymbols().DecimalSeparator;
    if (separator != ".")
        if (const size_t point = text.find('.'); point != std::string::npos) text.replace(point, 1, separator);
    text += " %";
    return text;
}

}  // namespace

ElementPtr PieMarkup::ChartMarkup() {
    markup::MarkupContext& context = GetMarkupContext();
    const PieChartState& chart = chart_;

    // The pie chart leaves out the page's chart margins.
    const ChartFrame frame = CreateChartFrame(*chart.page, {.margin = false, .alignment_first = true});

    auto stack = context.Create("StackPanel");
    stack->Set("Orientation", markup::Orientation_Vertical);

    auto grid = context.Create("Grid");
    grid->RowDefinitions().Add(context.Create("RowDefinition"));
    grid->ColumnDefinitions().Add(context.Create("ColumnDefinition"));
    grid->ColumnDefinitions().Add(context.Create("ColumnDefinition"));

    stack->Children().Add(CreateTitle());

    auto legend = CreateLegend();
    legend->Set("Grid.Column", 1);
    legend->Set("Grid.Row", 0);
    grid->Children().Add(legend);

    stack->Children().Add(grid);

    auto canvas = context.Create("Canvas");
    canvas->Set("ClipToBounds", true);
    canvas->Set("Width", chart.diameter_px);
    canvas->Set("Height", chart.diameter_px);

    const auto count = static_cast<int32_t>(Display().size());
    for (int32_t position = 1; position <= count; ++position) canvas->Children().Add(CreateSlice(position));

    // Only the first slice reports hovering.
    const ElementPtr first_slice = canvas->FindName("Slice1");
    if (!first_slice) Raise(RuntimeError::ObjectNotSet);
    first_slice->AddHandler(markup::RoutedEvent::MouseEnter, "SliceOver");
    first_slice->AddHandler(markup::RoutedEvent::MouseLeave, "SliceOut");

    // Rings, outline and hole are centred on the pie.
    const auto centre = [&](const ElementPtr& element) {
        const int32_t radius = RadiusPx();
        element->Set("Canvas.Left", RoundToInt32(radius - element->GetNumber("Width") / 2));
        element->Set("Canvas.Top", RoundToInt32(radius - element->GetNumber("Height") / 2));
        canvas->Children().Add(element);
    };
    for (const ElementPtr& ring : CreateOuterRings()) centre(ring);
    if (chart.doughnut)
        for (const ElementPtr& disc : CreateDoughnutHole()) centre(disc);

    canvas->Set("Grid.Column", 0);
    canvas->Set("Grid.Row", 0);
    grid->Children().Add(canvas);

    frame.frame->Set("Child", stack);
    return frame.page;
}

int32_t PieMarkup::RadiusPx() const {
    return chart_.diameter_px / 2;
}

SliceFigure PieMarkup::Figure(int32_t position) {
    const auto& display = Display();
    if (position < 1 || position > static_cast<int32_t>(display.size())) Raise(RuntimeError::SubscriptOutOfRange);
    const CSlice& slice = *display[static_cast<size_t>(position - 1)];
    const CSlices& slices = *chart_.slices;

    SliceFigure figure;
    figure.position = position;
    figure.start_degrees = StartDegrees(position);
    figure.segments = SegmentsOf(slice.Degrees());
    // A full pie leaves the edge at angle 0 to the closing edge of the last slice.
    if (position != 1 || slices.TotalDegrees() < 360) {
        figure.outline_color = slices.Borders()->Color()->MarkupColorString();
        figure.outline_px = slices.Borders()->WidthPx();
        figure.outline = SliceOutline(figure.outline_color, figure.outline_px);
    }
    figure.fill_color = slice.FillColor()->MarkupColorString();
    figure.diameter_px = chart_.diameter_px;
    figure.closed = position == static_cast<int32_t>(display.size());
    return figure;
}

std::string PieMarkup::SliceXaml(int32_t position) {
    return details::SliceXaml(Figure(position));
}

namespace {

// A brush of a colour as SliceXaml writes it (#AARRGGBB), as the kit's parser makes it.
ElementPtr SliceBrush(const std::string& color) {
    uint32_t written = 0;
    std::from_chars(color.data() + 1, color.data() + color.size(), written, 16);
    const uint32_t a = written >> 24, r = (written >> 16) & 0xFF, g = (written >> 8) & 0xFF, b = written & 0xFF;
    ElementPtr brush = GetMarkupContext().Create("SolidColorBrush");
    brush->Set("Color", static_cast<int32_t>((a << 24) | (b << 16) | (g << 8) | r));
    return brush;
}

}  // namespace

ElementPtr PieMarkup::CreateSlice(int32_t position) {
    // The element that the slice's fragment describes, made as the kit's parser would make it
    // from the fragment, member by member in the fragment's order, without writing the fragment
    // and parsing it back (a fifth of a 1000-slice pie's time went to that).
    const SliceFigure figure = Figure(position);
    std::shared_ptr<const markup::PathGeometry> data;
    try {
        data = std::make_shared<const markup::PathGeometry>(markup::ParsePathData(SlicePathData(figure)));
    } catch (const markup::ParseError&) {
        // Coordinates the parser refuses: let it say so, where in the fragment.
        return GetMarkupContext().Parse(details::SliceXaml(figure));
    }
    ElementPtr path = GetMarkupContext().Create("Path");
    path->Set("Name", "Slice" + std::to_string(position));
    if (!figure.outline.empty()) {
        path->Set("Stroke", SliceBrush(figure.outline_color));
        path->Set("StrokeThickness", static_cast<double>(figure.outline_px));
    }
    path->Set("Fill", SliceBrush(figure.fill_color));
    path->Set("Data", std::move(data));
    return path;
}

ElementPtr PieMarkup::CreateTitle() const {
    // The margins apply again between the box and its text.
    return CreateTitleBox(*chart_.title, {.foreground = true, .text_margin = true});
}

ElementPtr PieMarkup::CreateLegend() {
    markup::MarkupContext& context = GetMarkupContext();
    const CLegend& legend = *chart_.legend;

    auto box = context.Create("Border");
    box->Set("BorderBrush", legend.BorderColor()->MarkupColorBrush());
    box->Set("BorderThickness", Uniform(legend.BorderPx()));
    box->Set("Background", legend.Backcolor()->MarkupColorBrush());
    box->Set("Margin", CreateThickness(legend.MarginLeftPx(), legend.MarginTopPx(), legend.MarginRightPx(),
                                       legend.MarginBottomPx()));
    box->Set("Padding", CreateThickness(legend.PaddingLeftPx(), legend.PaddingTopPx(), legend.PaddingRightPx(),
                                        legend.PaddingBottomPx()));
    box->Set("CornerRadius", Uniform(legend.BorderRoundnessPx()));
    box->Set("VerticalAlignment", markup::VerticalAlignment_Center);

    auto stack = context.Create("StackPanel");
    stack->Set("Orientation", markup::Orientation_Vertical);

    // Columns: swatch, caption, percentage.
    auto grid = context.Create("Grid");
    for (int column = 0; column < 3; ++column) grid->ColumnDefinitions().Add(context.Create("ColumnDefinition"));

    const auto& entries = Display();
    const auto count = static_cast<int32_t>(entries.size());
    for (int32_t row = 0; row < count; ++row) {
        const CSlice& entry = *entries[static_cast<size_t>(row)];
        grid->RowDefinitions().Add(context.Create("RowDefinition"));

        auto swatch = context.Create("Border");
        swatch->Set("VerticalAlignment", markup::VerticalAlignment_Center);
        swatch->Set("Width", 10);
        swatch->Set("Height", 10);
        swatch->Set("Background", entry.FillColor()->MarkupColorBrush());
        swatch->Set("BorderBrush", chart_.slices->Borders()->Color()->MarkupColorBrush());
        swatch->Set("BorderThickness", Uniform(1));
        swatch->Set("Margin", CreateThickness(0, 0, 10, 0));
        swatch->Set("Grid.Column", 0);
        swatch->Set("Grid.Row", row);
        grid->Children().Add(swatch);

        auto caption = context.Create("TextBlock");
        ApplyFont(*caption, legend.Font());
        caption->Set("Text", entry.Caption());
        caption->Set("Margin", CreateThickness(0, 0, 10, 0));
        caption->Set("Grid.Column", 1);
        caption->Set("Grid.Row", row);
        grid->Children().Add(caption);

        // The share of a full circle, bold whatever the font, right-aligned in its column.
        auto percent = context.Create("TextBlock");
        ApplyFont(*percent, legend.Font());
        percent->Set("FontWeight", markup::FontWeight_Bold);
        percent->Set("Text", PercentText(entry.Percent()));
        percent->Set("TextAlignment", markup::TextAlignment_Right);
        percent->Set("Grid.Column", 2);
        percent->Set("Grid.Row", row);
        grid->Children().Add(percent);
    }

    stack->Children().Add(grid);
    box->Set("Child", stack);
    return box;
}

std::vector<ElementPtr> PieMarkup::CreateOuterRings() const {
    markup::MarkupContext& context = GetMarkupContext();
    const PieChartState& chart = chart_;
    const CTransparentColor& page_color = *chart.page->PageBackcolor();
    const CTransparentColor& chart_color = *chart.page->ChartBackcolor();
    const CTransparentColor& border_color = *chart.slices->Borders()->Color();

    // Three rings from the rim out to the slices' corners, in the colours behind the pie laid over
    // white, then the rim itself.
    const std::pair<OleColor, float> ring_colors[] = {{0xFFFFFF, 0.0f},
                                                      {page_color.BaseColor(), page_color.TransparencyPercent()},
                                                      {chart_color.BaseColor(), chart_color.TransparencyPercent()}};
    std::vector<ElementPtr> rings;
    for (const auto& [color, transparency] : ring_colors) {
        auto ring = context.Create("Ellipse");
        ring->Set("Width", CheckedMul(2, chart.diameter_px));
        ring->Set("Height", CheckedMul(2, chart.diameter_px));
        ring->Set("Stroke", CreateSolidColorBrush(color, transparency));
        ring->Set("StrokeThickness", RadiusPx());
        rings.push_back(std::move(ring));
    }
    auto rim = context.Create("Ellipse");
    rim->Set("Width", chart.diameter_px);
    rim->Set("Height", chart.diameter_px);
    rim->Set("Stroke", CreateSolidColorBrush(border_color.BaseColor(), border_color.TransparencyPercent()));
    rim->Set("StrokeThickness", chart.slices->Borders()->WidthPx());
    rings.push_back(std::move(rim));
    return rings;
}

std::vector<ElementPtr> PieMarkup::CreateDoughnutHole() const {
    markup::MarkupContext& context = GetMarkupContext();
    const PieChartState& chart = chart_;
    const CTransparentColor& page_color = *chart.page->PageBackcolor();
    const CTransparentColor& chart_color = *chart.page->ChartBackcolor();
    const CTransparentColor& border_color = *chart.slices->Borders()->Color();
    const int32_t border_px = chart.slices->Borders()->WidthPx();

    // Three discs in the colours behind the pie laid over white, inside the hole's outline.
    const std::pair<OleColor, float> disc_colors[] = {{0xFFFFFF, 0.0f},
                                                      {page_color.BaseColor(), page_color.TransparencyPercent()},
                                                      {chart_color.BaseColor(), chart_color.TransparencyPercent()}};
    std::vector<ElementPtr> hole;
    for (const auto& [color, transparency] : disc_colors) {
        auto disc = context.Create("Ellipse");
        disc->Set("Width", CheckedSub(RadiusPx(), border_px));
        disc->Set("Height", CheckedSub(RadiusPx(), border_px));
        disc->Set("Stroke", CreateSolidColorBrush(0, 0));
        disc->Set("StrokeThickness", 0);
        disc->Set("Fill", CreateSolidColorBrush(color, transparency));
        hole.push_back(std::move(disc));
    }
    auto outline = context.Create("Ellipse");
    outline->Set("Width", RadiusPx());
    outline->Set("Height", RadiusPx());
    outline->Set("Stroke", CreateSolidColorBrush(border_color.BaseColor(), border_color.TransparencyPercent()));
    outline->Set("StrokeThickness", border_px);
    outline->Set("Fill", CreateSolidColorBrush(chart_color.BaseColor(), 100));
    hole.push_back(std::move(outline));
    return hole;
}

const std::vector<std::shared_ptr<CSlice>>& PieMarkup::Display() {
    if (!display_) display_ = DisplaySlices(*chart_.slices);
    return *display_;
}

float PieMarkup::StartDegrees(int32_t position) {
    if (position < start_position_) {
        start_position_ = 1;
        start_degrees_ = 0;
    }
    const auto& entries = Display();
    for (; start_position_ < position; ++start_position_)
        start_degrees_ = ToSingle(static_cast<double>(start_degrees_) +
                                  entries[static_cast<size_t>(start_position_ - 1)]->Degrees());
    return start_degrees_;
}

}  // namespace plotwick::details
