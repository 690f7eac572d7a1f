// The line chart: the root, its series and points, the generator; points in bulk from buffers.

#include <algorithm>  // std::min
#include <cstring>    // std::memcpy
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include <events.hpp>

namespace plotwick::python {
namespace {

// A one-dimensional column of numbers from a Python object: a buffer (numpy arrays, array.array,
// memoryview) of doubles, floats or integers of any width, contiguous or strided, or else any
// sequence of real numbers.
class NumberColumn {
public:
    explicit NumberColumn(py::handle source, const char* role) {
        // The buffer protocol is tried first, since it gives access to the numbers without a
        // Python object for each. An object that exports a buffer is judged by it alone: a wrong
        // dimension or format raises and does not fall back to the sequence path.
        if (PyObject_CheckBuffer(source.ptr())) {
            buffer_ = py::reinterpret_borrow<py::buffer>(source).request();
            if (buffer_.ndim != 1)
                throw py::value_error(std::string(role) + ": expected a one-dimensional array, found " +
                                      std::to_string(buffer_.ndim) + " dimensions");
            kind_ = KindOf(buffer_.format, buffer_.itemsize);
            if (kind_ == Kind::Unknown)
                throw py::type_error(std::string(role) + ": expected numbers, found a buffer of format '" +
                                     buffer_.format + "'");
            size_ = static_cast<std::size_t>(buffer_.shape[0]);
            return;
        }
        // Any other sequence, read once into doubles.
        if (!PySequence_Check(source.ptr()) || PyUnicode_Check(source.ptr()) || PyBytes_Check(source.ptr()))
            throw py::type_error(std::string(role) + ": expected an array or a sequence of numbers");
        py::sequence sequence = py::reinterpret_borrow<py::sequence>(source);
        values_.reserve(sequence.size());
        for (py::handle item : sequence) {
            // PyFloat_AsDouble returns -1.0 on failure, which is also a valid number, so the error
            // indicator decides. A column holding -1.0 is accepted, while a text item raises
            // Python's own error.
            const double value = PyFloat_AsDouble(item.ptr());
            if (value == -1.0 && PyErr_Occurred()) throw py::error_already_set();
            values_.push_back(value);
        }
        size_ = values_.size();
    }

    std::size_t size() const noexcept { return size_; }
    // Whether Read hands out the values themselves, with nothing to convert.
    bool Direct() const noexcept {
        // Kind::None means that the numbers are already doubles in values_. A buffer qualifies
        // when its doubles lie 8 bytes apart; every second item of such an array has a stride of
        // 16 and must be converted.
        return kind_ == Kind::None ||
               (kind_ == Kind::Double && buffer_.strides[0] == static_cast<py::ssize_t>(sizeof(double)));
    }

    // The values from `first` on, as doubles: the buffer itself when it holds contiguous
    // doubles, else `count` values converted into `scratch`.
    std::span<const double> Read(std::size_t first, std::size_t count, std::vector<double>& scratch) const {
        // The caller keeps first + count within size(), as no branch checks it. A returned span
        // views values_, the buffer or the scratch vector, so it is valid while this column lives
        // and until the scratch is used again.
        if (kind_ == Kind::None) return std::span<const double>(values_).subspan(first, count);
        const auto* base = static_cast<const char*>(buffer_.ptr);
        const py::ssize_t stride = buffer_.strides[0];
        if (kind_ == Kind::Double && stride == static_cast<py::ssize_t>(sizeof(double)))
            return {reinterpret_cast<const double*>(base) + first, count};
        scratch.resize(count);
        // The index becomes signed before it is multiplied, because a reversed array has a
        // negative stride. With a stride of -8, item 3 lies 24 bytes before the base.
        for (std::size_t i = 0; i < count; ++i)
            scratch[i] = At(base + static_cast<py::ssize_t>(first + i) * stride);
        return scratch;
    }

private:
    // Unknown exists just for the constructor to reject, so a finished column never has it, and
    // the default branch in At handles Unsigned alone.
    enum class Kind { None, Unknown, Double, Float, Signed, Unsigned };

