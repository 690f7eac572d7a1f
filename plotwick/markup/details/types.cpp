/*
 * Describes the markup's types and their properties in constant tables and looks entries up by id
 * or by name. A type lists pointers into kProperties, and an enumeration property refers to its
 * table of names, so one description can serve several types. Lookups by id index the tables
 * directly, which is why compile-time checks tie the table order to the enum order. Property names
 * go through a hash index built on first use, while type names are scanned in turn. Results point
 * into the tables, which last as long as the program, so an entry's address can stand for its
 * identity.
 */
#include <plotwick/markup/details/types.hpp>

#include <array>
#include <cstddef>

#include <plotwick/markup/enum_values.hpp>

namespace plotwick::markup::details {
namespace {

constexpr EnumName kHorizontalAlignment[] = {{HorizontalAlignment_Left, "Left"},
                                             {HorizontalAlignment_Center, "Center"},
                                             {HorizontalAlignment_Right, "Right"},
                                             {HorizontalAlignment_Stretch, "Stretch"}};
constexpr EnumName kVerticalAlignment[] = {{VerticalAlignment_Top, "Top"},
                                           {VerticalAlignment_Center, "Center"},
                                           {VerticalAlignment_Bottom, "Bottom"},
                                           {VerticalAlignment_Stretch, "Stretch"}};
constexpr EnumName kOrientation[] = {{Orientation_Horizontal, "Horizontal"}, {Orientation_Vertical, "Vertical"}};
constexpr EnumName kFontWeight[] = {{FontWeight_Thin, "Thin"},     {FontWeight_ExtraLight, "ExtraLight"},
                                    {FontWeight_Light, "Light"},   {FontWeight_Normal, "Normal"},
                                    {FontWeight_Medium, "Medium"}, {FontWeight_SemiBold, "SemiBold"},
                                    {FontWeight_Bold, "Bold"},     {FontWeight_ExtraBold, "ExtraBold"},
                                    {FontWeight_Black, "Black"}};
constexpr EnumName kFontStyle[] = {
    {FontStyle_Normal, "Normal"}, {FontStyle_Italic, "Italic"}, {FontStyle_Oblique, "Oblique"}};
// Each entry stands for one whole value. Coerce compares for equality and takes no flags apart, so
// a combination of two decorations passes only if the table lists that combined value.
constexpr EnumName kTextDecorations[] = {{TextDecorations_None, "None"},
                                         {TextDecorations_Underline, "Underline"},
                                         {TextDecorations_Strikethrough, "Strikethrough"},
                                         {TextDecorations_OverLine, "OverLine"},
                                         {TextDecorations_Baseline, "Baseline"}};
// Entries carry their value, so Coerce finds them by search and not by position, unlike those of
// kProperties and kTypes.
constexpr EnumName kTextAlignment[] = {{TextAlignment_Left, "Left"},
                                       {TextAlignment_Right, "Right"},
                                       {TextAlignment_Center, "Center"},
                                       {TextAlignment_Justify, "Justify"}};
constexpr EnumName kTextWrapping[] = {{TextWrapping_WrapWithOverflow, "WrapWithOverflow"},
                                      {TextWrapping_NoWrap, "NoWrap"},
                                      {TextWrapping_Wrap, "Wrap"}};
constexpr EnumName kTextTrimming[] = {{TextTrimming_None, "None"},
                                      {TextTrimming_CharacterEllipsis, "CharacterEllipsis"},
                                      {TextTrimming_WordEllipsis, "WordEllipsis"}};

using K = ValueKind;
using P = PropertyId;

// Every property, in the order of its id (checked below), so that an id finds its entry directly.
constexpr PropertyInfo kProperties[] = {
    // Every element.
    {.id = P::Name, .name = "Name", .kind = K::Text},
    {.id = P::Width, .name = "Width", .kind = K::Number},
    {.id = P::Height, .name = "Height", .kind = K::Number},
    {.id = P::MinWidth, .name = "MinWidth", .kind = K::Number},
    {.id = P::MinHeight, .name = "MinHeight", .kind = K::Number},
    {.id = P::MaxWidth, .name = "MaxWidth", .kind = K::Number},
    {.id = P::MaxHeight, .name = "MaxHeight", .kind = K::Number},
    {.id = P::Margin, .name = "Margin", .kind = K::Thickness},
    {.id = P::HorizontalAlignment, .name = "HorizontalAlignment", .kind = K::Enumeration, .names = kHorizontalAlignment},
    {.id = P::VerticalAlignment, .name = "VerticalAlignment", .kind = K::Enumeration, .names = kVerticalAlignment},
    {.id = P::ClipToBounds, .name = "ClipToBounds", .kind = K::Boolean},
    {.id = P::Opacity, .name = "Opacity", .kind = K::Number},
    // Attached settings of the parent panel.
    {.id = P::GridRow, .name = "Grid.Row", .kind = K::Integer},
    {.id = P::GridColumn, .name = "Grid.Column", .kind = K::Integer},
    {.id = P::GridRowSpan, .name = "Grid.RowSpan", .kind = K::Integer},
    {.id = P::GridColumnSpan, .name = "Grid.ColumnSpan", .kind = K::Integer},
    {.id = P::CanvasLeft, .name = "Canvas.Left", .kind = K::Number},
    {.id = P::CanvasTop, .name = "Canvas.Top", .kind = K::Number},
    // Panels, borders and text.
    {.id = P::Background, .name = "Background", .kind = K::Brush},
    {.id = P::BorderBrush, .name = "BorderBrush", .kind = K::Brush},
    {.id = P::BorderThickness, .name = "BorderThickness", .kind = K::Thickness},
    {.id = P::CornerRadius, .name = "CornerRadius", .kind = K::Thickness},
    {.id = P::Padding, .name = "Padding", .kind = K::Thickness},
    {.id = P::Child, .name = "Child", .kind = K::Content},
    {.id = P::Orientation, .name = "Orientation", .kind = K::Enumeration, .names = kOrientation},
    {.id = P::Rows, .name = "Rows", .kind = K::Integer},
    {.id = P::Columns, .name = "Columns", .kind = K::Integer},
    {.id = P::FirstColumn, .name = "FirstColumn", .kind = K::Integer},
    {.id = P::Text, .name = "Text", .kind = K::Text},
    {.id = P::Foreground, .name = "Foreground", .kind = K::Brush},
    {.id = P::FontFamily, .name = "FontFamily", .kind = K::Text},
    {.id = P::FontSize, .name = "FontSize", .kind = K::Number},
    {.id = P::FontWeight, .name = "FontWeight", .kind = K::Enumeration, .names = kFontWeight},
    {.id = P::FontStyle, .name = "FontStyle", .kind = K::Enumeration, .names = kFontStyle},
    {.id = P::TextDecorations, .name = "TextDecorations", .kind = K::Enumeration, .names = kTextDecorations},
    {.id = P::TextAlignment, .name = "TextAlignment", .kind = K::Enumeration, .names = kTextAlignment},
    {.id = P::TextWrapping, .name = "TextWrapping", .kind = K::Enumeration, .names = kTextWrapping},
    {.id = P::TextTrimming, .name = "TextTrimming", .kind = K::Enumeration, .names = kTextTrimming},
    // Shapes.
    {.id = P::Stroke, .name = "Stroke", .kind = K::Brush},
    {.id = P::StrokeThickness, .name = "StrokeThickness", .kind = K::Number},
    {.id = P::Fill, .name = "Fill", .kind = K::Brush},
    {.id = P::X1, .name = "X1", .kind = K::Number},
    {.id = P::Y1, .name = "Y1", .kind = K::Number},
    {.id = P::X2, .name = "X2", .kind = K::Number},
    {.id = P::Y2, .name = "Y2", .kind = K::Number},
    {.id = P::RadiusX, .name = "RadiusX", .kind = K::Number},
    {.id = P::RadiusY, .name = "RadiusY", .kind = K::Number},
    {.id = P::Data, .name = "Data", .kind = K::PathData},
    {.id = P::Points, .name = "Points", .kind = K::Points},
    // Definitions and brushes.
    {.id = P::DefinitionWidth, .name = "Width", .kind = K::GridLength},
    {.id = P::DefinitionHeight, .name = "Height", .kind = K::GridLength},
    {.id = P::Color, .name = "Color", .kind = K::Color},
};

// Runs at compile time. PropertyOf and Of use an id as an index without looking at the entry, so
// one entry out of place would hand out the wrong kind and name for every id it shifts.
constexpr bool InIdOrder() {
    // kPropertyCount is computed from Color, so Color has to stay the last id. A new property goes
    // before it in the enum and at the same position in the table.
    if (std::size(kProperties) != kPropertyCount) return false;
    for (std::size_t i = 0; i < std::size(kProperties); ++i)
        if (static_cast<std::size_t>(kProperties[i].id) != i) return false;
    return true;
}
static_assert(InIdOrder(), "kProperties must hold every property once, in the order of PropertyId");

// Yields the address of the table entry itself, never a copy, because Element::Set recognises a
// property by that address. In the constant tables below, an index outside kProperties does not
// compile.
constexpr const PropertyInfo* Of(PropertyId id) {
    return &kProperties[static_cast<std::size_t>(id)];
}

// A macro because an array's elements cannot be spliced into another array's initialiser. It puts
// 18 entries at the front of each list that uses it, the attached Grid and Canvas settings
// included, so those can be set on an element whatever its parent is.
#define PLOTWICK_ELEMENT_PROPERTIES                                                                               \
    Of(P::Name), Of(P::Width), Of(P::Height), Of(P::MinWidth), Of(P::MinHeight), Of(P::MaxWidth), Of(P::MaxHeight), \
        Of(P::Margin), Of(P::HorizontalAlignment), Of(P::VerticalAlignment), Of(P::ClipToBounds), Of(P::Opacity),   \
        Of(P::GridRow), Of(P::GridColumn), Of(P::GridRowSpan), Of(P::GridColumnSpan), Of(P::CanvasLeft),            \
        Of(P::CanvasTop)
// Adds three entries to the element list, so a shape starts with 21.
#define PLOTWICK_SHAPE_PROPERTIES PLOTWICK_ELEMENT_PROPERTIES, Of(P::Stroke), Of(P::StrokeThickness), Of(P::Fill)

constexpr const PropertyInfo* kBorder[] = {PLOTWICK_ELEMENT_PROPERTIES, Of(P::Background),      Of(P::BorderBrush),
                                           Of(P::BorderThickness),      Of(P::CornerRadius),    Of(P::Padding),
                                           Of(P::Child)};
constexpr const PropertyInfo* kStackPanel[] = {PLOTWICK_ELEMENT_PROPERTIES, Of(P::Background), Of(P::Orientation)};
// Serves both Grid and Canvas in kTypes. A property added here appears on both.
constexpr const PropertyInfo* kPanel[] = {PLOTWICK_ELEMENT_PROPERTIES, Of(P::Background)};
constexpr const PropertyInfo* kUniformGrid[] = {PLOTWICK_ELEMENT_PROPERTIES, Of(P::Background), Of(P::Rows),
                                                Of(P::Columns), Of(P::FirstColumn)};
// The longest list, with 18 shared entries and 12 of its own. Its 30 entries set the result of
// MostProperties and so the smallest table size that PropertyIndex accepts.
constexpr const PropertyInfo* kTextBlock[] = {PLOTWICK_ELEMENT_PROPERTIES,
                                              Of(P::Text),
                                              Of(P::Foreground),
                                              Of(P::Background),
                                              Of(P::FontFamily),
                                              Of(P::FontSize),
                                              Of(P::FontWeight),
                                              Of(P::FontStyle),
                                              Of(P::TextDecorations),
                                              Of(P::TextAlignment),
                                              Of(P::TextWrapping),
                                              Of(P::TextTrimming),
                                              Of(P::Padding)};
constexpr const PropertyInfo* kLine[] = {PLOTWICK_SHAPE_PROPERTIES, Of(P::X1), Of(P::Y1), Of(P::X2), Of(P::Y2)};
constexpr const PropertyInfo* kEllipse[] = {PLOTWICK_SHAPE_PROPERTIES};
constexpr const PropertyInfo* kRectangle[] = {PLOTWICK_SHAPE_PROPERTIES, Of(P::RadiusX), Of(P::RadiusY)};
constexpr const PropertyInfo* kPath[] = {PLOTWICK_SHAPE_PROPERTIES, Of(P::Data)};
constexpr const PropertyInfo* kPolyline[] = {PLOTWICK_SHAPE_PROPERTIES, Of(P::Points)};
// The width is the definition's own entry, which takes a grid length, yet its name is plain
// "Width". The limits are the entries that elements use and take numbers. A list must not hold two
// entries of one name, or the lookup by name would find just one of them.
constexpr const PropertyInfo* kColumnDefinition[] = {Of(P::DefinitionWidth), Of(P::MinWidth), Of(P::MaxWidth)};
constexpr const PropertyInfo* kRowDefinition[] = {Of(P::DefinitionHeight), Of(P::MinHeight), Of(P::MaxHeight)};
// Opacity is the same entry as on elements, while the other element properties, Name among them,
// are not available on a brush.
constexpr const PropertyInfo* kSolidColorBrush[] = {Of(P::Color), Of(P::Opacity)};

#undef PLOTWICK_SHAPE_PROPERTIES
#undef PLOTWICK_ELEMENT_PROPERTIES

using T = TypeId;

// Every type, in the order of its id (checked below).
constexpr TypeInfo kTypes[] = {
    {.id = T::Border, .name = "Border", .properties = kBorder, .content = Of(P::Child)},
    {.id = T::StackPanel, .name = "StackPanel", .properties = kStackPanel, .has_children = true},
    {.id = T::Grid, .name = "Grid", .properties = kPanel, .has_children = true, .has_definitions = true},
    {.id = T::Canvas, .name = "Canvas", .properties = kPanel, .has_children = true},
    {.id = T::UniformGrid, .name = "UniformGrid", .properties = kUniformGrid, .has_children = true},
    {.id = T::TextBlock, .name = "TextBlock", .properties = kTextBlock, .content = Of(P::Text)},
    {.id = T::Line, .name = "Line", .properties = kLine},
    {.id = T::Ellipse, .name = "Ellipse", .properties = kEllipse},
    {.id = T::Rectangle, .name = "Rectangle", .properties = kRectangle},
    {.id = T::Path, .name = "Path", .properties = kPath},
    {.id = T::Polyline, .name = "Polyline", .properties = kPolyline},
    {.id = T::ColumnDefinition, .name = "ColumnDefinition", .properties = kColumnDefinition, .is_ui_element = false},
    {.id = T::RowDefinition, .name = "RowDefinition", .properties = kRowDefinition, .is_ui_element = false},
    {.id = T::SolidColorBrush, .name = "SolidColorBrush", .properties = kSolidColorBrush, .is_ui_element = false},
};

// The same check for the types. TypeOf indexes kTypes by id, and PropertyIndex fills its tables by
// position in kTypes but reads them by id, so the two have to agree. SolidColorBrush has to stay
// the last id, since kTypeCount is computed from it.
constexpr bool TypesInIdOrder() {
    if (std::size(kTypes) != kTypeCount) return false;
    for (std::size_t i = 0; i < std::size(kTypes); ++i)
        if (static_cast<std::size_t>(kTypes[i].id) != i) return false;
    return true;
}
static_assert(TypesInIdOrder(), "kTypes must hold every type once, in the order of TypeId");

}  // namespace

namespace {

// Gives PropertyIndex the length of the longest property list at compile time, so that its table
// size is checked again whenever a list grows.
constexpr std::size_t MostProperties() {
    std::size_t most = 0;
    for (const TypeInfo& type : kTypes) most = type.properties.size() > most ? type.properties.size() : most;
    return most;
}

// Compares the size and the first character before the whole text, so that most mismatches end
// early. The known name comes from a table and is not empty, and equal sizes then mean that
// front() is valid on both.
bool SameName(std::string_view known, std::string_view name) {
    return known.size() == name.size() && known.front() == name.front() && known == name;
}

// An open-addressing index of every type's property names, built once: the lookup runs for every
// property put, and most types have a few dozen properties.
class PropertyIndex {
public:
    // Enters each type's properties into that type's own table. A taken slot sends the entry on to
    // the next free one, wrapping from 63 to 0. The search for a free slot ends because the check
    // on kSlots leaves at least half of each table empty.
    PropertyIndex() {
        for (std::size_t t = 0; t < std::size(kTypes); ++t)
            for (const PropertyInfo* property : kTypes[t].properties) {
                // MinWidth and MaxWidth agree in length and in the three characters that Slot
                // reads, so both start at slot 50. In the table of ColumnDefinition the first
                // takes 50 and the second moves on to 51.
                std::size_t slot = Slot(property->name);
                while (tables_[t][slot]) slot = (slot + 1) % kSlots;
                tables_[t][slot] = property;
            }
    }

