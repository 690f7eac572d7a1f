#include <plotwick/markup/details/types.hpp>

#include <array>
#include <cstddef>
#include <functional>  // std::less

namespace plotwick::markup::details {
namespace {

constexpr EnumName kHorizontalAlignment[] = {{0, "Left"}, {1, "Center"}, {2, "Right"}, {3, "Stretch"}};
constexpr EnumName kVerticalAlignment[] = {{0, "Top"}, {1, "Center"}, {2, "Bottom"}, {3, "Stretch"}};
constexpr EnumName kOrientation[] = {{0, "Horizontal"}, {1, "Vertical"}};
constexpr EnumName kFontWeight[] = {{100, "Thin"},   {200, "ExtraLight"}, {300, "Light"},
                                    {400, "Normal"}, {500, "Medium"},     {600, "SemiBold"},
                                    {700, "Bold"},   {800, "ExtraBold"},  {900, "Black"}};
constexpr EnumName kFontStyle[] = {{0, "Normal"}, {1, "Italic"}, {2, "Oblique"}};
constexpr EnumName kTextDecorations[] = {
    {0, "None"}, {1, "Underline"}, {2, "Strikethrough"}, {3, "OverLine"}, {4, "Baseline"}};
constexpr EnumName kTextAlignment[] = {{0, "Left"}, {1, "Right"}, {2, "Center"}, {3, "Justify"}};
constexpr EnumName kTextWrapping[] = {{0, "WrapWithOverflow"}, {1, "NoWrap"}, {2, "Wrap"}};
constexpr EnumName kTextTrimming[] = {{0, "None"}, {1, "CharacterEllipsis"}, {2, "WordEllipsis"}};

using K = ValueKind;

// Every element.
constexpr PropertyInfo Name{"Name", K::Text};
constexpr PropertyInfo Width{"Width", K::Number};
constexpr PropertyInfo Height{"Height", K::Number};
constexpr PropertyInfo MinWidth{"MinWidth", K::Number};
constexpr PropertyInfo MinHeight{"MinHeight", K::Number};
constexpr PropertyInfo MaxWidth{"MaxWidth", K::Number};
constexpr PropertyInfo MaxHeight{"MaxHeight", K::Number};
constexpr PropertyInfo Margin{"Margin", K::Thickness};
constexpr PropertyInfo HAlign{"HorizontalAlignment", K::Enumeration, kHorizontalAlignment};
constexpr PropertyInfo VAlign{"VerticalAlignment", K::Enumeration, kVerticalAlignment};
constexpr PropertyInfo ClipToBounds{"ClipToBounds", K::Boolean};
constexpr PropertyInfo Opacity{"Opacity", K::Number};
// Attached settings of the parent panel.
constexpr PropertyInfo GridRow{"Grid.Row", K::Integer};
constexpr PropertyInfo GridColumn{"Grid.Column", K::Integer};
constexpr PropertyInfo GridRowSpan{"Grid.RowSpan", K::Integer};
constexpr PropertyInfo GridColumnSpan{"Grid.ColumnSpan", K::Integer};
constexpr PropertyInfo CanvasLeft{"Canvas.Left", K::Number};
constexpr PropertyInfo CanvasTop{"Canvas.Top", K::Number};
// Panels, borders and text.
constexpr PropertyInfo Background{"Background", K::Brush};
constexpr PropertyInfo BorderBrush{"BorderBrush", K::Brush};
constexpr PropertyInfo BorderThickness{"BorderThickness", K::Thickness};
constexpr PropertyInfo CornerRadius{"CornerRadius", K::Thickness};
constexpr PropertyInfo Padding{"Padding", K::Thickness};
constexpr PropertyInfo Child{"Child", K::Content};
constexpr PropertyInfo OrientationP{"Orientation", K::Enumeration, kOrientation};
constexpr PropertyInfo Rows{"Rows", K::Integer};
constexpr PropertyInfo Columns{"Columns", K::Integer};
constexpr PropertyInfo FirstColumn{"FirstColumn", K::Integer};
constexpr PropertyInfo Text{"Text", K::Text};
constexpr PropertyInfo Foreground{"Foreground", K::Brush};
constexpr PropertyInfo FontFamily{"FontFamily", K::Text};
constexpr PropertyInfo FontSize{"FontSize", K::Number};
constexpr PropertyInfo FontWeight{"FontWeight", K::Enumeration, kFontWeight};
constexpr PropertyInfo FontStyleP{"FontStyle", K::Enumeration, kFontStyle};
constexpr PropertyInfo TextDecorationsP{"TextDecorations", K::Enumeration, kTextDecorations};
constexpr PropertyInfo TextAlignmentP{"TextAlignment", K::Enumeration, kTextAlignment};
constexpr PropertyInfo TextWrappingP{"TextWrapping", K::Enumeration, kTextWrapping};
constexpr PropertyInfo TextTrimmingP{"TextTrimming", K::Enumeration, kTextTrimming};
// Shapes.
constexpr PropertyInfo Stroke{"Stroke", K::Brush};
constexpr PropertyInfo StrokeThickness{"StrokeThickness", K::Number};
constexpr PropertyInfo Fill{"Fill", K::Brush};
constexpr PropertyInfo X1{"X1", K::Number};
constexpr PropertyInfo Y1{"Y1", K::Number};
constexpr PropertyInfo X2{"X2", K::Number};
constexpr PropertyInfo Y2{"Y2", K::Number};
constexpr PropertyInfo RadiusX{"RadiusX", K::Number};
constexpr PropertyInfo RadiusY{"RadiusY", K::Number};
constexpr PropertyInfo Data{"Data", K::PathData};
constexpr PropertyInfo Points{"Points", K::Points};
// Definitions and brushes.
constexpr PropertyInfo DefWidth{"Width", K::GridLength};
constexpr PropertyInfo DefHeight{"Height", K::GridLength};
constexpr PropertyInfo Color{"Color", K::Color};

#define PLOTWICK_ELEMENT_PROPERTIES                                                                                 \
    &Name, &Width, &Height, &MinWidth, &MinHeight, &MaxWidth, &MaxHeight, &Margin, &HAlign, &VAlign, &ClipToBounds, \
        &Opacity, &GridRow, &GridColumn, &GridRowSpan, &GridColumnSpan, &CanvasLeft, &CanvasTop
#define PLOTWICK_SHAPE_PROPERTIES PLOTWICK_ELEMENT_PROPERTIES, &Stroke, &StrokeThickness, &Fill

constexpr const PropertyInfo* kBorder[] = {
    PLOTWICK_ELEMENT_PROPERTIES, &Background, &BorderBrush, &BorderThickness, &CornerRadius, &Padding, &Child};
constexpr const PropertyInfo* kStackPanel[] = {PLOTWICK_ELEMENT_PROPERTIES, &Background, &OrientationP};
constexpr const PropertyInfo* kPanel[] = {PLOTWICK_ELEMENT_PROPERTIES, &Background};
constexpr const PropertyInfo* kUniformGrid[] = {PLOTWICK_ELEMENT_PROPERTIES, &Background, &Rows, &Columns,
                                                &FirstColumn};
constexpr const PropertyInfo* kTextBlock[] = {PLOTWICK_ELEMENT_PROPERTIES,
                                              &Text,
                                              &Foreground,
                                              &Background,
                                              &FontFamily,
                                              &FontSize,
                                              &FontWeight,
                                              &FontStyleP,
                                              &TextDecorationsP,
                                              &TextAlignmentP,
                                              &TextWrappingP,
                                              &TextTrimmingP,
                                              &Padding};
constexpr const PropertyInfo* kLine[] = {PLOTWICK_SHAPE_PROPERTIES, &X1, &Y1, &X2, &Y2};
constexpr const PropertyInfo* kEllipse[] = {PLOTWICK_SHAPE_PROPERTIES};
constexpr const PropertyInfo* kRectangle[] = {PLOTWICK_SHAPE_PROPERTIES, &RadiusX, &RadiusY};
constexpr const PropertyInfo* kPath[] = {PLOTWICK_SHAPE_PROPERTIES, &Data};
constexpr const PropertyInfo* kPolyline[] = {PLOTWICK_SHAPE_PROPERTIES, &Points};
constexpr const PropertyInfo* kColumnDefinition[] = {&DefWidth, &MinWidth, &MaxWidth};
constexpr const PropertyInfo* kRowDefinition[] = {&DefHeight, &MinHeight, &MaxHeight};
constexpr const PropertyInfo* kSolidColorBrush[] = {&Color, &Opacity};

#undef PLOTWICK_SHAPE_PROPERTIES
#undef PLOTWICK_ELEMENT_PROPERTIES

constexpr TypeInfo kTypes[] = {
    {"Border", kBorder, false, false, true, &Child},
    {"StackPanel", kStackPanel, true},
    {"Grid", kPanel, true, true},
    {"Canvas", kPanel, true},
    {"UniformGrid", kUniformGrid, true},
    {"TextBlock", kTextBlock, false, false, true, &Text},
    {"Line", kLine},
    {"Ellipse", kEllipse},
    {"Rectangle", kRectangle},
    {"Path", kPath},
    {"Polyline", kPolyline},
    {"ColumnDefinition", kColumnDefinition, false, false, false},
    {"RowDefinition", kRowDefinition, false, false, false},
    {"SolidColorBrush", kSolidColorBrush, false, false, false},
};

}  // namespace

namespace {

constexpr std::size_t MostProperties() {
    std::size_t most = 0;
    for (const TypeInfo& type : kTypes) most = type.properties.size() > most ? type.properties.size() : most;
    return most;
}

bool SameName(std::string_view known, std::string_view name) {
    return known.size() == name.size() && known.front() == name.front() && known == name;
}

// An open-addressing index of every type's property names, built once: the lookup runs for every
// property put, and most types have a few dozen properties.
class PropertyIndex {
public:
    PropertyIndex() {
        for (std::size_t t = 0; t < std::size(kTypes); ++t)
            for (const PropertyInfo* property : kTypes[t].properties) {
                std::size_t slot = Slot(property->name);
                while (tables_[t][slot]) slot = (slot + 1) % kSlots;
                tables_[t][slot] = property;
            }
    }