    static Kind KindOf(const std::string& format, py::ssize_t size) {
        std::string_view code = format;
        // The byte-order and size prefixes of the struct module; a buffer exported for this
        // process is in its own byte order.
        if (!code.empty() && (code[0] == '@' || code[0] == '=' || code[0] == '<')) code.remove_prefix(1);
        // One letter must remain after the prefix: "<d" becomes "d", while ">d" (big-endian), an
        // empty format and a record of several fields are Unknown. Integer kinds record the sign
        // but not the width, since 'l' has 4 or 8 bytes depending on the platform; At takes the
        // width from itemsize.
        if (code.size() != 1) return Kind::Unknown;
        switch (code[0]) {
            case 'd': return size == 8 ? Kind::Double : Kind::Unknown;
            case 'f': return size == 4 ? Kind::Float : Kind::Unknown;
            case 'b': case 'h': case 'i': case 'l': case 'q': case 'n': return Kind::Signed;
            case 'B': case 'H': case 'I': case 'L': case 'Q': case 'N': case '?': return Kind::Unsigned;
            default: return Kind::Unknown;
        }
    }

    double At(const char* item) const {
        switch (kind_) {
            case Kind::Double: return Load<double>(item);
            case Kind::Float: return Load<float>(item);
            case Kind::Signed:
                switch (buffer_.itemsize) {
                    case 1: return Load<int8_t>(item);
                    case 2: return Load<int16_t>(item);
                    case 4: return Load<int32_t>(item);
                    // A double holds integers exactly up to 2^53; larger ones are rounded, so
                    // 9007199254740993 becomes 9007199254740992. The same goes for the unsigned
                    // case below.
                    default: return static_cast<double>(Load<int64_t>(item));
                }
            default:
                switch (buffer_.itemsize) {
                    case 1: return Load<uint8_t>(item);
                    case 2: return Load<uint16_t>(item);
                    case 4: return Load<uint32_t>(item);
                    default: return static_cast<double>(Load<uint64_t>(item));
                }
        }
    }

    template <class T>
    static double Load(const char* item) {
        T value;
        std::memcpy(&value, item, sizeof value);  // strided items need not be aligned
        return static_cast<double>(value);
    }

    // Holds the exporter's buffer view until the column is destroyed, which keeps the memory
    // behind ptr valid. Releasing the view is a Python call, so a column must be destroyed with
    // the interpreter lock held.
    py::buffer_info buffer_;
    Kind kind_ = Kind::None;
    std::size_t size_ = 0;
    std::vector<double> values_;
};

// Appends the columns' points, a block at a time so that converted values need little memory.
void Extend(CDataPoints& points, py::handle x_source, py::handle y_source) {
    // Both columns are opened and checked before the points are touched, so a bad y leaves the
    // series as it was even when x is fine.
    const NumberColumn x(x_source, "x"), y(y_source, "y");
    // Lengths are never padded or cut to match. The check that follows compares with the room left
    // instead of adding, so it cannot overflow itself: with 10 points present, at most 2147483637
    // more fit.
    if (x.size() != y.size()) Raise(RuntimeError::InvalidProcedureCall);
    // The whole length is checked before the first block, so that an error adds nothing.
    if (x.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() - points.Count()))
        Raise(RuntimeError::Overflow);
    // Two direct columns go over in one call without a copy. Otherwise blocks hold 65536 points,
    // so a scratch vector needs at most 512 KiB: 150000 points go as 65536, 65536 and 18928. Two
    // empty direct columns make the block 0, but the loop then never starts.
    const std::size_t block = x.Direct() && y.Direct() ? x.size() : std::size_t{1} << 16;
    std::vector<double> x_scratch, y_scratch;
    for (std::size_t first = 0; first < x.size(); first += block) {
        const std::size_t count = std::min(block, x.size() - first);
        // Each column has its own scratch vector, because both spans must stay valid during this
        // call. The next round overwrites them.
        points.Extend(x.Read(first, count, x_scratch), y.Read(first, count, y_scratch));
    }
}

}  // namespace