    // The property of that name, or nullptr.
    const PropertyInfo* Find(const TypeInfo& type, std::string_view name) const {
        // Slot reads the first and last characters, which an empty name does not have.
        if (name.empty()) return nullptr;
        const auto t = static_cast<std::size_t>(type.id);
        // Follows the same steps as the constructor. An empty slot proves the name absent, since
        // the constructor would have used that slot before going further. This holds because
        // entries are never removed.
        for (std::size_t slot = Slot(name);; slot = (slot + 1) % kSlots) {
            const PropertyInfo* property = tables_[t][slot];
            // One return serves both outcomes: the property is either the match or the nullptr of
            // the empty slot.
            if (!property || SameName(property->name, name)) return property;
        }
    }

private:
    // More than twice the largest number of properties of a type, so that probes stay short and
    // every probe sequence reaches an empty slot.
    static constexpr std::size_t kSlots = 64;
    // With 30 properties in the longest list, 60 fits in 64. The lists may grow to 32 entries
    // before kSlots has to be raised.
    static_assert(MostProperties() * 2 <= kSlots);

    // Mixes the length with the first, middle and last characters, so the cost does not grow with
    // the name. For "X1" that is 2 * 131 + 88 * 31 + 49 * 7 + 49 = 3382, and 3382 % 64 gives slot
    // 54. The name must not be empty.
    static std::size_t Slot(std::string_view name) {
        // Goes through unsigned char so that a byte above 127 counts the same whether or not char
        // is signed.
        const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(name[i])); };
        return (name.size() * 131 + at(0) * 31 + at(name.size() / 2) * 7 + at(name.size() - 1)) % kSlots;
    }

