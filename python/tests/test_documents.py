"""Documents and trees: plotwick.load applies documents as the command does, and trees built
through the Python object model equal the command's trees of the same document."""

import json
import shutil

import pytest

import plotwick
from conftest import EXAMPLES

EXAMPLE_DOCUMENTS = sorted(p.name for p in EXAMPLES.glob("*.json"))


@pytest.mark.parametrize("name", EXAMPLE_DOCUMENTS)
def test_loaded_examples_build_the_commands_tree(name, command):
    expected = command.run("xaml", EXAMPLES / name).stdout.decode()
    assert plotwick.to_xaml(plotwick.load(EXAMPLES / name)) == expected
    # The same document as a dict, with its CSV files found from base_dir.
    document = json.loads((EXAMPLES / name).read_text())
    assert plotwick.to_xaml(plotwick.load(document, base_dir=EXAMPLES)) == expected


def budget_by_calls():
    chart = plotwick.CChartPie.Create()
    chart.Title.Caption = "Monthly budget"
    chart.Doughnut = True
    chart.DiameterPx = 180
    for caption, percent in [("Rent", 45), ("Food", 25), ("Savings", 30)]:
        slice_ = chart.Slices.Add()
        slice_.Caption = caption
        slice_.Percent = percent
    chart.Slices.Slice(2).FillColor.TransparencyPercent = 40
    chart.Legend.Font = plotwick.StdFont("DejaVu Sans", 9)
    return chart


BUDGET = {
    "Chart": "CChartPie",
    "Title": {"Caption": "Monthly budget"},
    "Doughnut": True,
    "DiameterPx": 180,
    "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}, {"Caption": "Food", "Percent": 25,
                                                               "FillColor": {"TransparencyPercent": 40}},
                         {"Caption": "Savings", "Percent": 30}]},
    "Legend": {"Font": {"Name": "DejaVu Sans", "Size": 9}},
}


def rain_by_calls():
    chart = plotwick.CChartLine.Create()
    rain = chart.Series.Add()
    rain.Caption = "Rainfall"
    rain.DataPoints.Extend([0, 25, 50], [20, 41.5, 62.5])
    sun = chart.Series.Add()
    sun.LinePx = 1
    sun.DataPoints.Add(0, 80)
    sun.DataPoints.Add(50, 10)
    y = chart.Axes(plotwick.axis_Y)
    y.Steps = 5
    y.GridLinePx = 1
    y.DisplayFormat = "0.0"
    chart.DataBorders.DataBorder(plotwick.border_Top).Visible = True
    return chart


RAIN = {
    "Chart": "CChartLine",
    "Series": {"Items": [
        {"Caption": "Rainfall", "DataPoints": [[0, 20], [25, 41.5], [50, 62.5]]},
        {"LinePx": 1, "DataPoints": [[0, 80], [50, 10]]},
    ]},
    "Axes": {"axis_Y": {"Steps": 5, "GridLinePx": 1, "DisplayFormat": "0.0"}},
    "DataBorders": {"border_Top": {"Visible": True}},
}


def sales_by_calls():
    chart = plotwick.CChartSingleBar.Create()
    chart.Title.Caption = "Sales"
    bars = chart.BarAxis.Bars
    for caption, value in [("Q1", 40), ("Q2", 75.5), ("Q3", 20)]:
        bar = bars.Add()
        bar.Caption = caption
        bar.Value = value
    bars.FillColor = plotwick.Rgb(0, 128, 255)
    chart.ValueAxis.MaxValue = 80
    chart.ValueAxis.Steps = 4
    return chart


SALES = {
    "Chart": "CChartSingleBar",
    "Title": {"Caption": "Sales"},
    "BarAxis": {"Bars": {"Items": [{"Caption": "Q1", "Value": 40}, {"Caption": "Q2", "Value": 75.5},
                                   {"Caption": "Q3", "Value": 20}],
                         "FillColor": "#0080FF"}},
    "ValueAxis": {"MaxValue": 80, "Steps": 4},
}


@pytest.mark.parametrize("build, document", [(budget_by_calls, BUDGET), (rain_by_calls, RAIN), (sales_by_calls, SALES)],
                         ids=["pie", "line", "bar"])
