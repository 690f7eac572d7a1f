"""Charts from tables: pandas DataFrames, or any mapping of column names to arrays."""

from __future__ import annotations

import numpy as _np

from ._plotwick import CChartLine, CChartPie, CChartSingleBar, axis_X, axis_Y
from ._plotwick import fit as _fit

# Day 0 of OLE Automation dates, which the charts take for dates as the plotwick command does.
_OLE_EPOCH = _np.datetime64("1899-12-30", "D")


def ole_dates(values):
    """datetime64 values as OLE Automation dates: days since 1899-12-30, the time of day as the fraction.

    Before day 0 the whole days count down while the time of day still counts forward, so that
    1899-12-29 06:00 is -1.25, as the command reads ISO dates. NaT becomes NaN.
    """
    stamps = _np.asarray(values)
    if stamps.dtype.kind != "M":
        raise TypeError(f"expected datetime64 values, found {stamps.dtype}")
    days = stamps.astype("M8[D]")
    whole = (days - _OLE_EPOCH).astype("f8")
    time = ((stamps - days) / _np.timedelta64(1, "s")) / 86400.0
    dates = _np.where(whole >= 0, whole + time, whole - time)
    dates[_np.isnat(stamps)] = _np.nan
    return dates


def numbers(values):
    """A column as float64: dates become OLE dates, numbers are taken as they are."""
    array = _np.asarray(values)
    if array.dtype.kind == "M":
        return ole_dates(array)
    if array.dtype.kind not in "biuf":
        raise TypeError(f"expected a column of numbers or dates, found {array.dtype}")
    return array.astype("f8", copy=False)


def _column(frame, name):
    try:
        return frame[name]
    except KeyError:
        columns = list(getattr(frame, "columns", getattr(frame, "keys", lambda: [])()))
        raise KeyError(f"no column {name!r}; the columns are {columns}") from None


def _index_or_column(frame, name):
    if name is None:
        return frame.index
    return _column(frame, name)


def _is_dates(values):
    return _np.asarray(values).dtype.kind == "M"


def line(frame, x=None, y=None, *, title=None, fit=True, width=640, height=400):
    """A line chart with one series per column of ``y`` (a name or a list), over column ``x`` (the index if None).

    Each series is captioned with its column's name; rows where X or Y is missing (NaN, NaT) are
    left out of that series. Date columns (datetime64) become OLE dates, as the command reads ISO
    dates. With ``fit`` the axes (calendar steps for dates) and sizes are chosen for a ``width`` x
    ``height`` picture, as ``plotwick.fit`` does.
    """
    if y is None:
        y = [c for c in frame.columns if c != x]
    names = [y] if isinstance(y, str) else list(y)
    x_column = _index_or_column(frame, x)
    xs = numbers(x_column)
    chart = CChartLine.Create()
    if title is not None:
        chart.Title.Caption = title
    dates = [axis_X] if _is_dates(x_column) else []
    for name in names:
        column = _column(frame, name)
        ys = numbers(column)
        if len(ys) != len(xs):
            raise ValueError(f"column {name!r} has {len(ys)} values, X has {len(xs)}")
        if _is_dates(column) and axis_Y not in dates:
            dates.append(axis_Y)
        present = ~(_np.isnan(xs) | _np.isnan(ys))
        series = chart.Series.Add()
        series.Caption = str(name)
        if present.all():
            series.DataPoints.Extend(xs, ys)
        else:
            series.DataPoints.Extend(xs[present], ys[present])
    if fit:
        _fit(chart, width=width, height=height, dates=dates)
    return chart


def pie(frame, caption, share, *, title=None, fit=True, width=640, height=400):
    """A pie chart with a slice per row: captioned from column ``caption``, sized by its share of column ``share``.

    The shares are non-negative numbers; each slice gets its percentage of their sum. With ``fit``
    the diameter is chosen for a ``width`` x ``height`` picture.
    """
    shares = numbers(_column(frame, share))
    captions = [str(c) for c in _column(frame, caption)]
    if (shares < 0).any() or _np.isnan(shares).any():
        raise ValueError(f"column {share!r}: a share must be a number of at least 0")
    total = float(shares.sum())
    if not total > 0 or not _np.isfinite(total):
        raise ValueError(f"column {share!r}: the shares add up to {total}")
    chart = CChartPie.Create()
    if title is not None:
        chart.Title.Caption = title
    for text, value in zip(captions, shares):
        slice_ = chart.Slices.Add()
        slice_.Caption = text
        slice_.Percent = float(value) / total * 100
    if fit:
        _fit(chart, width=width, height=height)
    return chart


def bar(frame, caption, value, *, title=None, fit=True, width=640, height=400):
    """A single-bar chart with a bar per row: captioned from column ``caption``, its height from column ``value``.

    With ``fit`` the value axis (from 0 unless a value is negative) and the bars' widths are chosen
    for a ``width`` x ``height`` picture.
    """
    value_column = _column(frame, value)
    values = numbers(value_column)
    captions = [str(c) for c in _column(frame, caption)]
    chart = CChartSingleBar.Create()
    if title is not None:
        chart.Title.Caption = title
    bars = chart.BarAxis.Bars
    for text, amount in zip(captions, values):
        item = bars.Add()
        item.Caption = text
        item.Value = float(amount)
    if fit:
        _fit(chart, width=width, height=height, dates=[axis_Y] if _is_dates(value_column) else [])
    return chart
