"""The object model from Python: defaults, live objects, collections, enumerations and errors."""

import enum
import gc

import pytest

import plotwick


def pie_with(*percents):
    chart = plotwick.CChartPie.Create()
    for percent in percents:
        chart.Slices.Add().Percent = percent
    return chart


# (what, expected): a new chart's settings as the object model gives them.
DEFAULTS = [
    (lambda: plotwick.CChartPie.Create().DiameterPx, 100),
    (lambda: plotwick.CChartPie.Create().Doughnut, False),
    (lambda: plotwick.CChartPie.Create().Title.Caption, "New Chart"),
    (lambda: plotwick.CChartPie.Create().Title.Font.Name, "Trebuchet MS"),
    (lambda: plotwick.CChartPie.Create().Legend.Visible, True),
    (lambda: plotwick.CChartPie.Create().Page.ChartMarginLeftPx, 10),
    (lambda: plotwick.CChartPie.Create().Page.ChartBorderPx, 1),
    (lambda: plotwick.CChartPie.Create().Slices.Add().Caption, "Slice 1"),
    (lambda: plotwick.CChartPie.Create().Slices.OtherSlice.Caption, "Other"),
    (lambda: plotwick.CChartPie.Create().Slices.OtherSlice.MinimumNonCombinedSlices, 3),
    (lambda: plotwick.CChartLine.Create().Series.Add().Caption, "Series1"),
    (lambda: plotwick.CChartLine.Create().Series.Add().LinePx, 3),
    (lambda: plotwick.CChartLine.Create().Axes(plotwick.axis_Y).Steps, 10),
    (lambda: plotwick.CChartLine.Create().Axes(plotwick.axis_X).MaxValue, 100.0),
    (lambda: plotwick.CChartLine.Create().Axes(plotwick.axis_X).DisplayFormat, "0"),
    (lambda: plotwick.CChartLine.Create().DataBorders.DataBorder(plotwick.border_Bottom).Visible, True),
    (lambda: plotwick.CChartLine.Create().DataBorders.DataBorder(plotwick.border_Top).Visible, False),
    (lambda: plotwick.CChartSingleBar.Create().BarAxis.Bars.MaxBarWidthPx, 50),
    (lambda: plotwick.CChartSingleBar.Create().BarAxis.Bars.Add().BorderWidthPx, 2),
    (lambda: plotwick.CChartSingleBar.Create().BarAxis.Bars.Add().BorderColor.TransparencyPercent, 50.0),
    (lambda: plotwick.CChartSingleBar.Create().BarAxis.Bars.Add().FillColor.BaseColor, plotwick.PaletteColor(1)),
    (lambda: plotwick.CChartSingleBar.Create().ValueAxis.MagnitudePx, 100),
]


@pytest.mark.parametrize("read, expected", DEFAULTS)
def test_new_charts_have_the_object_models_defaults(read, expected):
    assert read() == expected


def overflowing_diameter():
    plotwick.CChartPie.Create().DiameterPx = 2**31


def transparency_beyond_100():
    chart = pie_with(100)
    chart.Page.PageBackcolor.TransparencyPercent = 101
    chart.Xaml.ChartMarkup()


def flat_y_axis():
    chart = plotwick.CChartLine.Create()
    chart.Series.Add().DataPoints.Add(1, 1)
    chart.Axes(plotwick.axis_Y).MaxValue = 0
    chart.Xaml.ChartMarkup()