    // The property of that name, or nullptr; types outside the table are searched one by one.
    const PropertyInfo* Find(const TypeInfo& type, std::string_view name) const {
        if (name.empty()) return nullptr;
        const std::less<const TypeInfo*> before;
        if (before(&type, std::begin(kTypes)) || !before(&type, std::end(kTypes))) {
            for (const PropertyInfo* property : type.properties)
                if (SameName(property->name, name)) return property;
            return nullptr;
        }
        const auto t = static_cast<std::size_t>(&type - std::begin(kTypes));
        for (std::size_t slot = Slot(name);; slot = (slot + 1) % kSlots) {
            const PropertyInfo* property = tables_[t][slot];
            if (!property || SameName(property->name, name)) return property;
        }
    }

private:
    // More than twice the largest number of properties of a type, so that probes stay short and
    // every probe sequence reaches an empty slot.
    static constexpr std::size_t kSlots = 64;
    static_assert(MostProperties() * 2 <= kSlots);

    static std::size_t Slot(std::string_view name) {
        const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
        return (name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1)) % kSlots;
    }

    std::array<std::array<const PropertyInfo*, kSlots>, std::size(kTypes)> tables_{};
};

}  // namespace

const TypeInfo* FindType(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const TypeInfo& type : kTypes)
        if (SameName(type.name, name)) return &type;
    return nullptr;
}

const PropertyInfo* FindProperty(const TypeInfo& type, std::string_view name) {
    static const PropertyIndex index;
    return index.Find(type, name);
}

std::string_view CollectionName(CollectionKind kind) {
    switch (kind) {
        case CollectionKind::Children:
            return "Children";
        case CollectionKind::ColumnDefinitions:
            return "ColumnDefinitions";
        case CollectionKind::RowDefinitions:
            return "RowDefinitions";
    }
    return {};
}

}  // namespace plotwick::markup::details
