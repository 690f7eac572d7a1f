// Every property the kit lets an element have is read by the layout: the boxes name each kit
// property by its id, and one the renderer does not read fails the layout, so that a property
// added to the kit cannot go unpainted without a test saying so.
#include <string>

#include <gtest/gtest.h>

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/element.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using markup::details::PropertyInfo;
using markup::details::TypeId;
using markup::details::TypeInfo;
using markup::details::ValueKind;

markup::ElementPtr Create(std::string_view type) {
    return markup::GetMarkupContext().Create(type);
}

// A value the property takes that lays out without a fault of its own.
markup::Value Sample(const PropertyInfo& property) {
    switch (property.kind) {
        case ValueKind::Integer: return int32_t{1};
        case ValueKind::Number: return 1.0;
        case ValueKind::Boolean: return true;
        case ValueKind::Text: return std::string("a");
        case ValueKind::Thickness: return markup::Thickness{1, 1, 1, 1};
        case ValueKind::Brush: {
            auto brush = Create("SolidColorBrush");
            brush->Set("Color", static_cast<int32_t>(0xFF336699u));
            return brush;
        }
        case ValueKind::Color: return static_cast<int32_t>(0xFF336699u);
        case ValueKind::Content: return Create("Rectangle");
        case ValueKind::GridLength: return markup::GridLength::Pixels(10);
        case ValueKind::PathData: return std::string("M0,0 L10,10");
        case ValueKind::Points: return std::string("0,0 10,10");
        case ValueKind::Enumeration: return property.names.front().value;
    }
    return {};
}

std::string Named(const TypeInfo& type, const PropertyInfo& property) {
    return std::string(type.name) + "." + std::string(property.name);
}

TEST(LayoutProperties, EveryPropertyOfEveryKitTypeHasAReader) {
    for (std::size_t t = 0; t < markup::details::kTypeCount; ++t) {
        const TypeInfo& type = markup::details::TypeOf(static_cast<TypeId>(t));
        for (const PropertyInfo* property : type.properties) {
            SCOPED_TRACE(Named(type, *property));
            // Each type where a tree holds it: visual elements in a Canvas, definitions in a
            // Grid, a brush as a Border's background.
            const auto canvas = Create("Canvas");
            auto element = Create(type.name);
            element->Set(*property, Sample(*property));
            if (type.is_ui_element) {
                canvas->Children().Add(element);
            } else {
                auto holder = Create(type.id == TypeId::SolidColorBrush ? "Border" : "Grid");
                if (type.id == TypeId::SolidColorBrush) holder->Set("Background", element);
                if (type.id == TypeId::ColumnDefinition) holder->ColumnDefinitions().Add(element);
                if (type.id == TypeId::RowDefinition) holder->RowDefinitions().Add(element);
                canvas->Children().Add(holder);
            }
            try {
                LayoutTree(*canvas, 100, 100);
            } catch (const RenderError& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }
}

}  // namespace
}  // namespace plotwick::render::test
