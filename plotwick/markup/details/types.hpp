#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The kit's types and properties, each with a typed id declared here once: readers of trees (the
// renderer) switch on the ids, so that a property they do not handle is a compile error, and
// compare no names.
namespace plotwick::markup::details {

// What a property accepts; it also decides how the value is parsed from and written to XAML.
enum class ValueKind : uint8_t {
    Integer,  // int32_t
    Number,   // double; integers are accepted and widened
    Boolean,
    Text,  // std::string
    Thickness,
    Brush,       // a SolidColorBrush element, or null for no brush
    Color,       // int32_t: alpha in the top byte, then blue, green, red in the low byte
    Content,     // a child element
    GridLength,  // integers and doubles are accepted as pixels
    PathData,
    Points,
    Enumeration,  // int32_t with a table of names
};

enum class TypeId : uint8_t {
    Border,
    StackPanel,
    Grid,
    Canvas,
    UniformGrid,
    TextBlock,
    Line,
    Ellipse,
    Rectangle,
    Path,
    Polyline,
    ColumnDefinition,
    RowDefinition,
    SolidColorBrush,
};
inline constexpr std::size_t kTypeCount = static_cast<std::size_t>(TypeId::SolidColorBrush) + 1;

// Every property of the kit. Types share an entry where the property means the same on each
// (Width of every element); a definition's Width and Height take grid lengths and are their own.
enum class PropertyId : uint8_t {
    // Every element.
    Name,
    Width,
    Height,
    MinWidth,
    MinHeight,
    MaxWidth,
    MaxHeight,
    Margin,
    HorizontalAlignment,
    VerticalAlignment,
    ClipToBounds,
    Opacity,
    // Attached settings of the parent panel.
    GridRow,
    GridColumn,
    GridRowSpan,
    GridColumnSpan,
    CanvasLeft,
    CanvasTop,
    // Panels, borders and text.
    Background,
    BorderBrush,
    BorderThickness,
    CornerRadius,
    Padding,
    Child,
    Orientation,
    Rows,
    Columns,
    FirstColumn,
    Text,
    Foreground,
    FontFamily,
    FontSize,
    FontWeight,
    FontStyle,
    TextDecorations,
    TextAlignment,
    TextWrapping,
    TextTrimming,
    // Shapes.
    Stroke,
    StrokeThickness,
    Fill,
    X1,
    Y1,
    X2,
    Y2,
    RadiusX,
    RadiusY,
    Data,
    Points,
    // Definitions and brushes.
    DefinitionWidth,
    DefinitionHeight,
    Color,
};
inline constexpr std::size_t kPropertyCount = static_cast<std::size_t>(PropertyId::Color) + 1;

struct EnumName {
    int32_t value;
    std::string_view name;
};

struct PropertyInfo {
    PropertyId id;
    std::string_view name;
    ValueKind kind;
    std::span<const EnumName> names = {};  // for enumerations
};

enum class CollectionKind : uint8_t { Children, ColumnDefinitions, RowDefinitions };

struct TypeInfo {
    TypeId id;
    std::string_view name;
    std::span<const PropertyInfo* const> properties;
    bool has_children = false;
    bool has_definitions = false;           // ColumnDefinitions and RowDefinitions
    bool is_ui_element = true;              // takes the attached Grid and Canvas settings
    const PropertyInfo* content = nullptr;  // the property that child XAML content sets
};

// The type of that name, or nullptr.
const TypeInfo* FindType(std::string_view name);
// The type of that id.
const TypeInfo& TypeOf(TypeId id);

// The property of that name on the type (attached settings included), or nullptr.
const PropertyInfo* FindProperty(const TypeInfo& type, std::string_view name);
// The property of that id, whichever types have it.
const PropertyInfo& PropertyOf(PropertyId id);

std::string_view CollectionName(CollectionKind kind);

}  // namespace plotwick::markup::details
