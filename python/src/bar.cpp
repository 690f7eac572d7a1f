// The single-bar chart: the root, its bar axis and bars, and the generator.

#include <events.hpp>

namespace plotwick::python {

void BindBar(py::module_& m) {
    Class<CBar> bar(m, "CBar", "One bar of a single-bar chart.");
    PLOTWICK_PROPERTY(bar, CBar, Value, double);
    PLOTWICK_TEXT(bar, CBar, Caption);
    PLOTWICK_READONLY(bar, CBar, BorderColor);
    PLOTWICK_PROPERTY(bar, CBar, BorderWidthPx, Int32);
    PLOTWICK_READONLY(bar, CBar, FillColor);

    Class<CBars> bars(m, "CBars", "The bars of a single-bar chart, left to right, at positions 1 to Count.");
    bars.def_static("Create", &CBars::Create, "A new list of bars that belongs to no chart.");
    PLOTWICK_WRITEONLY(bars, CBars, BorderWidthPx, Int32);
    PLOTWICK_WRITEONLY(bars, CBars, BorderColor, Color);
    PLOTWICK_WRITEONLY(bars, CBars, BorderTransparencyPercent, Single);
    PLOTWICK_WRITEONLY(bars, CBars, FillColor, Color);
    PLOTWICK_WRITEONLY(bars, CBars, FillTransparencyPercent, Single);
    PLOTWICK_HOST_PROPERTY(bars, CBars, MaxBarWidthPx, Int32);
    PLOTWICK_HOST_PROPERTY(bars, CBars, MarginLeftRightPx, Int32);
    bars.def("Bar", [](const CBars& b, Int32 i) { return b.Bar(i); }, py::arg("p_BarIndex"),
             "The bar at a position; error 9 outside 1 to Count.");
    bars.def("Add", &CBars::Add, "Appends a bar and returns it.");
    bars.def("Remove", [](CBars& b, Int32 i) { b.Remove(i); }, py::arg("p_BarIndex"),
             "Removes the bar at a position; error 9 outside 1 to Count.");
    bars.def(
        "Clear",
        [](const std::shared_ptr<CBars>& b) {
            b->Clear();
            ForgetSet(b);
        },
        "Empties the list and restores its widths.");
    PLOTWICK_READONLY(bars, CBars, Count);
    Sequence(bars, &CBars::Bar);

    Class<CBarAxis> axis(m, "CBarAxis", "The category axis of a single-bar chart: its bars and their captions' look.");
    PLOTWICK_PROPERTY(axis, CBarAxis, CaptionFont, std::shared_ptr<StdFont>);
    PLOTWICK_PROPERTY(axis, CBarAxis, CaptionColor, Color);
    PLOTWICK_READONLY(axis, CBarAxis, Bars);

    Class<CChartSingleBarXaml> xaml(m, "CChartSingleBarXaml", "The markup generator of a single-bar chart.");
    xaml.def("ChartMarkup", &CChartSingleBarXaml::ChartMarkup, py::call_guard<py::gil_scoped_release>(),
             "A new markup tree of the chart; its root is the page Border.");
    BindCaptionEvent(xaml);

    Class<CChartSingleBar> chart(m, "CChartSingleBar", "A single-series bar chart over a numeric value axis.");
    chart.def_static("Create", &CChartSingleBar::Create, "A new bar chart with its defaults.");
    PLOTWICK_READONLY(chart, CChartSingleBar, Xaml);
    chart.def("Reset", &CChartSingleBar::Reset, "Back to a new chart's bars, settings and generator.");
    PLOTWICK_READONLY(chart, CChartSingleBar, Page);
    PLOTWICK_READONLY(chart, CChartSingleBar, Title);
    PLOTWICK_READONLY(chart, CChartSingleBar, DataBorders);
    PLOTWICK_READONLY(chart, CChartSingleBar, ValueAxis);
    PLOTWICK_READONLY(chart, CChartSingleBar, BarAxis);
    BindCaptionEvent(chart);
}

}  // namespace plotwick::python