# (call, number, message): the run-time errors keep the numbers and texts of the object model.
ERRORS = [
    (lambda: pie_with(10).Slices.Slice(2), 9, "Subscript out of range"),
    (lambda: pie_with(10).Slices.Slice(0), 9, "Subscript out of range"),
    (lambda: pie_with().Slices.Remove(1), 9, "Subscript out of range"),
    (lambda: plotwick.CChartLine.Create().Axes(2), 9, "Subscript out of range"),
    (lambda: plotwick.CChartLine.Create().Series.Item(1), 9, "Subscript out of range"),
    (lambda: plotwick.CBars.Create().Bar(1), 9, "Subscript out of range"),
    (lambda: plotwick.CChartLine.Create().DataBorders.DataBorder(4), 5, "Invalid procedure call or argument"),
    (transparency_beyond_100, 5, "Invalid procedure call or argument"),
    (overflowing_diameter, 6, "Overflow"),
    (lambda: setattr(plotwick.CChartLine.Create().Series.Add(), "LinePx", -(2**31) - 1), 6, "Overflow"),
    (lambda: setattr(pie_with(1).Slices.Slice(1), "Percent", 1e39), 6, "Overflow"),
    (lambda: pie_with(1).Slices.Slice(1).__setattr__("Degrees", 10**400), 6, "Overflow"),
    (flat_y_axis, 11, "Division by zero"),
    (lambda: pie_with().Xaml.ChartMarkup(), 91, "Object variable or With block variable not set"),
]


@pytest.mark.parametrize("call, number, message", ERRORS)
def test_failures_raise_numbered_run_time_errors(call, number, message):
    with pytest.raises(plotwick.RuntimeError) as raised:
        call()
    assert raised.value.number == number
    assert str(raised.value) == message
    assert isinstance(raised.value, RuntimeError)  # catchable as Python's own


def test_the_last_values_that_fit_are_taken():
    # Beside each overflow above: the boundary values themselves pass.
    chart = plotwick.CChartPie.Create()
    chart.DiameterPx = 2**31 - 1
    assert chart.DiameterPx == 2**31 - 1
    chart.DiameterPx = -(2**31)
    assert chart.DiameterPx == -(2**31)
    slice_ = chart.Slices.Add()
    slice_.Percent = 3.4e38
    assert slice_.Percent == pytest.approx(3.4e38)


@pytest.mark.parametrize(
    "target, name, value",
    [
        (lambda: plotwick.CChartPie.Create(), "DiameterPx", 1.5),  # no silent rounding of floats
        (lambda: plotwick.CChartPie.Create(), "DiameterPx", "100"),
        (lambda: plotwick.CChartPie.Create().Title, "Caption", 5),
        (lambda: plotwick.CChartPie.Create().Slices.Add(), "Percent", "50"),
        (lambda: plotwick.CChartPie.Create().Title, "Font", "Arial"),
    ],
)
def test_values_of_the_wrong_type_raise_type_error(target, name, value):
    with pytest.raises(TypeError):
        setattr(target(), name, value)


def test_objects_are_live_and_keep_their_identity():
    chart = plotwick.CChartPie.Create()
    title = chart.Title
    assert chart.Title is title
    title.Caption = "Budget"
    assert chart.Title.Caption == "Budget"
    slice_ = chart.Slices.Add()
    slice_.Percent = 100
    slice_.FillColor.BaseColor = plotwick.Rgb(255, 0, 0)
    assert "#FFFF0000" in plotwick.to_xaml(chart)
    # The settings objects cannot be replaced.
    with pytest.raises(AttributeError):
        chart.Title = title


def test_shared_fonts_show_their_later_changes():
    chart = pie_with(100)
    font = plotwick.StdFont("DejaVu Sans", 12, Bold=True)
    chart.Title.Font = font
    assert chart.Title.Font is font
    assert 'FontFamily="DejaVu Sans"' in plotwick.to_xaml(chart)
    font.Name = "Liberation Serif"
    assert 'FontFamily="Liberation Serif"' in plotwick.to_xaml(chart)
    chart.Title.Font = None
    with pytest.raises(plotwick.RuntimeError) as raised:
        chart.Xaml.ChartMarkup()
    assert raised.value.number == 91


def test_reset_gives_new_objects_and_leaves_old_ones_usable():
    chart = pie_with(30, 70)
    old_slices, old_xaml = chart.Slices, chart.Xaml
    chart.DiameterPx = 250
    chart.Reset()
    assert chart.DiameterPx == 100
    assert len(chart.Slices) == 0
    assert chart.Slices is not old_slices
    assert len(old_slices) == 2
    old_slices.Add()
    assert len(chart.Slices) == 0
    assert chart.Xaml is not old_xaml