def test_trees_from_python_calls_equal_the_commands_trees(build, document, command, tmp_path):
    (tmp_path / "chart.json").write_text(json.dumps(document))
    expected = command.run("xaml", "chart.json", cwd=tmp_path).stdout.decode()
    assert plotwick.to_xaml(build().Xaml.ChartMarkup()) == expected
    assert plotwick.to_xaml(plotwick.load(document)) == expected


def test_documents_come_as_dicts_text_or_paths(tmp_path):
    shutil.copy(EXAMPLES / "regions.csv", tmp_path / "regions.csv")
    (tmp_path / "chart.json").write_text((EXAMPLES / "region_share.json").read_text())
    from_path = plotwick.to_xaml(plotwick.load(tmp_path / "chart.json"))
    assert plotwick.to_xaml(plotwick.load(str(tmp_path / "chart.json"))) == from_path
    text = (tmp_path / "chart.json").read_text()
    assert plotwick.to_xaml(plotwick.load(text, base_dir=tmp_path)) == from_path
    # A loaded chart is the chart itself, to change further.
    chart = plotwick.load(tmp_path / "chart.json")
    assert isinstance(chart, plotwick.CChartPie)
    chart.Title.Caption = "Changed"
    assert "Changed" in plotwick.to_xaml(chart)
    with pytest.raises(TypeError):
        plotwick.load(42)


# Documents with a fault in a member, a data point, a CSV source and the chart kind.
BAD_DOCUMENTS = [
    {"Chart": "CChartPie", "Diameter": 100},
    {"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": [[1, 2], [3]]}]}},
    {"Chart": "CChartPie", "Slices": {"Items": {"Csv": "missing.csv", "Percent": "p"}}},
    {"Chart": "CChartBubble"},
]


@pytest.mark.parametrize("document", BAD_DOCUMENTS)
def test_document_errors_are_the_commands(document, command, tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "chart.json").write_text(json.dumps(document))
    result = command.run("check", "chart.json", check=False)
    assert result.returncode == 1
    expected = result.stderr.decode().strip()
    assert expected.startswith("chart.json: /"), expected
    with pytest.raises(plotwick.DocumentError) as raised:
        plotwick.load("chart.json")
    assert str(raised.value) == expected
    with pytest.raises(plotwick.DocumentError) as raised:
        plotwick.load(document)
    assert str(raised.value) == "<dict>" + expected[len("chart.json"):]
    # Its parts, as the message has them.
    error = raised.value
    assert error.document == "<dict>"
    assert str(error) == f"<dict>: {error.pointer}: {error.reason}" and error.pointer.startswith("/")
    assert error.kind in ("Value", "File", "Chart") and error.line == 1 and error.column > 1


def test_json_syntax_errors_name_line_and_column():
    with pytest.raises(plotwick.DocumentError) as raised:
        plotwick.load('{"Chart": "CChartPie",\n "DiameterPx": }')
    assert str(raised.value).startswith("<text>: line 2, column 16: ")


def test_document_warnings_are_python_warnings_with_the_commands_lines(command, tmp_path):
    document = {"Chart": "CChartLine", "Fit": True, "Axes": {"axis_Y": {"DisplayFormat": '0.0"'}},
                "Series": {"Items": [{"LinePx": -2, "DataPoints": [[0, 1], [1, 2]]}]}}
    (tmp_path / "chart.json").write_text(json.dumps(document, indent=1))
    expected = command.run("check", "chart.json", cwd=tmp_path).stderr.decode().splitlines()
    assert len(expected) == 2, expected
    with pytest.warns(plotwick.DocumentWarning) as caught:
        plotwick.load(tmp_path / "chart.json")
    assert [str(w.message) for w in caught] == [line.replace("chart.json", str(tmp_path / "chart.json"), 1)
                                                 for line in expected]
    first = caught[0].message
    assert (first.pointer, first.line) == ("/Axes/axis_Y/DisplayFormat", 6)
    assert first.message.startswith("the quote at byte 4 is not closed") and first.column > 1
    assert caught[0].filename == __file__  # told where load was called
