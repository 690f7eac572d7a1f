"""Fit from Python: what the host sets stands, as what a document sets does for the command; the
pandas helpers fit by default; a chart shown in a notebook is fitted, a loaded one as its document says."""

import json

import numpy as np
import pandas as pd
import pytest

import plotwick
from conftest import EXAMPLES

DAYS = ["2024-01-01", "2024-02-15", "2024-04-01", "2024-06-30", "2024-09-10"]
VALUES = [12.5, 30, 22.25, 48, 41]


def line_by_calls(dates=False):
    chart = plotwick.CChartLine.Create()
    series = chart.Series.Add()
    series.Caption = "visitors"
    xs = plotwick._frames.ole_dates(np.array(DAYS, dtype="M8[D]")) if dates else np.arange(len(VALUES)) * 25.0
    series.DataPoints.Extend(xs, VALUES)
    return chart


def line_document(dates=False):
    xs = DAYS if dates else [i * 25 for i in range(len(VALUES))]
    return {"Chart": "CChartLine", "Series": {"Items": [
        {"Caption": "visitors", "DataPoints": [[x, y] for x, y in zip(xs, VALUES)]}]}}


def pie_by_calls():
    chart = plotwick.CChartPie.Create()
    for caption, percent in [("North", 40), ("South", 35), ("East", 25)]:
        slice_ = chart.Slices.Add()
        slice_.Caption, slice_.Percent = caption, percent
    return chart


PIE_DOCUMENT = {"Chart": "CChartPie", "Slices": {"Items": [
    {"Caption": "North", "Percent": 40}, {"Caption": "South", "Percent": 35}, {"Caption": "East", "Percent": 25}]}}


def bar_by_calls():
    chart = plotwick.CChartSingleBar.Create()
    for caption, value in [("Q1", 1245000), ("Q2", 1870500), ("Q3", -230250)]:
        bar = chart.BarAxis.Bars.Add()
        bar.Caption, bar.Value = caption, value
    return chart


BAR_DOCUMENT = {"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [
    {"Caption": "Q1", "Value": 1245000}, {"Caption": "Q2", "Value": 1870500}, {"Caption": "Q3", "Value": -230250}]}}}


def set_y_from_zero(chart):
    chart.Axes(plotwick.axis_Y).MinValue = 0


def set_x_steps_and_format(chart):
    chart.Axes(plotwick.axis_X).Steps = 4
    chart.Axes(plotwick.axis_X).DisplayFormat = "0.0"


def set_diameter(chart):
    chart.DiameterPx = 120


def set_bar_range_and_width(chart):
    chart.ValueAxis.MaxValue = 3000000
    chart.BarAxis.Bars.MaxBarWidthPx = 30


# (chart made by calls, the same chart as a document, what the host sets, the same in the document,
# the axes of dates, the picture)
CASES = [
    ("line, nothing set", line_by_calls, line_document(), None, {}, [], (640, 400)),
    ("line, Y from 0", line_by_calls, line_document(), set_y_from_zero,
     {"Axes": {"axis_Y": {"MinValue": 0}}}, [], (500, 300)),
    ("line, X steps and format", line_by_calls, line_document(), set_x_steps_and_format,
     {"Axes": {"axis_X": {"Steps": 4, "DisplayFormat": "0.0"}}}, [], (640, 400)),
    ("line of dates", lambda: line_by_calls(dates=True), line_document(dates=True), None, {},
     [plotwick.axis_X], (640, 400)),
    ("pie, nothing set", pie_by_calls, PIE_DOCUMENT, None, {}, [], (640, 400)),
    ("pie, diameter", pie_by_calls, PIE_DOCUMENT, set_diameter, {"DiameterPx": 120}, [], (640, 400)),
    ("bar, nothing set", bar_by_calls, BAR_DOCUMENT, None, {}, [], (800, 300)),
    ("bar, range and width", bar_by_calls, BAR_DOCUMENT, set_bar_range_and_width,
     {"ValueAxis": {"MaxValue": 3000000}, "BarAxis": {"Bars": {"MaxBarWidthPx": 30}}}, [], (640, 400)),
]


def merged(document, extra):
    out = json.loads(json.dumps(document))
    for key, value in extra.items():
        if isinstance(value, dict) and isinstance(out.get(key), dict):
            out[key] = merged(out[key], value)
        else:
            out[key] = value
    return out


@pytest.mark.parametrize("name, build, document, host, sets, dates, picture", CASES, ids=[c[0] for c in CASES])
def test_what_the_host_sets_stands_as_what_a_document_sets(name, build, document, host, sets, dates, picture,
                                                          command, tmp_path):
    width, height = picture
    fitted = merged(document, sets)
    fitted["Fit"] = {"Width": width, "Height": height}
    (tmp_path / "chart.json").write_text(json.dumps(fitted))
    expected = command.run("xaml", "chart.json", "--quiet", cwd=tmp_path).stdout.decode()

    chart = build()
    if host:
        host(chart)
    plotwick.fit(chart, width=width, height=height, dates=dates)
    assert plotwick.to_xaml(chart) == expected