def test_collections_are_sized_and_iterable_in_position_order():
    chart = plotwick.CChartLine.Create()
    added = [chart.Series.Add() for _ in range(3)]
    assert len(chart.Series) == chart.Series.Count == 3
    assert list(chart.Series) == added
    assert [s.Caption for s in chart.Series] == ["Series1", "Series2", "Series3"]
    points = added[0].DataPoints
    for x in range(4):
        points.Add(x, x * x)
    assert [(p.X, p.Y) for p in points] == [(0, 0), (1, 1), (2, 4), (3, 9)]
    bars = plotwick.CBars.Create()
    first, second = bars.Add(), bars.Add()
    assert list(bars) == [first, second]
    # Removing while iterating ends the loop instead of raising.
    seen = []
    for series in chart.Series:
        seen.append(series)
        chart.Series.Remove(chart.Series.Count)
    assert seen == added[:2]


def test_a_point_follows_its_position_and_keeps_its_values_once_removed():
    points = plotwick.CChartLine.Create().Series.Add().DataPoints
    first = points.Add(1, 10)
    second = points.Add(2, 20)
    points.Remove(1)
    assert points.DataPoint(1) is second
    second.Y = 25
    assert points.DataPoint(1).Y == 25
    assert (first.X, first.Y) == (1, 10)


def test_enumerations_are_int_enums_named_as_in_cpp():
    cases = [
        (plotwick.me_Axis, {"axis_X": 0, "axis_Y": 1}),
        (plotwick.me_BorderSide, {"border_Top": 0, "border_Right": 1, "border_Bottom": 2, "border_Left": 3}),
        (plotwick.ArcUnits, {"arcunits_Degrees": 0, "arcunits_Radians": 1, "arcunits_Percent": 2}),
        (plotwick.ChartError, {"error_TooManyDegrees": 1}),
    ]
    for enumeration, members in cases:
        assert issubclass(enumeration, enum.IntEnum)
        assert {m.name: m.value for m in enumeration} == members
        for name, value in members.items():
            assert getattr(plotwick, name) is enumeration(value)
    other = plotwick.CChartPie.Create().Slices.OtherSlice
    other.SetThreshold(5, plotwick.arcunits_Percent)
    assert other.ThresholdUnits is plotwick.arcunits_Percent
    assert other.Threshold == 5


def test_group_setters_are_write_only_and_set_every_side():
    chart = plotwick.CChartLine.Create()
    chart.Title.MarginPx = 4
    assert (chart.Title.MarginLeftPx, chart.Title.MarginTopPx, chart.Title.MarginRightPx, chart.Title.MarginBottomPx) == (4, 4, 4, 4)
    chart.Page.ChartPaddingLeftRightPx = 7
    assert (chart.Page.ChartPaddingLeftPx, chart.Page.ChartPaddingRightPx, chart.Page.ChartPaddingTopPx) == (7, 7, 10)
    chart.DataBorders.Visible = True
    assert all(chart.DataBorders.DataBorder(side).Visible for side in plotwick.me_BorderSide)
    with pytest.raises(AttributeError):
        chart.Title.MarginPx


def test_colours_take_the_unsigned_form_of_system_colours():
    color = plotwick.CChartPie.Create().Title.Backcolor
    color.BaseColor = 0x80000005
    assert color.BaseColor == 0x80000005 - 2**32
    color.BaseColor = -(2**31)
    with pytest.raises(plotwick.RuntimeError):
        color.BaseColor = 2**32


def test_classes_the_host_may_not_create_have_no_constructor():
    for cls in (plotwick.CSlice, plotwick.CTitle, plotwick.CChartPieXaml, plotwick.CShared, plotwick.CDataPoint):
        with pytest.raises(TypeError):
            cls()


def test_a_generator_kept_alone_still_builds():
    chart = pie_with(100)
    xaml = chart.Xaml
    del chart
    gc.collect()
    assert xaml.ChartMarkup().TypeName == "Border"
