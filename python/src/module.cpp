// The compiled part of `import plotwick`: the object model, the markup trees, pictures and documents.

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include <plotwick/document/load.hpp>
#include <plotwick/document/output.hpp>
#include <plotwick/fit/fit.hpp>
#include <plotwick/render/render.hpp>

#include <binding.hpp>

namespace pybind11::detail {

// Takes whatever implements __index__, so Python ints, bools and IntEnum members pass. Returning
// false lets pybind11 try the next overload and, when none fits, raise TypeError; a number that is
// an integer but too large throws instead, which ends the call with the overflow error.
bool type_caster<plotwick::python::Int32>::load(handle source, bool) {
    if (!source || PyFloat_Check(source.ptr())) return false;
    object index = reinterpret_steal<object>(PyNumber_Index(source.ptr()));
    if (!index) {
        // PyNumber_Index has left a Python error pending. Returning false means "not this type",
        // so the error must not outlive the attempt.
        PyErr_Clear();
        return false;
    }
    int overflow = 0;
    // An integer beyond long long sets overflow to -1 or 1 and returns -1 without a Python error,
    // so the number counts only while overflow is 0. 2147483648 fits long long and is caught by
    // the range test instead.
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        plotwick::Raise(plotwick::RuntimeError::Overflow);
    value.value = static_cast<int32_t>(number);
    return true;
}

// Wider than the Int32 caster: floats, ints and objects with a numeric conversion pass. Text is
// refused even when its class defines __float__, and a complex number gets past the first test but
// fails in PyFloat_AsDouble and is refused there.
bool type_caster<plotwick::python::Single>::load(handle source, bool) {
    if (!source || !(PyFloat_Check(source.ptr()) || PyLong_Check(source.ptr()) || PyNumber_Check(source.ptr())) ||
        PyUnicode_Check(source.ptr()))
        return false;
    const double number = PyFloat_AsDouble(source.ptr());
    // -1.0 is both a legal value and the error signal of PyFloat_AsDouble, so only a pending
    // Python error tells them apart. 10**400, for example, comes back as -1.0 with OverflowError
    // set.
    if (number == -1.0 && PyErr_Occurred()) {
        // An integer too big for a double is an overflow like any other; other types are refused.
        const bool too_big = PyErr_ExceptionMatches(PyExc_OverflowError);
        // Cleared before both exits, but after the kind of error was read: Raise throws a C++
        // exception, which the translator below turns into a Python error of its own.
        PyErr_Clear();
        if (too_big) plotwick::Raise(plotwick::RuntimeError::Overflow);
        return false;
    }
    value.value = plotwick::ToSingle(number);
    return true;
}

// Works as the Int32 caster does, but over a wider range, as a colour may be written as a signed
// or as an unsigned 32-bit number: -2147483648 to 4294967295.
bool type_caster<plotwick::python::Color>::load(handle source, bool) {
    if (!source || PyFloat_Check(source.ptr())) return false;
    object index = reinterpret_steal<object>(PyNumber_Index(source.ptr()));
    if (!index) {
        PyErr_Clear();
        return false;
    }
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
    if (overflow != 0 || number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<uint32_t>::max())
        plotwick::Raise(plotwick::RuntimeError::Overflow);
    // The step through uint32_t wraps negative numbers modulo 2^32, so -1 and 4294967295 give the
    // same colour.
    value.value = static_cast<plotwick::OleColor>(static_cast<uint32_t>(number));
    return true;
}

}  // namespace pybind11::detail

