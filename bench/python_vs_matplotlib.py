"""Plotwick from Python against matplotlib, in one process and one run.

    cmake --build build/test --target bench_python        # or, with the module on PYTHONPATH:
    python3 bench/python_vs_matplotlib.py [--points N] [--repeat R]

Rows: a line of N points (1,000,000 by default) from numpy arrays to SVG and to PNG, each from the
arrays to the file's bytes, Plotwick and matplotlib (Agg, savefig to memory) at the same picture
size; Extend of the N points alone; and four threads rendering at once against one thread.
Each row is the best of R runs (5 by default: this machine is shared). The targets: SVG and PNG at least 10 times faster than matplotlib's
savefig, Extend under 10 ms; the script exits with 1 when one is missed.
"""

import argparse
import io
import sys
import time
from concurrent.futures import ThreadPoolExecutor

import numpy as np

import plotwick

WIDTH, HEIGHT = 640, 480  # the picture, in pixels (matplotlib: 6.4 x 4.8 inches at 100 dpi)


def best(run, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return min(times)


def plotwick_chart(x, y):
    chart = plotwick.CChartLine.Create()
    chart.Title.Caption = "A million points"
    series = chart.Series.Add()
    series.LinePx = 1
    series.DataPoints.Extend(x, y)
    for axis, values in ((plotwick.axis_X, x), (plotwick.axis_Y, y)):
        chart.Axes(axis).MinValue = float(values.min())
        chart.Axes(axis).MaxValue = float(values.max())
        chart.Axes(axis).Steps = 5
    chart.Axes(plotwick.axis_X).MagnitudePx = 500
    chart.Axes(plotwick.axis_Y).MagnitudePx = 360
    return chart


def plotwick_picture(x, y, render):
    return render(plotwick_chart(x, y), width=WIDTH, height=HEIGHT)


def matplotlib_picture(x, y, extension):
    import matplotlib

    matplotlib.use("Agg")
    from matplotlib import pyplot

    figure, axes = pyplot.subplots(figsize=(WIDTH / 100, HEIGHT / 100), dpi=100)
    axes.plot(x, y, linewidth=1)
    axes.set_title("A million points")
    out = io.BytesIO()
    figure.savefig(out, format=extension)
    pyplot.close(figure)
    return out.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    arguments = parser.parse_args()
    n, repeat = arguments.points, arguments.repeat
    rng = np.random.default_rng(1)
    x = np.linspace(0, 1000, n)
    y = np.cumsum(rng.normal(size=n))

    rows = []
    failures = []
    print(f"{n} points, {WIDTH}x{HEIGHT} pixels, best of {repeat}")
    for extension, render in (("svg", plotwick.render_svg), ("png", plotwick.render_png)):
        ours = best(lambda: plotwick_picture(x, y, render), repeat)
        theirs = best(lambda: matplotlib_picture(x, y, extension), repeat)
        rows.append((f"line to {extension.upper()}: plotwick", ours))
        rows.append((f"line to {extension.upper()}: matplotlib savefig", theirs))
        rows.append((f"line to {extension.upper()}: matplotlib / plotwick", theirs / ours))
        if theirs / ours < 10:
            failures.append(f"{extension.upper()} is {theirs / ours:.1f} times faster than matplotlib, not 10")

    def extend():
        plotwick.CChartLine.Create().Series.Add().DataPoints.Extend(x, y)

    extended = best(extend, max(repeat, 10))
    rows.append(("Extend", extended))
    if extended > 0.010:
        failures.append(f"Extend takes {extended * 1000:.1f} ms, not under 10")

    # Several threads at once: trees are built and drawn without the interpreter lock. Four
    # threads of a pool (started once, as a service's workers are) each draw a chart five times,
    # against one thread drawing the twenty.
    charts = [plotwick_chart(x[::4], y[::4]) for _ in range(4)]
    rounds = 5

    def draw(chart):
        for _ in range(rounds):
            plotwick.render_png(chart, width=WIDTH, height=HEIGHT)

    one = best(lambda: [draw(c) for c in charts], repeat)
    with ThreadPoolExecutor(max_workers=4) as pool:
        list(pool.map(draw, charts))  # the threads' first texts
        parallel = best(lambda: list(pool.map(draw, charts)), repeat)
    rows.append((f"{4 * rounds} PNGs of 250,000 points: one thread", one))
    rows.append((f"{4 * rounds} PNGs of 250,000 points: four threads", parallel))
    rows.append(("PNGs: one thread / four threads", one / parallel))

    for name, value in rows:
        text = f"{value:8.2f} x" if name.endswith(("plotwick", "threads")) and "/" in name else f"{value * 1000:8.1f} ms"
        print(f"{name:45} {text}")
    for failure in failures:
        print("missed:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
