"""Data in bulk: points from numpy arrays and other buffers, and charts from pandas frames."""

import array
import json

import numpy as np
import pandas as pd
import pytest

import plotwick
from conftest import EXAMPLES


def new_points():
    return plotwick.CChartLine.Create().Series.Add().DataPoints


def values(points):
    return [(p.X, p.Y) for p in points]


X = [1, 2, 3, 250]
Y = [-4, 0, 7, 100]
EXPECTED = [(1.0, -4.0), (2.0, 0.0), (3.0, 7.0), (250.0, 100.0)]

# Every kind of column Extend takes, holding the same numbers.
COLUMNS = {
    "float64": lambda v: np.array(v, dtype=np.float64),
    "float32": lambda v: np.array(v, dtype=np.float32),
    "int64": lambda v: np.array(v, dtype=np.int64),
    "int32": lambda v: np.array(v, dtype=np.int32),
    "int16": lambda v: np.array(v, dtype=np.int16),
    "strided float64": lambda v: np.repeat(np.array(v, dtype=np.float64), 3)[::3],
    "big-endian float64": lambda v: np.array(v, dtype=">f8").astype("=f8"),
    "reversed int64": lambda v: np.array(v[::-1], dtype=np.int64)[::-1],
    "array.array": lambda v: array.array("d", v),
    "memoryview": lambda v: memoryview(array.array("i", v)),
    "list": list,
    "tuple of numpy scalars": lambda v: tuple(np.float32(x) for x in v),
}


@pytest.mark.parametrize("kind", COLUMNS)
def test_extend_takes_arrays_buffers_and_sequences(kind):
    points = new_points()
    points.Add(-1, -1)
    points.Extend(COLUMNS[kind](X), COLUMNS[kind](Y))
    assert values(points) == [(-1.0, -1.0)] + EXPECTED


def test_extend_of_unsigned_and_large_integers_keeps_their_values():
    points = new_points()
    points.Extend(np.array([0, 255], dtype=np.uint8), np.array([2**40, -(2**40)], dtype=np.int64))
    assert values(points) == [(0.0, 2.0**40), (255.0, -(2.0**40))]


def test_extend_of_a_million_points_keeps_every_point_across_conversion_blocks():
    rng = np.random.default_rng(7)
    x = np.cumsum(rng.random(1_000_000))
    y = rng.normal(size=1_000_000)
    direct = new_points()
    direct.Extend(x, y)
    assert direct.Count == 1_000_000
    # Strided and integer columns are converted a block at a time: points on either side of
    # the blocks' edges.
    strided = new_points()
    strided.Extend(x[::2], y[::2])
    integers = new_points()
    integers.Extend(np.arange(500_000, dtype=np.int32), np.arange(500_000, dtype=np.int64) * 3)
    for position in (1, 65536, 65537, 131073, 500_000):
        i = position - 1
        point = direct.DataPoint(position)
        assert (point.X, point.Y) == (x[i], y[i])
        point = strided.DataPoint(position)
        assert (point.X, point.Y) == (x[2 * i], y[2 * i])
        point = integers.DataPoint(position)
        assert (point.X, point.Y) == (i, 3 * i)


@pytest.mark.parametrize(
    "x, y, error",
    [
        (np.zeros(3), np.zeros(2), plotwick.RuntimeError),
        (np.zeros((2, 2)), np.zeros((2, 2)), ValueError),
        (np.array(["a", "b"]), np.zeros(2), TypeError),
        ("ab", [1, 2], TypeError),
        ([1, "b"], [1, 2], TypeError),
        (np.zeros(2, dtype=np.complex128), np.zeros(2), TypeError),
    ],
    ids=["lengths differ", "two dimensions", "strings", "a str", "a str item", "complex"],
)
def test_extend_refuses_what_is_not_two_columns_of_numbers_and_adds_nothing(x, y, error):
    points = new_points()
    points.Add(5, 5)
    with pytest.raises(error) as raised:
        points.Extend(x, y)
    if error is plotwick.RuntimeError:
        assert raised.value.number == 5
    assert values(points) == [(5.0, 5.0)]


