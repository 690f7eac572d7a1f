// Markup trees from Python: the element type, XAML text, and pictures of a tree or a chart.

#include <optional>
#include <string>
#include <tuple>  // std::tie
#include <vector>

#include <plotwick/document/output.hpp>
#include <plotwick/render/render.hpp>

#include <documents.hpp>

namespace plotwick::python {
namespace {

// A tree to draw, with the text its picture carries: a tree as it is, or a chart's new tree.
struct Drawable {
    markup::ElementPtr tree;
    PictureText text;
};

Drawable DrawableOf(py::handle source) {
    // The chart's tree is built without the interpreter lock, as ChartMarkup is.
    const auto build = [](auto& chart) {
        Drawable drawable;
        {
            py::gil_scoped_release unlocked;
            drawable.tree = chart->Xaml()->ChartMarkup();
        }
        // After the build: a loaded chart's description says what its tree shows.
        drawable.text = PictureTextOf(chart.get(), chart->Title()->Caption(), drawable.tree.get());
        // A chart fitted through Python is drawn in the picture it was fitted to.
        if (const auto fitted = FittedPicture(chart)) std::tie(drawable.text.width, drawable.text.height) = *fitted;
        return drawable;
    };
    if (py::isinstance<markup::Element>(source)) return {source.cast<markup::ElementPtr>(), {}};
    if (py::isinstance<CChartPie>(source)) {
        auto chart = source.cast<std::shared_ptr<CChartPie>>();
        return build(chart);
    }
    if (py::isinstance<CChartLine>(source)) {
        auto chart = source.cast<std::shared_ptr<CChartLine>>();
        return build(chart);
    }
    if (py::isinstance<CChartSingleBar>(source)) {
        auto chart = source.cast<std::shared_ptr<CChartSingleBar>>();
        return build(chart);
    }
    throw py::type_error("expected a chart (CChartPie, CChartLine, CChartSingleBar) or a markup tree (Element), found " +
                         py::str(py::type::of(source)).cast<std::string>());
}

// The options as every face reads them (plotwick/document/output.hpp): an OptionError names the
// keyword and the bound, and reaches Python as a RenderError.
render::RenderOptions Options(const Drawable& drawable, std::optional<double> width, std::optional<double> height,
                              double scale, const std::optional<std::string>& background) {
    document::PictureOptions picture;
    // As the command: a document's "Fit" size unless the caller gives one.
    if (width) picture.width = document::CheckSize(*width, "width");
    else picture.width = drawable.text.width;
    if (height) picture.height = document::CheckSize(*height, "height");
    else picture.height = drawable.text.height;
    picture.scale = document::CheckScale(scale, "scale");
    if (background) picture.background = document::ParseBackground(*background, "background");
    return document::RenderOptionsOf(picture, drawable.text.title, drawable.text.description);
}

py::bytes Bytes(const std::vector<std::uint8_t>& bytes) {
    return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The picture functions share their arguments: the source, then the slot and look by keyword.
template <class Function>
void DefinePicture(py::module_& m, const char* name, Function function, const char* doc) {
    m.def(name, function, py::arg("source"), py::kw_only(), py::arg("width") = py::none(),
          py::arg("height") = py::none(), py::arg("scale") = 1.0, py::arg("background") = py::none(), doc);
}

}  // namespace

void BindMarkup(py::module_& m) {
    Class<markup::Element> element(m, "Element", "An element of a markup tree: a type, its properties and children.");
    element.def_property_readonly("TypeName", [](const markup::Element& e) { return std::string(e.TypeName()); });
    element.def("FindName", &markup::Element::FindName, py::arg("name"),
                "This element or the first descendant with that Name, or None.");
    element.def("__repr__", [](const markup::Element& e) { return "<plotwick.Element " + std::string(e.TypeName()) + ">"; });

    m.def("to_xaml", [](py::handle source) { return markup::ToXaml(*DrawableOf(source).tree); }, py::arg("source"),
          "The XAML text of a tree, or of a chart's new tree.");
    m.def("parse_xaml", [](const std::string& text) { return markup::GetMarkupContext().Parse(text); }, py::arg("text"),
          "A tree of the kit from XAML text.");

    DefinePicture(
        m, "render_svg",
        [](py::handle source, std::optional<double> width, std::optional<double> height, double scale,
           std::optional<std::string> background) {
            const Drawable drawable = DrawableOf(source);
            const render::RenderOptions options = Options(drawable, width, height, scale, background);
            py::gil_scoped_release unlocked;
            return render::RenderSvg(*drawable.tree, options);
        },
        "The SVG document of a tree or a chart, laid out in width x height (unset: its own size).");
    DefinePicture(
        m, "render_png",
        [](py::handle source, std::optional<double> width, std::optional<double> height, double scale,
           std::optional<std::string> background) {
            const Drawable drawable = DrawableOf(source);
            const render::RenderOptions options = Options(drawable, width, height, scale, background);
            std::vector<std::uint8_t> png;
            {
                py::gil_scoped_release unlocked;
                png = render::RenderPng(*drawable.tree, options);
            }
            return Bytes(png);
        },
        "The PNG of a tree or a chart, `scale` device pixels to a layout pixel.");
    DefinePicture(
        m, "render_pdf",
        [](py::handle source, std::optional<double> width, std::optional<double> height, double scale,
           std::optional<std::string> background) {
            const Drawable drawable = DrawableOf(source);
            const render::RenderOptions options = Options(drawable, width, height, scale, background);
            std::vector<std::uint8_t> pdf;
            {
                py::gil_scoped_release unlocked;
                pdf = render::RenderPdf(*drawable.tree, options);
            }
            return Bytes(pdf);
        },
        "The one-page PDF of a tree or a chart.");
}

}  // namespace plotwick::python
