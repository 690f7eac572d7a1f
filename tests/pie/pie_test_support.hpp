#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <plotwick/markup/element.hpp>
#include <plotwick/pie/chart_pie.hpp>

namespace plotwick::test {

// A pie with one slice per arc, in degrees.
inline std::shared_ptr<CChartPie> PieOf(const std::vector<float>& degrees) {
    auto pie = CChartPie::Create();
    for (const float arc : degrees) pie->Slices()->Add()->Degrees(arc);
    return pie;
}

// The parts of a built pie tree.
struct PieTree {
    markup::ElementPtr page, frame, stack, title, grid, legend, canvas;
};

inline PieTree Parts(const markup::ElementPtr& page) {
    PieTree tree;
    tree.page = page;
    tree.frame = page->GetElement("Child");
    tree.stack = tree.frame->GetElement("Child");
    tree.title = tree.stack->Children().Item(0);
    tree.grid = tree.stack->Children().Item(1);
    tree.legend = tree.grid->Children().Item(0);
    tree.canvas = tree.grid->Children().Item(1);
    return tree;
}

// The legend's grid of swatches, captions and percentages.
inline markup::ElementPtr LegendGrid(const PieTree& tree) {
    return tree.legend->GetElement("Child")->Children().Item(0);
}

inline std::vector<markup::ElementPtr> ChildrenOfType(markup::Element& parent, std::string_view type) {
    std::vector<markup::ElementPtr> found;
    for (const auto& child : parent.Children())
        if (child->TypeName() == type) found.push_back(child);
    return found;
}

}  // namespace plotwick::test
