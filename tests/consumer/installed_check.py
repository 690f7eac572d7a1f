"""The Python module as a package installs it: found in the system's folder, with its libraries."""
import plotwick

assert plotwick.__file__.startswith("/usr/lib/python3/dist-packages/plotwick/"), plotwick.__file__
chart = plotwick.CChartPie.Create()
chart.Slices.Add().Percent = 100
assert plotwick.render_png(chart).startswith(b"\x89PNG")
print(plotwick.__version__)