void BindLine(py::module_& m) {
    Class<CDataPoint> point(m, "CDataPoint", "One (X, Y) point of a series, live while it is in its list.");
    PLOTWICK_PROPERTY(point, CDataPoint, X, double);
    PLOTWICK_PROPERTY(point, CDataPoint, Y, double);
    // Python's float repr gives the shortest text that reads back as the same number, for example
    // CDataPoint(X=1.0, Y=2.5).
    point.def("__repr__", [](const CDataPoint& p) {
        return "CDataPoint(X=" + py::repr(py::float_(p.X())).cast<std::string>() +
               ", Y=" + py::repr(py::float_(p.Y())).cast<std::string>() + ")";
    });

    Class<CDataPoints> points(m, "CDataPoints", "The points of a series in insertion order, at positions 1 to Count.");
    PLOTWICK_READONLY(points, CDataPoints, Count);
    points.def("Add", &CDataPoints::Add, py::arg("p_XValue"), py::arg("p_YValue"), "Appends a point and returns it.");
    points.def("Extend", &Extend, py::arg("x"), py::arg("y"),
               "Appends the points (x[i], y[i]) from two arrays or sequences of numbers of the same length, "
               "without a Python step per point; error 5 when the lengths differ.");
    points.def("Remove", [](CDataPoints& p, Int32 i) { p.Remove(i); }, py::arg("p_OneBasedIndex"),
               "Removes the point at a position; error 9 outside 1 to Count.");
    points.def("Clear", &CDataPoints::Clear);
    points.def("DataPoint", [](const CDataPoints& p, Int32 i) { return p.DataPoint(i); }, py::arg("p_OneBasedIndex"),
               "The live point at a position; error 9 outside 1 to Count.");
    Sequence(points, &CDataPoints::DataPoint);

    Class<CSeries> series(m, "CSeries", "One line of a line chart: caption, points and the look of its line.");
    PLOTWICK_TEXT(series, CSeries, Caption);
    PLOTWICK_READONLY(series, CSeries, DataPoints);
    PLOTWICK_READONLY(series, CSeries, LineColor);
    PLOTWICK_PROPERTY(series, CSeries, LinePx, Int32);

    Class<CSeriesCollection> collection(m, "CSeriesCollection", "The series of a line chart, at positions 1 to Count.");
    collection.def("Add", &CSeriesCollection::Add, "Appends a series and returns it.");
    collection.def("Remove", [](CSeriesCollection& c, Int32 i) { c.Remove(i); }, py::arg("p_OneBasedIndex"),
                   "Removes the series at a position; error 9 outside 1 to Count.");
    collection.def("Clear", &CSeriesCollection::Clear);
    PLOTWICK_READONLY(collection, CSeriesCollection, Count);
    collection.def("Item", [](const CSeriesCollection& c, Int32 i) { return c.Item(i); }, py::arg("p_OneBasedIndex"),
                   "The series at a position; error 9 outside 1 to Count.");
    Sequence(collection, &CSeriesCollection::Item);

    // The Python object is the sole owner of the subscription, so a caller who drops the result of
    // BeforeAxisStepCaption ends it at once. In a with block __enter__ hands back the same object,
    // and __exit__ resets it and returns None, so an exception from the block passes on.
    py::class_<CaptionSubscription>(m, "Subscription", "A handler's subscription to an event, until it is reset.")
        .def("Reset", &CaptionSubscription::Reset, "Ends the subscription; the handler is not called again.")
        .def_property_readonly("Active", &CaptionSubscription::Active)
        .def("__enter__", [](py::object self) { return self; })
        .def("__exit__", [](CaptionSubscription& s, py::args) { s.Reset(); });

    Class<CChartLineXaml> xaml(m, "CChartLineXaml", "The markup generator of a line chart.");
    // The tree is built without the interpreter lock, and pybind11 takes it back before converting
    // the result. Anything the build calls in Python must acquire the lock itself, as the handlers
    // made by SubscribeCaptions do.
    xaml.def("ChartMarkup", &CChartLineXaml::ChartMarkup, py::call_guard<py::gil_scoped_release>(),
             "A new markup tree of the chart; its root is the page Border.");
    BindCaptionEvent(xaml);

    Class<CChartLine> line(m, "CChartLine", "A multi-series line chart over two numeric axes.");
    line.def_static("Create", &CChartLine::Create, "A new line chart with its defaults.");
    PLOTWICK_READONLY(line, CChartLine, Xaml);
    line.def("Reset", &CChartLine::Reset, "Back to a new chart's series, settings and generator.");
    PLOTWICK_READONLY(line, CChartLine, Page);
    PLOTWICK_READONLY(line, CChartLine, Title);
    PLOTWICK_READONLY(line, CChartLine, Legend);
    PLOTWICK_READONLY(line, CChartLine, DataBorders);
    PLOTWICK_READONLY(line, CChartLine, Series);
    // The axis returned is the object whose address fit looks up for the members set through
    // Python, so settings made on it are found again under "/Axes/axis_X" or "/Axes/axis_Y".
    line.def("Axes", [](const CChartLine& c, Int32 axis) { return c.Axes(static_cast<int32_t>(axis)); }, py::arg("p_Axis"),
             "The X axis for axis_X (0), the Y axis for axis_Y (1); error 9 for any other value.");
    BindCaptionEvent(line);
}

}  // namespace plotwick::python
