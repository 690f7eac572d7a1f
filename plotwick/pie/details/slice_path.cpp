#include <plotwick/pie/details/slice_path.hpp>

#include <charconv>  // std::to_chars
#include <cmath>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/runtime_error.hpp>

namespace plotwick::details {
namespace {

// π rounded to single precision, as in the arc conversions.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);

void AppendInteger(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

SlicePoint PolarPoint(float p_Degrees, int32_t p_DistancePx) {
    const double theta = static_cast<double>(p_Degrees) * kPi / 180;
    return {ToSingle(std::cos(theta) * p_DistancePx), ToSingle(std::sin(theta) * p_DistancePx)};
}

SliceSegments SegmentsOf(float arc_degrees) {
    const int32_t count = RoundToInt32(arc_degrees) / 90 + 1;
    if (count == 0) Raise(RuntimeError::DivisionByZero);
    return {count, ToSingle(static_cast<double>(arc_degrees) / count)};
}

std::string SliceOutline(const std::string& color, int32_t width_px) {
    std::string outline = "Stroke='";
    outline += color;
    outline += "' StrokeThickness='";
    AppendInteger(outline, width_px);
    outline += "px'";
    return outline;
}

void AppendFixed5(std::string& out, float value) {
    const double exact = value;
    if (!(std::fabs(exact) < 16777216.0)) {
        // Singles this large are whole numbers (and NaN or infinite values are not coordinates).
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, exact, std::chars_format::fixed, 0);
        out.append(buffer, result.ptr);
        out += ".00000";
        return;
    }
    // Exact: a single's 24 bits times the 12 odd bits of 100000 fit a double.
    const auto scaled = static_cast<int64_t>(std::round(exact * 100000.0));  // halves away from zero
    if (scaled < 0) out += '-';
    const int64_t magnitude = scaled < 0 ? -scaled : scaled;
    AppendInteger(out, magnitude / 100000);
    out += '.';
    char digits[5];
    int64_t fraction = magnitude % 100000;
    for (int i = 4; i >= 0; --i, fraction /= 10) digits[i] = static_cast<char>('0' + fraction % 10);
    out.append(digits, sizeof digits);
}

std::string SlicePathData(const SliceFigure& figure) {
    const int32_t radius = figure.diameter_px / 2;
    const SliceSegments& segments = figure.segments;

    std::string data;
    data.reserve(16 + static_cast<size_t>(segments.count > 0 ? segments.count : 0) * 48);
    data += "M ";
    AppendInteger(data, radius);
    data += ',';
    AppendInteger(data, radius);

    float end = figure.start_degrees;
    for (int32_t j = 0; j < segments.count; ++j) {
        end = ToSingle(static_cast<double>(end) + segments.degrees);
        const SlicePoint start_corner =
            PolarPoint(ToSingle(static_cast<double>(end) - segments.degrees), figure.diameter_px);
        const SlicePoint end_corner = PolarPoint(end, figure.diameter_px);
        // Corners are computed around the origin and moved to the centre.
        const auto centred = [radius](float coordinate) { return ToSingle(static_cast<double>(coordinate) + radius); };
        data += " L ";
        AppendInteger(data, RoundToInt32(centred(start_corner.x)));
        data += ',';
        AppendInteger(data, RoundToInt32(centred(start_corner.y)));
        data += " L ";
        AppendFixed5(data, centred(end_corner.x));
        data += ',';
        AppendFixed5(data, centred(end_corner.y));
        data += ' ';
    }
    if (figure.closed) data += 'Z';
    return data;
}

std::string SliceXaml(const SliceFigure& figure) {
    const std::string data = SlicePathData(figure);
    std::string xaml;
    xaml.reserve(64 + figure.outline.size() + figure.fill_color.size() + data.size());
    xaml += "<Path Name='Slice";
    AppendInteger(xaml, figure.position);
    xaml += "' ";
    xaml += figure.outline;
    xaml += " Fill='";
    xaml += figure.fill_color;
    xaml += "' Data='";
    xaml += data;
    xaml += "' />\r\n";
    return xaml;
}

}  // namespace plotwick::details
