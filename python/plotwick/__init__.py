"""Plotwick: pie, line and single-bar charts as XAML markup trees, SVG, PNG and PDF.

The object model is the C++ one: ``plotwick.CChartPie.Create()``, ``chart.Title.Caption = "Budget"``,
``chart.Slices.Add()``; ``chart.Xaml.ChartMarkup()`` builds a markup tree, which ``to_xaml`` writes
and ``render_svg``, ``render_png`` and ``render_pdf`` draw. ``fit`` chooses the axes and sizes a
chart leaves open for a picture; ``load`` applies a chart document as the ``plotwick`` command
does; ``line``, ``pie`` and ``bar`` make fitted charts from pandas frames.
"""

import json as _json
import os as _os
import tempfile as _tempfile
import warnings as _warnings

from ._plotwick import (  # noqa: F401  (the public names of the module)
    ArcUnits,
    CAxis,
    CBar,
    CBarAxis,
    CBars,
    CChartLine,
    CChartLineXaml,
    CChartPie,
    CChartPieXaml,
    CChartSingleBar,
    CChartSingleBarXaml,
    CDataBorder,
    CDataBorders,
    CDataPoint,
    CDataPoints,
    CLegend,
    CPage,
    CSeries,
    CSeriesCollection,
    CShared,
    CSlice,
    CSliceBorders,
    CSliceOther,
    CSlices,
    CTitle,
    CTransparentColor,
    ChartError,
    ColorString,
    ConvertArc,
    DocumentError,
    Element,
    Finding,
    FindingKind,
    FormatNumber,
    GetSysColor,
    MarkupError,
    PaletteColor,
    ParseError,
    RenderError,
    ResetSysColors,
    Rgb,
    RuntimeError,
    SetSysColor,
    SetTwipsPerPixel,
    StdFont,
    Subscription,
    TwipsPerPixel,
    arcunits_Degrees,
    arcunits_Percent,
    arcunits_Radians,
    axis_X,
    axis_Y,
    border_Bottom,
    border_Left,
    border_Right,
    border_Top,
    diagnose,
    error_TooManyDegrees,
    fit,
    me_Axis,
    me_BorderSide,
    parse_xaml,
    render_pdf,
    render_png,
    render_svg,
    to_xaml,
)
from ._plotwick import _document_warnings, _fit_to_show, _load
from ._frames import bar, line, pie  # noqa: F401

__version__ = "1.0.0"

_CHARTS = (CChartPie, CChartLine, CChartSingleBar)


class DocumentWarning(UserWarning):
    """Something a chart document sets that is allowed but likely not meant; ``str()`` is the line
    the command prints ("name: /pointer: warning: message"), with ``.pointer``, ``.line``,
    ``.column`` (1-based, 0 when unknown) and ``.message`` (the reason, without the place)."""

    def __init__(self, text, pointer="", line=0, column=0, message=""):
        super().__init__(text)
        self.pointer, self.line, self.column, self.message = pointer, line, column, message


def load(source, *, base_dir=None, width=None, height=None):
    """The chart of a chart document: a dict, JSON text, or the path of a .json file.

    The document is applied member by member as the ``plotwick`` command applies it; errors are
    DocumentError naming the document and the JSON path. CSV files named by the document are read
    relative to ``base_dir``: by default the document's folder, or the current folder for a dict or
    text. A document's ``"Fit"`` fits the chart to a ``width`` x ``height`` picture when they are
    given (as the command's ``--width`` and ``--height``), else to its own size; pictures of the
    chart are drawn at that size unless asked for another. What the document sets that is likely
    not meant is told as a DocumentWarning each (Python's warnings), as the command prints it.
    """
    if isinstance(source, dict):
        text, name, folder = _json.dumps(source, allow_nan=False), "<dict>", ""
    elif isinstance(source, str) and source.lstrip().startswith("{"):
        text, name, folder = source, "<text>", ""
    elif isinstance(source, (str, bytes, _os.PathLike)):
        path = _os.fsdecode(source)
        with open(path, "rb") as file:
            text = file.read().decode("utf-8")
        name, folder = path, _os.path.dirname(path)
    else:
        raise TypeError(f"load: expected a dict, JSON text or a path, found {type(source).__name__}")
    chart = _load(text, name, _os.fspath(base_dir) if base_dir is not None else folder, width, height)
    for warning in _document_warnings(chart):
        _warnings.warn(DocumentWarning(*warning), stacklevel=2)
    return chart


_WRITERS = {
    ".svg": lambda source, options: render_svg(source, **options).encode("utf-8"),
    ".png": lambda source, options: render_png(source, **options),
    ".pdf": lambda source, options: render_pdf(source, **options),
    ".xaml": lambda source, options: to_xaml(source).encode("utf-8"),
}


def save(source, path, *, width=None, height=None, scale=1.0, background=None):
    """Writes a chart or tree to a file whose extension names the format: .svg, .png, .pdf or .xaml.

    The file is written beside the target and renamed, so that a failure leaves no partial file.
    """
    target = _os.fspath(path)
    extension = _os.path.splitext(target)[1].lower()
    writer = _WRITERS.get(extension)
    if writer is None:
        raise ValueError(f'cannot tell the format of "{target}" from its extension: use .svg, .png, .pdf or .xaml')
    options = {"width": width, "height": height, "scale": scale, "background": background}
    if extension == ".xaml" and any(v is not None for v in (width, height, background)):
        raise ValueError("a .xaml file has no size or background")
    data = writer(source, options)
    folder = _os.path.dirname(_os.path.abspath(target))
    handle, temporary = _tempfile.mkstemp(dir=folder, prefix=".plotwick-", suffix=extension)
    try:
        with _os.fdopen(handle, "wb") as file:
            file.write(data)
        # The mode of the file it replaces, else that of a new file (mkstemp's is private).
        try:
            mode = _os.stat(target).st_mode & 0o7777
        except FileNotFoundError:
            mode = 0o644
        _os.chmod(temporary, mode)
        _os.replace(temporary, target)
    except BaseException:
        _os.unlink(temporary)
        raise


def _save_method(self, path, *, width=None, height=None, scale=1.0, background=None):
    """Writes the chart to a file whose extension names the format: .svg, .png, .pdf or .xaml."""
    save(self, path, width=width, height=height, scale=scale, background=background)


def _repr_mimebundle_(self, include=None, exclude=None):
    """How a notebook shows a chart: fitted (again as it last was, else to 640 x 400 pixels, which
    fit a notebook cell; a loaded chart as its document says), its picture as SVG."""
    _fit_to_show(self)
    return {"image/svg+xml": render_svg(self)}


# The classes and enumerations show as plotwick's own in messages and help.
for _name, _value in list(globals().items()):
    if isinstance(_value, type) and _value.__module__ == "plotwick._plotwick":
        _value.__module__ = "plotwick"
del _name, _value

for _chart in _CHARTS:
    _chart.save = _save_method
    _chart._repr_mimebundle_ = _repr_mimebundle_
Element.save = _save_method
del _chart
