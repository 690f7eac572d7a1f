#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <plotwick/markup/element.hpp>
#include <plotwick/pie/details/pie_chart_state.hpp>
#include <plotwick/pie/details/slice_path.hpp>
#include <plotwick/pie/slice.hpp>

namespace plotwick::details {

// One build of a pie chart's tree from the chart's current settings. It works out the slices to
// draw once and carries the start angle of the slice paths from one slice to the next, so that a
// pie of n slices builds in time linear in n, with the same tree as summing every start afresh.
class PieMarkup {
public:
    explicit PieMarkup(const PieChartState& chart) : chart_(chart) {}

    // The page Border of a new tree, the hover handler names already on "Slice1". Error 91 when
    // there is no slice to take them.
    markup::ElementPtr ChartMarkup();

    // DiameterPx integer-divided by 2: the pie's centre is (RadiusPx, RadiusPx).
    int32_t RadiusPx() const;
    // The Path fragment of the slice at that 1-based display position; error 9 outside the list.
    std::string SliceXaml(int32_t p_DisplayPosition);
    markup::ElementPtr CreateSlice(int32_t p_DisplayPosition);
    markup::ElementPtr CreateTitle() const;
    markup::ElementPtr CreateLegend();
    // Three rings hiding what the slices draw beyond the rim, then the rim.
    std::vector<markup::ElementPtr> CreateOuterRings() const;
    // Three discs in the colours behind the pie, then the hole's outline.
    std::vector<markup::ElementPtr> CreateDoughnutHole() const;

private:
    // What the fragment of the slice at that display position says; error 9 outside the list.
    SliceFigure Figure(int32_t p_DisplayPosition);
    // The display list, made the first time this build asks for it.
    const std::vector<std::shared_ptr<CSlice>>& Display();
    // The arcs before that display position summed in single precision.
    float StartDegrees(int32_t p_DisplayPosition);

    const PieChartState& chart_;
    std::optional<std::vector<std::shared_ptr<CSlice>>> display_;
    int32_t start_position_ = 1;
    float start_degrees_ = 0;
};

}  // namespace plotwick::details
