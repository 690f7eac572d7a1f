/*
 * Takes the finished element tree of a line chart apart for the tests and logs the chart's axis
 * caption events. Parts walks down from the root, and the collection helpers reduce a part it
 * returns to plain strings. CaptionRecorder works from the other end: it must exist before the
 * tree is built, and its list is read afterwards.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/core/enumerations.hpp>
#include <plotwick/core/event.hpp>
#include <plotwick/markup/element.hpp>

namespace plotwick::line_testing {

using markup::ElementPtr;

// The named parts of a line chart tree.
struct LineParts {
    ElementPtr outer, frame, column, title_box, title_text, layout;
    ElementPtr legend, plot_area, x_axis, y_axis, borders;
};

// The walk relies on child order alone and nothing checks that a cell is what its field says, so a
// chart that adds its cells in another order needs other indexes here.
inline LineParts Parts(const ElementPtr& root) {
    LineParts parts;
    parts.outer = root;
    parts.frame = root->GetElement("Child");
    parts.column = parts.frame->GetElement("Child");
    parts.title_box = parts.column->Children().Item(0);
    parts.title_text = parts.title_box->GetElement("Child");
    parts.layout = parts.column->Children().Item(1);
    auto& cells = parts.layout->Children();
    parts.legend = cells.Item(0);
    parts.plot_area = cells.Item(1);
    parts.x_axis = cells.Item(2);
    parts.y_axis = cells.Item(3);
    parts.borders = cells.Item(4);
    return parts;
}

// The type names of a collection, in order.
inline std::vector<std::string> TypeNames(markup::ElementCollection& collection) {
    std::vector<std::string> names;
    for (const ElementPtr& item : collection) names.emplace_back(item->TypeName());
    return names;
}

// The Text of every caption (TextBlock) of an axis grid, in child order.
inline std::vector<std::string> Captions(const ElementPtr& axis_grid) {
    std::vector<std::string> texts;
    for (const ElementPtr& child : axis_grid->Children())
        if (child->TypeName() == "TextBlock") texts.push_back(child->GetText("Text"));
    return texts;
}

struct StepEvent {
    me_Axis axis;
    int32_t step;
    std::string caption;
    friend bool operator==(const StepEvent&, const StepEvent&) = default;
    // GoogleTest finds this by argument-dependent lookup and prints a failed comparison as, for
    // example, X3:'30'.
    friend void PrintTo(const StepEvent& e, std::ostream* os) {
        *os << (e.axis == axis_X ? "X" : "Y") << e.step << ":'" << e.caption << "'";
    }
};

// Records every caption event of a chart or generator while it lives.
class CaptionRecorder {
public:
    template <class Source>
    explicit CaptionRecorder(Source& source)
        : subscription_(
              source.BeforeAxisStepCaption().Subscribe([this](me_Axis axis, int32_t step, std::string& caption) {
                  // Copies the caption as it stands when this handler runs.
                  events.push_back({axis, step, caption});
              })) {}

    std::vector<StepEvent> events;

private:
    // Declared after events, so it is destroyed first, while the list its handler writes to still
    // exists.
    Subscription subscription_;
};

}  // namespace plotwick::line_testing
