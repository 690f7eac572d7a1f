"""Several Python threads build and render at once, each with the picture it would have alone."""

from concurrent.futures import ThreadPoolExecutor

import numpy as np

import plotwick
from conftest import EXAMPLES


def line_chart(seed):
    rng = np.random.default_rng(seed)
    chart = plotwick.CChartLine.Create()
    chart.Title.Caption = f"Series {seed}"
    chart.Series.Add().DataPoints.Extend(np.linspace(0, 100, 20_000), rng.random(20_000) * 100)
    return chart


def test_threads_render_at_once_with_the_pictures_of_a_single_thread():
    charts = [line_chart(seed) for seed in range(6)] + [plotwick.load(EXAMPLES / "weather_lines.json")]
    # Handlers that take the interpreter lock while trees are built without it.
    subscriptions = [c.BeforeAxisStepCaption(lambda axis, step, caption: f"{caption}{'xy'[axis]}") for c in charts]
    alone = [(plotwick.render_png(c), plotwick.render_svg(c), plotwick.to_xaml(c)) for c in charts]

    def work(index):
        chart = charts[index % len(charts)]
        return index, (plotwick.render_png(chart), plotwick.render_svg(chart), plotwick.to_xaml(chart))

    with ThreadPoolExecutor(max_workers=8) as pool:
        for index, pictures in pool.map(work, range(4 * len(charts))):
            assert pictures == alone[index % len(charts)], index
    assert all(s.Active for s in subscriptions)
