# The guide's first Python program: a pie chart through the object model, drawn and saved.
import plotwick

# [guide]
chart = plotwick.CChartPie.Create()
chart.Title.Caption = "Monthly budget"
for caption, percent in [("Rent", 45), ("Food", 25), ("Savings", 30)]:
    slice_ = chart.Slices.Add()
    slice_.Caption = caption
    slice_.Percent = percent
print(len(chart.Slices), [s.Caption for s in chart.Slices])  # 3 ['Rent', 'Food', 'Savings']

tree = chart.Xaml.ChartMarkup()        # a new markup tree, as in C++
xaml = plotwick.to_xaml(tree)          # its XAML text
png = plotwick.render_png(chart, width=400, scale=2)   # bytes; render_svg gives str
chart.save("budget.svg")               # the format from the extension: .svg .png .pdf .xaml

try:
    chart.Slices.Slice(4)
except plotwick.RuntimeError as error:
    print(error.number, error)         # 9 Subscript out of range
# [guide end]
assert xaml.startswith("<Border") and png.startswith(b"\x89PNG")
