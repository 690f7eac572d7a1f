#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/markup/element.hpp>
#include <plotwick/markup/xaml_writer.hpp>

// Finds the parts of a single-bar chart's tree, so that a test can look at the piece it is about.
namespace plotwick::bar_test {

using markup::Element;
using markup::ElementPtr;

struct BarTree {
    ElementPtr page, frame, stack, title_box, title_text, chart_grid;
    ElementPtr plot, bars, captions, value_axis;
    std::vector<ElementPtr> grid_lines;  // the plot's children before the bars
    ElementPtr data_border;              // the plot's last child

    explicit BarTree(ElementPtr root) : page(std::move(root)) {
        frame = page->GetElement("Child");
        stack = frame->GetElement("Child");
        title_box = stack->Children().Item(0);
        title_text = title_box->GetElement("Child");
        chart_grid = stack->Children().Item(1);
        plot = chart_grid->Children().Item(0);
        captions = chart_grid->Children().Item(1);
        value_axis = chart_grid->Children().Item(2);
        const auto& plot_children = plot->Children().Items();
        grid_lines.assign(plot_children.begin(), plot_children.end() - 2);
        bars = plot_children[plot_children.size() - 2];
        data_border = plot_children.back();
    }
};

// The colour of a brush property as #AARRGGBB, "none" for a property put to no brush.
inline std::string BrushText(const Element& element, std::string_view property) {
    const ElementPtr brush = element.GetElement(property);
    return brush ? markup::ColorText(brush->GetInteger("Color")) : "none";
}

// The texts of the value axis captions, top first (the odd children of the axis grid).
inline std::vector<std::string> AxisCaptions(Element& axis) {
    std::vector<std::string> texts;
    const auto& children = axis.Children().Items();
    for (std::size_t i = 1; i < children.size(); i += 2) texts.push_back(children[i]->GetText("Text"));
    return texts;
}

}  // namespace plotwick::bar_test
