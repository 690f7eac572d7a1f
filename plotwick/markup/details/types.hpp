#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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

struct EnumName {
    int32_t value;
    std::string_view name;
};

struct PropertyInfo {
    std::string_view name;
    ValueKind kind;
    std::span<const EnumName> names = {};  // for enumerations
};

enum class CollectionKind : uint8_t { Children, ColumnDefinitions, RowDefinitions };

struct TypeInfo {
    std::string_view name;
    std::span<const PropertyInfo* const> properties;
    bool has_children = false;
    bool has_definitions = false;           // ColumnDefinitions and RowDefinitions
    bool is_ui_element = true;              // takes the attached Grid and Canvas settings
    const PropertyInfo* content = nullptr;  // the property that child XAML content sets
};

// The type of that name, or nullptr.
const TypeInfo* FindType(std::string_view name);

// The property of that name on the type (attached settings included), or nullptr.
const PropertyInfo* FindProperty(const TypeInfo& type, std::string_view name);

std::string_view CollectionName(CollectionKind kind);

}  // namespace plotwick::markup::details
