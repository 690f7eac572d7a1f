"""Pictures from Python equal the command's pictures of the same document, with the same options."""

import pytest

import plotwick
from conftest import EXAMPLES

# (options of render_*, the command's flags for them)
OPTIONS = [
    ({}, []),
    ({"width": 640, "height": 480, "background": "#FFF0E0"}, ["--width", "640", "--height", "480", "--background", "#FFF0E0"]),
    ({"scale": 2}, ["--scale", "2"]),
]


@pytest.mark.parametrize("name", ["doughnut_other.json", "share_price.json", "quarterly_sales.json"])
@pytest.mark.parametrize("options, flags", OPTIONS, ids=["own size", "slot and background", "scale"])
def test_pictures_equal_the_commands(name, options, flags, command, tmp_path):
    # The command's --width and --height are the picture the document's "Fit" fits to.
    chart = plotwick.load(EXAMPLES / name, width=options.get("width"), height=options.get("height"))
    for extension, render in ((".svg", plotwick.render_svg), (".png", plotwick.render_png)):
        if extension == ".svg" and "scale" in options:
            continue  # SVG is drawn at layout size
        out = tmp_path / ("picture" + extension)
        command.run("render", EXAMPLES / name, "-o", out, *flags)
        picture = render(chart, **options)
        expected = out.read_bytes()
        assert (picture.encode() if extension == ".svg" else picture) == expected, extension


def test_save_writes_the_format_of_the_extension(tmp_path):
    chart = plotwick.load(EXAMPLES / "styled_page.json")
    cases = {
        "chart.svg": plotwick.render_svg(chart).encode(),
        "chart.PNG": plotwick.render_png(chart),
        "chart.xaml": plotwick.to_xaml(chart).encode(),
    }
    for name, expected in cases.items():
        chart.save(tmp_path / name)
        assert (tmp_path / name).read_bytes() == expected, name
    chart.save(tmp_path / "chart.pdf", width=300, height=200)
    assert (tmp_path / "chart.pdf").read_bytes().startswith(b"%PDF-")
    # An unknown extension or a failed render writes nothing and leaves no temporary file.
    with pytest.raises(ValueError, match="extension"):
        chart.save(tmp_path / "chart.gif")
    (tmp_path / "kept.png").write_bytes(b"old")
    with pytest.raises(plotwick.RenderError):
        chart.save(tmp_path / "kept.png", width=float("nan"))
    assert (tmp_path / "kept.png").read_bytes() == b"old"
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted([*cases, "chart.pdf", "kept.png"])


def test_trees_and_charts_draw_alike_and_bad_options_fail():
    chart = plotwick.load(EXAMPLES / "doughnut_other.json")
    tree = chart.Xaml.ChartMarkup()
    # A bare tree carries no title or description, nor the picture size of the document's "Fit";
    # otherwise the same picture.
    assert plotwick.render_png(tree, width=640, height=400) == plotwick.render_png(chart)
    assert plotwick.render_svg(plotwick.parse_xaml(plotwick.to_xaml(tree))) == plotwick.render_svg(tree)
    with pytest.raises(ValueError, match="background"):
        plotwick.render_png(tree, background="red")
    with pytest.raises(plotwick.RenderError):
        plotwick.render_png(tree, scale=0)
    with pytest.raises(TypeError, match="expected a chart"):
        plotwick.render_svg("chart.json")


def test_a_chart_shows_itself_in_a_notebook_as_svg():
    chart = plotwick.load(EXAMPLES / "doughnut_other.json")
    bundle = chart._repr_mimebundle_()
    assert list(bundle) == ["image/svg+xml"]
    assert bundle["image/svg+xml"] == plotwick.render_svg(chart)
