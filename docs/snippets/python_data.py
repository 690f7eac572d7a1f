# The guide's Python data program: points from numpy, captions from a handler, frames and documents.
import numpy as np
import pandas as pd

import plotwick

# [guide]
chart = plotwick.CChartLine.Create()
x = np.linspace(0, 100, 1_000_000)
series = chart.Series.Add()
series.Caption = "signal"
series.DataPoints.Extend(x, 50 + 40 * np.sin(x / 5))   # float64 or integer arrays, any buffer

def caption(axis, step, text):
    # The new caption, or None to keep it.
    return f"{text} s" if axis == plotwick.axis_X else None

with chart.BeforeAxisStepCaption(caption):   # subscribed until the block ends
    chart.save("signal.png")

weather = pd.read_csv("weather.csv")
lines = plotwick.line(weather, x="month", y=["rain_mm", "sun_hours"], title="Weather")
budget = plotwick.load({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "Rent", "Percent": 45}]}})
prices = plotwick.load("share_price.json")   # CSV files relative to the document
# [guide end]
assert chart.Series.Item(1).DataPoints.Count == 1_000_000 and len(lines.Series) == 2