namespace plotwick::python {
namespace {

// The enumerations, as IntEnum classes of the module; kept for the life of the process, as the
// module is never unloaded.
std::map<std::string, py::object>& Enumerations() {
    // Allocated and not deleted on purpose: a destructor run at process exit would release Python
    // objects when the interpreter may already be gone.
    static auto* enumerations = new std::map<std::string, py::object>;
    return *enumerations;
}

// Builds the class with the functional form of enum.IntEnum from (name, value) pairs. The name
// given here is also the key under which EnumValue looks the class up.
void AddEnumeration(py::module_& m, const char* name, std::initializer_list<std::pair<const char*, int32_t>> members) {
    py::list items;
    for (const auto& [member, value] : members) items.append(py::make_tuple(member, value));
    // Without the module argument, enum would have to work out __module__ from the calling frame,
    // and here the caller is compiled code.
    py::object type = py::module_::import("enum").attr("IntEnum")(name, items, py::arg("module") = "plotwick");
    m.attr(name) = type;
    // The members also by themselves, as C++ names them: plotwick.axis_X.
    for (const auto& [member, value] : members) m.attr(member) = type.attr(member);
    Enumerations()[name] = type;
}

// An exception class of the module, derived from a Python one. The reference returned is kept
// for the life of the process, as the translator needs the class until the very end.
py::handle AddException(py::module_& m, const char* name, py::handle base, const char* doc) {
    // Python requires the dotted form: the part before the last dot becomes the class's
    // __module__.
    py::object type = py::reinterpret_steal<py::object>(
        PyErr_NewExceptionWithDoc((std::string("plotwick.") + name).c_str(), doc, base.ptr(), nullptr));
    m.attr(name) = type;
    // The module attribute holds a reference of its own. This one is given up without being
    // decremented, so the handle stays valid even if Python code deletes or replaces the
    // attribute.
    return type.release();
}

}  // namespace

// Calling the IntEnum class with a number gives its member, and a ValueError for an unknown number
// is caught. A name that was not registered throws std::out_of_range from at(), which is not
// caught here.
py::object EnumValue(const char* enumeration, int32_t value) {
    try {
        return Enumerations().at(enumeration)(value);
    } catch (const py::error_already_set&) {
        // A value outside the enumeration, which C++ stores too: the plain number.
        return py::int_(value);
    }
}

}  // namespace plotwick::python

