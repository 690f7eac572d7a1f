// The pie chart: the root, its slices, the "Other" slice and the generator.

#include <binding.hpp>

namespace plotwick::python {

// Parts are registered before the classes that hand them out. pybind11 writes a function's
// signature when it is defined, and a type known by then appears in it under its Python name.
void BindPie(py::module_& m) {
    Class<CSliceBorders> borders(m, "CSliceBorders", "The outline of the slices of one pie.");
    PLOTWICK_READONLY(borders, CSliceBorders, Color);
    PLOTWICK_PROPERTY(borders, CSliceBorders, WidthPx, Int32);

    Class<CSlice> slice(m, "CSlice", "One slice of a pie; the arc is kept with the unit it was given in.");
    PLOTWICK_PROPERTY(slice, CSlice, AddedID, Int32);
    PLOTWICK_TEXT(slice, CSlice, Caption);
    PLOTWICK_READONLY(slice, CSlice, FillColor);
    PLOTWICK_PROPERTY(slice, CSlice, Degrees, Single);
    PLOTWICK_PROPERTY(slice, CSlice, Radians, Single);
    PLOTWICK_PROPERTY(slice, CSlice, Percent, Single);

    Class<CSliceOther> other(m, "CSliceOther", "How the small slices of a pie combine into one \"Other\" slice.");
    PLOTWICK_PROPERTY(other, CSliceOther, MinimumNonCombinedSlices, Int32);
    PLOTWICK_PROPERTY(other, CSliceOther, Enabled, bool);
    // The units arrive as any 32-bit integer, so both arcunits_Percent and its plain number work.
    // The cast to ArcUnits checks nothing: a number outside the enumeration reaches SetThreshold
    // as it is.
    other.def(
        "SetThreshold",
        [](CSliceOther& o, Single threshold, Int32 units) {
            o.SetThreshold(threshold, static_cast<ArcUnits>(static_cast<int32_t>(units)));
        },
        py::arg("p_Threshold"), py::arg("p_Units"), "A slice whose arc, in p_Units, is at most p_Threshold is combined.");
    PLOTWICK_READONLY(other, CSliceOther, Threshold);
    // Units outside ArcUnits read back as a plain int instead of raising. The string must match
    // the name given to AddEnumeration.
    other.def_property_readonly("ThresholdUnits",
                                [](const CSliceOther& o) { return EnumValue("ArcUnits", o.ThresholdUnits()); });
    PLOTWICK_READONLY(other, CSliceOther, FillColor);
    PLOTWICK_TEXT(other, CSliceOther, Caption);

    Class<CSlices> slices(m, "CSlices", "The slices of a pie in drawing order, at positions 1 to Count.");
    PLOTWICK_READONLY(slices, CSlices, Borders);
    // Taking Int32 brings in the module's own caster: 1.0 is refused with TypeError, and an
    // integer beyond 32 bits raises the overflow error before Slice is called.
    slices.def("Slice", [](const CSlices& s, Int32 i) { return s.Slice(i); }, py::arg("p_OneBasedSliceIndex"),
               "The slice at a position; error 9 outside 1 to Count.");
    PLOTWICK_READONLY(slices, CSlices, OtherSlice);
    slices.def("Add", &CSlices::Add, "Appends a slice of 0 degrees and returns it.");
    slices.def("Remove", [](CSlices& s, Int32 i) { s.Remove(i); }, py::arg("p_OneBasedSliceIndex"),
               "Removes the slice at a position; error 9 outside 1 to Count.");
    slices.def("Clear", &CSlices::Clear);
    PLOTWICK_READONLY(slices, CSlices, Count);
    slices.def("TotalDegrees", &CSlices::TotalDegrees, "The arcs of all slices in degrees.");
    Sequence(slices, &CSlices::Slice);

    Class<CChartPieXaml> xaml(m, "CChartPieXaml", "The markup generator of a pie chart.");
    // The interpreter lock is released after the arguments are converted and taken back before the
    // result becomes a Python object, so ChartMarkup itself must not touch Python.
    xaml.def("ChartMarkup", &CChartPieXaml::ChartMarkup, py::call_guard<py::gil_scoped_release>(),
             "A new markup tree of the chart; its root is the page Border.");

    Class<CChartPie> pie(m, "CChartPie", "A pie chart: its slices, styling and size, and its generator.");
    // No py::init is given here, so Python gets a chart from Create, and its parts through the
    // chart's properties.
    pie.def_static("Create", &CChartPie::Create, "A new pie chart with its defaults.");
    PLOTWICK_HOST_PROPERTY(pie, CChartPie, DiameterPx, Int32);
    PLOTWICK_PROPERTY(pie, CChartPie, Doughnut, bool);
    PLOTWICK_READONLY(pie, CChartPie, Xaml);
    PLOTWICK_READONLY(pie, CChartPie, Slices);
    PLOTWICK_READONLY(pie, CChartPie, Page);
    PLOTWICK_READONLY(pie, CChartPie, Title);
    PLOTWICK_READONLY(pie, CChartPie, Legend);
    // A lambda, as Reset needs a second step in the binding: ForgetSet takes the shared_ptr, and
    // runs only if Reset did not throw.
    pie.def(
        "Reset",
        [](const std::shared_ptr<CChartPie>& chart) {
            chart->Reset();
            ForgetSet(chart);
        },
        "Back to a new chart's slices, settings and generator.");
}

}  // namespace plotwick::python
