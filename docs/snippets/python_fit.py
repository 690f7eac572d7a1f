# The guide's Python fit program: a chart's open axes and sizes chosen for a picture.
import numpy as np

import plotwick

# [guide]
chart = plotwick.CChartLine.Create()
days = np.arange(365)
chart.Series.Add().DataPoints.Extend(days, 200 + 80 * np.sin(days / 58))
chart.Axes(plotwick.axis_Y).MinValue = 0             # set by the host: fit leaves it

for finding in plotwick.fit(chart, width=800, height=400):   # what it still shows badly
    print(finding.kind.name, finding.member, finding.message)
chart.save("visitors.svg")                           # drawn at 800 x 400, as fitted

default = plotwick.CChartLine.Create()
default.Series.Add().DataPoints.Extend(days, days * 3)
print([f.member for f in plotwick.diagnose(default)])   # ['/Axes/axis_X/MaxValue', ...]
# [guide end]
assert chart.Axes(plotwick.axis_Y).MinValue == 0 and chart.Axes(plotwick.axis_X).MaxValue >= 364