// Runs at import. Enumerations and exception classes are made first, then the translator that uses
// those classes, then the bindings of each area.
PYBIND11_MODULE(_plotwick, m) {
    namespace py = pybind11;
    using namespace plotwick;
    using namespace plotwick::python;
    m.doc() = "Pie, line and single-bar charts as XAML markup trees, SVG, PNG and PDF.";

    AddEnumeration(m, "me_Axis", {{"axis_X", axis_X}, {"axis_Y", axis_Y}});
    AddEnumeration(m, "me_BorderSide",
                   {{"border_Top", border_Top}, {"border_Right", border_Right}, {"border_Bottom", border_Bottom},
                    {"border_Left", border_Left}});
    AddEnumeration(m, "ArcUnits",
                   {{"arcunits_Degrees", arcunits_Degrees}, {"arcunits_Radians", arcunits_Radians},
                    {"arcunits_Percent", arcunits_Percent}});
    AddEnumeration(m, "ChartError", {{"error_TooManyDegrees", error_TooManyDegrees}});
    // What fit finds; its members only under the enumeration's name, as C++ scopes them.
    {
        using fit::FindingKind;
        // Spelled out because AddEnumeration would also put PointsOutside and the others on the
        // module itself.
        py::list items;
        // Only the first element names std::pair: that fixes the element type of the list, and the
        // braced ones after it convert to it.
        for (const auto& [name, kind] : {std::pair{"PointsOutside", FindingKind::PointsOutside},
                                         {"CaptionsOverlap", FindingKind::CaptionsOverlap},
                                         {"CaptionsCut", FindingKind::CaptionsCut},
                                         {"LegendCut", FindingKind::LegendCut},
                                         {"ChartCut", FindingKind::ChartCut}})
            items.append(py::make_tuple(name, static_cast<int32_t>(kind)));
        py::object type = py::module_::import("enum").attr("IntEnum")("FindingKind", items, py::arg("module") = "plotwick");
        m.attr("FindingKind") = type;
        // Registered by hand, as AddEnumeration does, so that EnumValue finds this class too.
        Enumerations()["FindingKind"] = type;
    }

    // Numbered run-time errors keep their number and text; the kit's, the renderer's and the
    // documents' errors keep their messages.
    static py::handle runtime_error = AddException(
        m, "RuntimeError", PyExc_RuntimeError,
        "A numbered run-time error of the object model: .number is 5, 6, 9, 11 or 91, the message its text.");
    static py::handle markup_error =
        AddException(m, "MarkupError", PyExc_ValueError, "A misuse of the markup kit, or XAML it cannot parse.");
    // Derived from MarkupError, which must therefore exist first; "except MarkupError" in Python
    // catches both.
    static py::handle parse_error = AddException(m, "ParseError", markup_error,
                                                 "XAML text the kit cannot parse; .offset is the byte offset.");
    static py::handle render_error =
        AddException(m, "RenderError", PyExc_ValueError, "A tree or an option the renderer cannot draw.");
    static py::handle document_error = AddException(
        m, "DocumentError", PyExc_ValueError,
        "A chart document that cannot be applied; the message names the JSON path. .kind (\"Syntax\", \"Value\", "
        "\"File\", \"Data\" or \"Chart\"), .document, .pointer, .line and .column (1-based, 0 when unknown) and "
        ".reason tell where and why.");
    // pybind11 takes a plain function pointer here, so the lambda cannot capture; it reaches the
    // exception classes because they are static. An exception that fits no handler leaves the
    // lambda again, and pybind11 passes it to the translators registered earlier.
    py::register_exception_translator([](std::exception_ptr thrown) {
        // Creates the exception instance itself, so that an attribute can be set before it is
        // raised. With a null attribute name the value is ignored.
        const auto raise = [](py::handle type, const char* message, const char* attribute, py::object value) {
            py::object error = type(message);
            if (attribute) error.attr(attribute) = std::move(value);
            PyErr_SetObject(type.ptr(), error.ptr());
        };
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const RuntimeError& error) {
            raise(runtime_error, error.what(), "number", py::int_(error.Number()));
        } catch (const markup::ParseError& error) {
            // Handlers are tried in order, so ParseError stands before MarkupError to keep its
            // offset.
            raise(parse_error, error.what(), "offset", py::int_(error.Offset()));
        } catch (const markup::MarkupError& error) {
            raise(markup_error, error.what(), nullptr, py::none());
        } catch (const render::RenderError& error) {
            raise(render_error, error.what(), nullptr, py::none());
        } catch (const document::OptionError& error) {
            raise(render_error, error.what(), nullptr, py::none());
        } catch (const document::DocumentError& error) {
            const auto kind = [](document::ErrorKind k) {
                switch (k) {
                    case document::ErrorKind::Syntax: return "Syntax";
                    case document::ErrorKind::Value: return "Value";
                    case document::ErrorKind::File: return "File";
                    case document::ErrorKind::Data: return "Data";
                    case document::ErrorKind::Chart: return "Chart";
                }
                // Reached only by a value outside the enumerators above; without a default label
                // the compiler can warn when a new kind is not handled.
                return "";
            };
            // Six attributes are needed here and the helper sets one, so the instance is built in
            // place.
            py::object raised = document_error(error.what());
            raised.attr("kind") = kind(error.Kind());
            raised.attr("document") = error.Document();
            raised.attr("pointer") = error.Pointer();
            raised.attr("line") = error.Line();
            raised.attr("column") = error.Column();
            raised.attr("reason") = error.Reason();
            PyErr_SetObject(document_error.ptr(), raised.ptr());
        }
    });

    plotwick::python::BindCore(m);
    plotwick::python::BindMarkup(m);
    plotwick::python::BindPie(m);
    plotwick::python::BindLine(m);
    plotwick::python::BindBar(m);
    plotwick::python::BindDocument(m);
    plotwick::python::BindFit(m);
}