def test_dates_become_ole_dates_as_the_command_reads_iso_dates(command, tmp_path):
    stamps = ["1899-12-29T06:00:00", "1899-12-30", "1900-01-01T12:00:00", "2024-01-01", "2024-02-29T23:59:59"]
    (tmp_path / "dates.csv").write_text("when,value\n" + "".join(f"{s},{i}\n" for i, s in enumerate(stamps)))
    document = {"Chart": "CChartLine",
                "Series": {"Items": [{"DataPoints": {"Csv": "dates.csv", "X": "when", "Y": "value"}}]}}
    loaded = plotwick.load(document, base_dir=tmp_path)
    expected = values(loaded.Series.Item(1).DataPoints)
    assert expected[0][0] == -1.25 and expected[3][0] == 45292
    frame = pd.read_csv(tmp_path / "dates.csv", parse_dates=["when"])
    chart = plotwick.line(frame, x="when", y="value")
    assert values(chart.Series.Item(1).DataPoints) == expected


@pytest.mark.parametrize("fit", [True, False], ids=["fitted", "as set"])
def test_line_from_a_frame_equals_the_commands_chart_of_the_same_csv(fit, command, tmp_path):
    frame = pd.read_csv(EXAMPLES / "weather.csv")
    chart = plotwick.line(frame, x="month", y=["rain_mm", "sun_hours"], title="Weather", fit=fit)
    document = {"Chart": "CChartLine", "Title": {"Caption": "Weather"}, "Series": {"Items": [
        {"Caption": "rain_mm", "DataPoints": {"Csv": str(EXAMPLES / "weather.csv"), "X": "month", "Y": "rain_mm"}},
        {"Caption": "sun_hours", "DataPoints": {"Csv": str(EXAMPLES / "weather.csv"), "X": "month", "Y": "sun_hours"}},
    ]}}
    if fit:
        document["Fit"] = True  # to 640 x 400, as the helpers' default
    (tmp_path / "chart.json").write_text(json.dumps(document))
    assert plotwick.to_xaml(chart) == command.run("xaml", "chart.json", "--quiet", cwd=tmp_path).stdout.decode()


def test_line_leaves_out_missing_values_per_series():
    frame = pd.DataFrame({"x": [1.0, 2.0, 3.0, np.nan], "a": [1.0, np.nan, 3.0, 4.0], "b": [5, 6, 7, 8]})
    chart = plotwick.line(frame, x="x", y=["a", "b"])
    assert values(chart.Series.Item(1).DataPoints) == [(1, 1), (3, 3)]
    assert values(chart.Series.Item(2).DataPoints) == [(1, 5), (2, 6), (3, 7)]
    assert [s.Caption for s in chart.Series] == ["a", "b"]
    # Without x, the index is X.
    indexed = plotwick.line(pd.DataFrame({"v": [3, 4]}, index=[10, 20]), y="v")
    assert values(indexed.Series.Item(1).DataPoints) == [(10, 3), (20, 4)]
    with pytest.raises(KeyError, match="'c'"):
        plotwick.line(frame, x="x", y="c")


def test_pie_takes_shares_as_the_commands_share_column(command, tmp_path):
    frame = pd.read_csv(EXAMPLES / "regions.csv")
    document = json.loads((EXAMPLES / "region_share.json").read_text())
    loaded = plotwick.load(document, base_dir=EXAMPLES)
    chart = plotwick.pie(frame, caption="region", share="orders")
    assert [(s.Caption, s.Percent) for s in chart.Slices] == [(s.Caption, s.Percent) for s in loaded.Slices]
    with pytest.raises(ValueError, match="share"):
        plotwick.pie(pd.DataFrame({"c": ["a", "b"], "s": [1, -1]}), caption="c", share="s")
    with pytest.raises(ValueError, match="add up to 0"):
        plotwick.pie(pd.DataFrame({"c": ["a"], "s": [0]}), caption="c", share="s")


def test_bar_takes_a_bar_per_row():
    frame = pd.DataFrame({"quarter": ["Q1", "Q2", "Q3"], "sales": [120, 95.5, 143]})
    chart = plotwick.bar(frame, caption="quarter", value="sales", title="Sales")
    assert [(b.Caption, b.Value) for b in chart.BarAxis.Bars] == [("Q1", 120), ("Q2", 95.5), ("Q3", 143)]
    assert chart.Title.Caption == "Sales"