def test_fit_leaves_what_was_set_until_the_chart_is_reset():
    pie = pie_by_calls()
    pie.DiameterPx = 120
    plotwick.fit(pie)
    assert pie.DiameterPx == 120
    pie.Reset()
    for caption in ("A", "B"):
        pie.Slices.Add().Caption = caption
    plotwick.fit(pie)
    assert pie.DiameterPx > 120

    bar = bar_by_calls()
    bar.BarAxis.Bars.MaxBarWidthPx = 30
    plotwick.fit(bar)
    assert bar.BarAxis.Bars.MaxBarWidthPx == 30
    bar.BarAxis.Bars.Clear()
    bar.BarAxis.Bars.Add().Value = 10
    plotwick.fit(bar)
    assert bar.BarAxis.Bars.MaxBarWidthPx != 30
    # A path in `fixed` stands too, and only what is asked for is fitted.
    line = line_by_calls()
    plotwick.fit(line, fixed=["/Axes/axis_X"], size=False)
    default = plotwick.CChartLine.Create().Axes(plotwick.axis_X)
    x, y = line.Axes(plotwick.axis_X), line.Axes(plotwick.axis_Y)
    assert (x.MinValue, x.MaxValue, x.Steps, x.MagnitudePx) == (default.MinValue, default.MaxValue, default.Steps,
                                                                 default.MagnitudePx)
    assert y.MagnitudePx == default.MagnitudePx and (y.MinValue, y.MaxValue) != (default.MinValue, default.MaxValue)


def test_findings_name_the_member_to_change():
    chart = line_by_calls()
    chart.Axes(plotwick.axis_Y).MaxValue = 40  # two points lie above it
    findings = plotwick.diagnose(chart)
    outside = [f for f in findings if f.kind == plotwick.FindingKind.PointsOutside]
    assert [(f.member, f.count) for f in outside] == [("/Axes/axis_Y/MaxValue", 2)]
    assert outside[0].message.startswith("2 of 5 points lie above MaxValue 40")
    # Fitting leaves the host's MaxValue and reports the same points.
    assert [(f.kind, f.member, f.count) for f in plotwick.fit(chart) if f.kind == plotwick.FindingKind.PointsOutside] \
        == [(plotwick.FindingKind.PointsOutside, "/Axes/axis_Y/MaxValue", 2)]
    assert plotwick.diagnose(line_by_calls()) != [] and plotwick.fit(line_by_calls()) == []
    with pytest.raises(TypeError):
        plotwick.fit(chart.Xaml.ChartMarkup())
    with pytest.raises(plotwick.RenderError, match="width"):
        plotwick.fit(chart, width=0)
    with pytest.raises(plotwick.RuntimeError):
        plotwick.fit(chart, dates=[2])


def test_a_notebook_shows_a_chart_fitted():
    # Never fitted: to 640 x 400, as fit does by default, in a picture of that size.
    shown = line_by_calls()._repr_mimebundle_()["image/svg+xml"]
    twin = line_by_calls()
    plotwick.fit(twin)
    assert shown == plotwick.render_svg(twin, width=640, height=400)
    assert shown.startswith('<svg xmlns="http://www.w3.org/2000/svg" width="640" height="400"')
    # Fitted to another picture: again to that one when shown, after the data changed.
    chart = line_by_calls()
    plotwick.fit(chart, width=900, height=300)
    chart.Series.Item(1).DataPoints.Add(150, 400)
    shown = chart._repr_mimebundle_()["image/svg+xml"]
    assert shown.startswith('<svg xmlns="http://www.w3.org/2000/svg" width="900" height="300"')
    assert chart.Axes(plotwick.axis_Y).MaxValue >= 400
    assert plotwick.render_svg(chart) == shown  # and its pictures are drawn at that size
    # A loaded chart shows as its document says, as the command draws it.
    loaded = plotwick.load(EXAMPLES / "weather_lines.json")
    assert loaded._repr_mimebundle_()["image/svg+xml"] == plotwick.render_svg(plotwick.load(EXAMPLES / "weather_lines.json"))


def test_pandas_helpers_fit_unless_asked_not_to():
    frame = pd.DataFrame({"day": pd.to_datetime(DAYS), "visitors": VALUES})
    fitted = plotwick.line(frame, x="day", y="visitors")
    by_hand = plotwick.line(frame, x="day", y="visitors", fit=False)
    plotwick.fit(by_hand, dates=[plotwick.axis_X])
    assert plotwick.to_xaml(fitted) == plotwick.to_xaml(by_hand)
    # Dates get calendar steps and a date pattern.
    assert fitted.Axes(plotwick.axis_X).DisplayFormat != "0" and "y" in fitted.Axes(plotwick.axis_X).DisplayFormat.lower()
    unfitted = plotwick.line(frame, x="day", y="visitors", fit=False)
    assert unfitted.Axes(plotwick.axis_X).MaxValue == plotwick.CChartLine.Create().Axes(plotwick.axis_X).MaxValue

    shares = pd.DataFrame({"region": ["North", "South", "East"], "share": [40, 35, 25]})
    pie = plotwick.pie(shares, caption="region", share="share", width=500, height=300)
    twin = plotwick.pie(shares, caption="region", share="share", fit=False)
    plotwick.fit(twin, width=500, height=300)
    assert plotwick.to_xaml(pie) == plotwick.to_xaml(twin)
    assert plotwick.render_svg(pie).startswith('<svg xmlns="http://www.w3.org/2000/svg" width="500" height="300"')

    sales = pd.DataFrame({"quarter": ["Q1", "Q2", "Q3"], "revenue": [1245000, 1870500, 1530250]})
    bar = plotwick.bar(sales, caption="quarter", value="revenue")
    assert bar.ValueAxis.MinValue == 0 and bar.ValueAxis.MaxValue >= 1870500
    assert plotwick.diagnose(bar, width=640, height=400) == []