    // One table for each type, since the same name can mean different entries: "Width" is a number
    // on a Border and a grid length on a ColumnDefinition. The braces set every slot to nullptr,
    // which the probing reads as free.
    std::array<std::array<const PropertyInfo*, kSlots>, std::size(kTypes)> tables_{};
};

}  // namespace

// A plain scan in id order, enough for a table of 14 types. The match is exact, case included.
const TypeInfo* FindType(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const TypeInfo& type : kTypes)
        if (SameName(type.name, name)) return &type;
    return nullptr;
}

// The id is not checked against the table size, so it has to be one of the enumerators.
const TypeInfo& TypeOf(TypeId id) {
    return kTypes[static_cast<std::size_t>(id)];
}

const PropertyInfo* FindProperty(const TypeInfo& type, std::string_view name) {
    // Built by the first call and shared by later ones. The language makes the construction of a
    // local static run once even when threads arrive together, and afterwards the index is only
    // read.
    static const PropertyIndex index;
    return index.Find(type, name);
}

// Returns the same object that FindProperty would point to, so either result can be passed to
// Element::Set and compared by address.
const PropertyInfo& PropertyOf(PropertyId id) {
    return kProperties[static_cast<std::size_t>(id)];
}

// Element::Collection compares against these same spellings and FindName looks for "Children", so
// a name changed here has to change there too.
std::string_view CollectionName(CollectionKind kind) {
    switch (kind) {
        case CollectionKind::Children:
            return "Children";
        case CollectionKind::ColumnDefinitions:
            return "ColumnDefinitions";
        case CollectionKind::RowDefinitions:
            return "RowDefinitions";
    }
    // Reached only with a value that is no enumerator, and gives an empty name.
    return {};
}

}  // namespace plotwick::markup::details
