#pragma once

// What every part of the binding shares: the holder type, the checked number conversions, the
// enumerations as Python IntEnums, collections as Python sequences, and the property helpers.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <plotwick/plotwick.hpp>

namespace plotwick::python {

namespace py = pybind11;

// Every object of the object model is shared: Python holds the same std::shared_ptr as C++ would.
template <class T>
using Class = py::class_<T, std::shared_ptr<T>>;

// A 32-bit integer from any Python integer (or object with __index__); a value outside the range
// raises run-time error 6, as the object model does for integer conversions. Floats are refused.
struct Int32 {
    int32_t value = 0;
    operator int32_t() const noexcept { return value; }
};

// A single-precision value from any real number; error 6 when a finite value does not fit.
struct Single {
    float value = 0;
    operator float() const noexcept { return value; }
};

// An OLE colour from a signed or an unsigned 32-bit integer, so that 0x80000005 names a system
// colour as it does in C++; the getters give the signed value.
struct Color {
    OleColor value = 0;
    operator OleColor() const noexcept { return value; }
};

// The IntEnum of an enumeration, for values that C++ returns or passes to handlers.
py::object EnumValue(const char* enumeration, int32_t value);

// Binds the members shared by every part: the module's exceptions, enumerations and helpers.
void BindCore(py::module_& m);
void BindPie(py::module_& m);
void BindLine(py::module_& m);
void BindBar(py::module_& m);
void BindMarkup(py::module_& m);
void BindDocument(py::module_& m);
void BindFit(py::module_& m);

// Notes that the host set a member of an object through Python, which fitting then leaves as it
// is; ForgetSet when the object is back to its defaults (a chart's Reset, CBars.Clear).
void NoteSet(const std::shared_ptr<const void>& object, const char* member);
void ForgetSet(const std::shared_ptr<const void>& object);
// The picture a chart was last fitted to through Python, which its pictures take by default.
std::optional<std::pair<double, double>> FittedPicture(const std::shared_ptr<const void>& chart);

// A collection of 1-based items as a Python sequence: len() and iteration, in position order.
template <class Collection, class Item>
void Sequence(Class<Collection>& cls, std::shared_ptr<Item> (Collection::*item)(int32_t) const) {
    cls.def("__len__", [](const Collection& c) { return c.Count(); });
    cls.def(
        "__iter__",
        [item](const std::shared_ptr<Collection>& c) {
            // A generator over positions, reading Count at every step: removing items while
            // iterating ends the loop instead of raising.
            struct State {
                std::shared_ptr<Collection> collection;
                int32_t next = 1;
            };
            auto state = std::make_shared<State>(State{c});
            py::cpp_function next([state, item]() -> py::object {
                if (state->next > state->collection->Count()) return py::none();
                return py::cast(((*state->collection).*item)(state->next++));
            });
            // iter(callable, sentinel): items are never None.
            return py::module_::import("builtins").attr("iter")(next, py::none());
        },
        "Iterates over the items in position order.");
}

}  // namespace plotwick::python

namespace pybind11::detail {

template <>
struct type_caster<plotwick::python::Int32> {
    PYBIND11_TYPE_CASTER(plotwick::python::Int32, const_name("int"));
    bool load(handle source, bool);
    static handle cast(plotwick::python::Int32 value, return_value_policy, handle) {
        return PyLong_FromLong(value.value);
    }
};

template <>
struct type_caster<plotwick::python::Single> {
    PYBIND11_TYPE_CASTER(plotwick::python::Single, const_name("float"));
    bool load(handle source, bool);
    static handle cast(plotwick::python::Single value, return_value_policy, handle) {
        return PyFloat_FromDouble(value.value);
    }
};

template <>
struct type_caster<plotwick::python::Color> {
    PYBIND11_TYPE_CASTER(plotwick::python::Color, const_name("int"));
    bool load(handle source, bool);
    static handle cast(plotwick::python::Color value, return_value_policy, handle) {
        return PyLong_FromLong(value.value);
    }
};

}  // namespace pybind11::detail

// A property read and written through the getter and setter of the same name; V is the type the
// setter takes from Python (Int32, Single, Color, bool, double, std::string).
#define PLOTWICK_PROPERTY(cls, T, Name, V) \
    cls.def_property(#Name, [](const T& o) { return o.Name(); }, [](T& o, V v) { o.Name(v); })
// A property whose value fit may choose: what the host sets through Python stands when fitting.
#define PLOTWICK_HOST_PROPERTY(cls, T, Name, V)                                      \
    cls.def_property(                                                                \
        #Name, [](const T& o) { return o.Name(); },                                  \
        [](const std::shared_ptr<T>& o, V v) {                                       \
            o->Name(v);                                                              \
            NoteSet(o, #Name);                                                       \
        })
#define PLOTWICK_HOST_TEXT(cls, T, Name)                                             \
    cls.def_property(                                                                \
        #Name, [](const T& o) { return o.Name(); },                                  \
        [](const std::shared_ptr<T>& o, std::string v) {                             \
            o->Name(std::move(v));                                                   \
            NoteSet(o, #Name);                                                       \
        })
// A string property: the setter takes the text by value.
#define PLOTWICK_TEXT(cls, T, Name) \
    cls.def_property(#Name, [](const T& o) { return o.Name(); }, [](T& o, std::string v) { o.Name(std::move(v)); })
// A read-only property, such as a settings object that the host changes but cannot replace.
#define PLOTWICK_READONLY(cls, T, Name) cls.def_property_readonly(#Name, [](const T& o) { return o.Name(); })
// A write-only group setter, as a property whose read fails as Python's do.
#define PLOTWICK_WRITEONLY(cls, T, Name, V) \
    cls.def_property(#Name, nullptr, [](T& o, V v) { o.Name(v); })
