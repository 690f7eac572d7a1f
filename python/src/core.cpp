// The library surface shared by the charts: colours, fonts, page, title, legend, axes, borders.

#include <binding.hpp>

namespace plotwick::python {
namespace {

// The margins and paddings that a title and a legend box share, with their group setters.
template <class T>
void BindBoxSpacing(Class<T>& cls) {
    // T must offer every member named here under the same name, or the template does not compile
    // for it. BindStyling calls this for CTitle and CLegend; a member that just one of the two
    // boxes has, such as the legend's Visible, is bound there instead.
    PLOTWICK_PROPERTY(cls, T, MarginLeftPx, Int32);
    PLOTWICK_PROPERTY(cls, T, MarginTopPx, Int32);
    PLOTWICK_PROPERTY(cls, T, MarginRightPx, Int32);
    PLOTWICK_PROPERTY(cls, T, MarginBottomPx, Int32);
    PLOTWICK_PROPERTY(cls, T, PaddingLeftPx, Int32);
    PLOTWICK_PROPERTY(cls, T, PaddingTopPx, Int32);
    PLOTWICK_PROPERTY(cls, T, PaddingRightPx, Int32);
    PLOTWICK_PROPERTY(cls, T, PaddingBottomPx, Int32);
    // The group members are bound without a getter: once the sides differ, say a left margin of 4
    // and a right margin of 10, there is no single value that a read could return.
    PLOTWICK_WRITEONLY(cls, T, MarginLeftRightPx, Int32);
    PLOTWICK_WRITEONLY(cls, T, MarginTopBottomPx, Int32);
    PLOTWICK_WRITEONLY(cls, T, MarginPx, Int32);
    PLOTWICK_WRITEONLY(cls, T, PaddingLeftRightPx, Int32);
    PLOTWICK_WRITEONLY(cls, T, PaddingTopBottomPx, Int32);
    PLOTWICK_WRITEONLY(cls, T, PaddingPx, Int32);
}

void BindFont(py::module_& m) {
    Class<StdFont> font(m, "StdFont", "A font shared by the settings that use it: later changes show in the next tree.");
    // Create takes the name, the size and the bold flag, so the other three styles are set on the
    // new font before Python receives it. Each argument has a default and can be given by keyword:
    // StdFont(Italic=True) is Arial of size 8, italic and not bold.
    font.def(py::init([](std::string Name, double Size, bool Bold, bool Italic, bool Underline, bool Strikethrough) {
                 auto made = StdFont::Create(std::move(Name), Size, Bold);
                 made->Italic(Italic);
                 made->Underline(Underline);
                 made->Strikethrough(Strikethrough);
                 return made;
             }),
             py::arg("Name") = "Arial", py::arg("Size") = 8.0, py::arg("Bold") = false, py::arg("Italic") = false,
             py::arg("Underline") = false, py::arg("Strikethrough") = false);
    PLOTWICK_TEXT(font, StdFont, Name);
    PLOTWICK_PROPERTY(font, StdFont, Size, double);
    PLOTWICK_PROPERTY(font, StdFont, Bold, bool);
    PLOTWICK_PROPERTY(font, StdFont, Italic, bool);
    PLOTWICK_PROPERTY(font, StdFont, Underline, bool);
    PLOTWICK_PROPERTY(font, StdFont, Strikethrough, bool);
    // The text has the form of a constructor call. Name and size go through Python's own repr, so
    // quotes in a name are escaped and the size keeps its decimal point. A style appears when it
    // is on: a bold Arial of size 8 gives StdFont('Arial', 8.0, Bold=True), and the styles left
    // out match the constructor's defaults.
    font.def("__repr__", [](const StdFont& f) {
        return "StdFont(" + py::repr(py::str(f.Name())).cast<std::string>() + ", " +
               py::repr(py::float_(f.Size())).cast<std::string>() + (f.Bold() ? ", Bold=True" : "") +
               (f.Italic() ? ", Italic=True" : "") + (f.Underline() ? ", Underline=True" : "") +
               (f.Strikethrough() ? ", Strikethrough=True" : "") + ")";
    });
}

void BindColor(py::module_& m) {
    Class<CTransparentColor> color(m, "CTransparentColor", "A colour with a transparency from 0 (opaque) to 100.");
    PLOTWICK_PROPERTY(color, CTransparentColor, BaseColor, Color);
    PLOTWICK_PROPERTY(color, CTransparentColor, TransparencyPercent, Single);
    color.def("SetRGBA", &CTransparentColor::SetRGBA, py::arg("R"), py::arg("G"), py::arg("B"), py::arg("A"));
    color.def("MarkupColorString", &CTransparentColor::MarkupColorString);
    color.def("MarkupColorBrush", &CTransparentColor::MarkupColorBrush);

    m.def("Rgb", &Rgb, py::arg("red"), py::arg("green"), py::arg("blue"), "The OLE colour of red, green and blue.");
    // A lambda instead of the function's address takes the binding's Int32 and leaves overloads
    // and default arguments to an ordinary C++ call, which a function pointer cannot do. The
    // wrappers below for ColorString, GetSysColor and SetSysColor follow the same pattern.
    m.def("PaletteColor", [](Int32 n) { return PaletteColor(n); }, py::arg("n"),
          "The n-th colour of the default palette.");
    m.def("ColorString", [](Color color, Single transparency) { return ColorString(color, transparency); },
          py::arg("color"), py::arg("transparency_percent"), "\"#AARRGGBB\" of a colour and a transparency.");
    m.def("GetSysColor", [](Int32 index) { return GetSysColor(index); }, py::arg("index"));
    m.def("SetSysColor", [](Int32 index, Color color) { SetSysColor(index, color); }, py::arg("index"), py::arg("color"));
    m.def("ResetSysColors", &ResetSysColors);
}

void BindStyling(py::module_& m) {
    Class<CPage> page(m, "CPage", "The page behind a chart and the frame around it.");
    // BindBoxSpacing names MarginLeftPx and so on, while the page's members carry a Chart prefix,
    // so they are listed here. A change to the shared list does not reach the page.
    PLOTWICK_PROPERTY(page, CPage, ChartMarginLeftPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartMarginTopPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartMarginRightPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartMarginBottomPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartPaddingLeftPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartPaddingTopPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartPaddingRightPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartPaddingBottomPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartMarginLeftRightPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartMarginTopBottomPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartMarginPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartPaddingLeftRightPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartPaddingTopBottomPx, Int32);
    PLOTWICK_WRITEONLY(page, CPage, ChartPaddingPx, Int32);
    PLOTWICK_READONLY(page, CPage, PageBackcolor);
    PLOTWICK_READONLY(page, CPage, ChartBorderColor);
    PLOTWICK_READONLY(page, CPage, ChartBackcolor);
    PLOTWICK_PROPERTY(page, CPage, ChartBorderPx, Int32);
    PLOTWICK_PROPERTY(page, CPage, ChartBorderRoundnessPx, Int32);

    Class<CTitle> title(m, "CTitle", "The title box of a chart and its text.");
    BindBoxSpacing(title);
    PLOTWICK_PROPERTY(title, CTitle, BorderPx, Int32);
    PLOTWICK_READONLY(title, CTitle, BorderColor);
    PLOTWICK_PROPERTY(title, CTitle, BorderRoundnessPx, Int32);
    PLOTWICK_READONLY(title, CTitle, Backcolor);
    PLOTWICK_TEXT(title, CTitle, Caption);
    PLOTWICK_PROPERTY(title, CTitle, FontColor, Color);
    // The font is passed as a shared pointer, so one StdFont can serve the title, the legend and
    // an axis at once; changing its Size then concerns all of them.
    PLOTWICK_PROPERTY(title, CTitle, Font, std::shared_ptr<StdFont>);

    Class<CLegend> legend(m, "CLegend", "The legend box of a pie or line chart.");
    BindBoxSpacing(legend);
    PLOTWICK_PROPERTY(legend, CLegend, Font, std::shared_ptr<StdFont>);
    PLOTWICK_PROPERTY(legend, CLegend, BorderPx, Int32);
    PLOTWICK_READONLY(legend, CLegend, BorderColor);
    PLOTWICK_PROPERTY(legend, CLegend, BorderRoundnessPx, Int32);
    PLOTWICK_READONLY(legend, CLegend, Backcolor);
    PLOTWICK_PROPERTY(legend, CLegend, Visible, bool);
}

void BindAxisAndBorders(py::module_& m) {
    // The members fit chooses note what the host sets, for fit to leave.
    Class<CAxis> axis(m, "CAxis", "The settings of one numeric axis: range, steps, length, ticks, grid lines, captions.");
    // A noted member ends up as a path in the fit options' Fixed list: MaxValue set on the X axis
    // of a line chart becomes "/Axes/axis_X/MaxValue". A member that fit newly starts to choose
    // needs the HOST form here too, or the next fit overwrites the host's value.
    PLOTWICK_HOST_PROPERTY(axis, CAxis, MinValue, double);
    PLOTWICK_HOST_PROPERTY(axis, CAxis, MaxValue, double);
    PLOTWICK_HOST_PROPERTY(axis, CAxis, Steps, Int32);
    PLOTWICK_HOST_PROPERTY(axis, CAxis, MagnitudePx, Int32);
    PLOTWICK_HOST_PROPERTY(axis, CAxis, TickMagnitudePx, Int32);
    PLOTWICK_PROPERTY(axis, CAxis, TickPenPx, Int32);
    PLOTWICK_READONLY(axis, CAxis, TickColor);
    PLOTWICK_PROPERTY(axis, CAxis, GridLinePx, Int32);
    PLOTWICK_READONLY(axis, CAxis, GridLineColor);
    PLOTWICK_HOST_TEXT(axis, CAxis, DisplayFormat);
    PLOTWICK_PROPERTY(axis, CAxis, CaptionFont, std::shared_ptr<StdFont>);
    PLOTWICK_PROPERTY(axis, CAxis, CaptionColor, Color);

    Class<CDataBorder> border(m, "CDataBorder", "One border line of a plot area.");
    PLOTWICK_PROPERTY(border, CDataBorder, Visible, bool);
    PLOTWICK_PROPERTY(border, CDataBorder, WidthPx, Int32);
    PLOTWICK_READONLY(border, CDataBorder, Color);

    Class<CDataBorders> borders(m, "CDataBorders", "The four border lines of a plot area.");
    // The side is unwrapped from the binding's Int32 to a plain int32_t before the call. A bad
    // side gives error 5 here, whereas a bad axis number in CChartLine.Axes gives error 9.
    borders.def("DataBorder", [](const CDataBorders& b, Int32 side) { return b.DataBorder(static_cast<int32_t>(side)); },
                py::arg("p_Side"), "The border of a side (me_BorderSide); error 5 outside 0 to 3.");
    PLOTWICK_WRITEONLY(borders, CDataBorders, Visible, bool);
    PLOTWICK_WRITEONLY(borders, CDataBorders, WidthPx, Int32);
    // The first Color is the member's name, the second the type of the value it takes.
    PLOTWICK_WRITEONLY(borders, CDataBorders, Color, Color);
    PLOTWICK_WRITEONLY(borders, CDataBorders, TransparencyPercent, Single);

    // The temporary is enough: creating it registers the type in the module, which keeps the type
    // after the binding object is gone.
    Class<CShared>(m, "CShared", "A public class without members, kept for hosts that name it.");
}

}  // namespace

// Fonts and colours are bound before the classes whose members use them, because pybind11 writes a
// signature's type names when a function is bound; a type not yet registered would show under its
// C++ name in the help text.
void BindCore(py::module_& m) {
    BindFont(m);
    BindColor(m);
    BindStyling(m);
    BindAxisAndBorders(m);

    m.def("FormatNumber", &FormatNumber, py::arg("value"), py::arg("pattern"),
          "A number formatted with a pattern of the classic Format language, as axis captions are.");
    m.def("ConvertArc",
          [](Single value, Int32 from, Int32 to) {
              // Int32 is a class, so each unit is first unwrapped to int32_t and then cast to the
              // enumeration. The cast checks no range: the number reaches ConvertArc as the caller
              // gave it.
              return ConvertArc(value, static_cast<ArcUnits>(static_cast<int32_t>(from)),
                                static_cast<ArcUnits>(static_cast<int32_t>(to)));
          },
          py::arg("p_Value"), py::arg("p_FromUnits"), py::arg("p_ToUnits"), "An arc in other units (ArcUnits).");
    // TwipsPerPixel is one overloaded C++ name, and overload_cast picks the getter here and the
    // setter below, which Python sees under two names. An inch has 1440 twips, so 96 dpi gives
    // 1440 / 96 = 15, and a font of 8 points (160 twips) is about 10.7 pixels high.
    m.def("TwipsPerPixel", py::overload_cast<>(&TwipsPerPixel), "The display's twips per pixel (15 at 96 dpi).");
    m.def("SetTwipsPerPixel", py::overload_cast<double>(&TwipsPerPixel), py::arg("twips"),
          "Sets the twips per pixel that turn font points into pixels.");
}

}  // namespace plotwick::python
