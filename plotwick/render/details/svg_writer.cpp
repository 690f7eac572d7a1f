/*
 * Turns a scene into SVG text at the end of a string. SvgWriter goes through the operations in
 * order: Group first opens or closes the <g> of the element an operation belongs to, then the
 * matching Write overload puts out its markup. Coordinates and sizes go through AppendNumber and
 * free text through AppendXmlText, so rounding and escaping each have one place. Clips and
 * opacities open a <g> that a later operation closes, so the output nests properly only if the
 * scene pairs its pushes and pops.
 */
#include <plotwick/render/details/svg_writer.hpp>

#include <algorithm>
#include <charconv>  // std::to_chars
#include <cmath>
#include <cstdint>
#include <variant>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/utf8.hpp>
#include <plotwick/render/details/generic_family.hpp>

namespace plotwick::render::details {

void AppendNumber(std::string& out, double value, int decimals) {
    static constexpr int64_t kPowers[] = {1, 10, 100, 1000, 10000};
    decimals = std::clamp(decimals, 0, 4);
    const int64_t unit = kPowers[decimals];
    const double scaled = std::round(value * static_cast<double>(unit));
    // Written as a negated test so that NaN enters too; it and the infinities come out as 0.
    if (!(std::abs(scaled) < 1e15)) {  // beyond exact integers, and never "nan"
        double rounded = std::isfinite(scaled) ? scaled / static_cast<double>(unit) : 0;
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed);
        out.append(buffer, result.ptr);
        return;
    }
    // Whole units of the last decimal, written by hand: the writer's hottest loop.
    int64_t units = static_cast<int64_t>(scaled);
    if (units < 0) {
        out += '-';  // never "-0": zero is not negative
        units = -units;
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    int64_t whole = units / unit, fraction = units % unit;
    do {
        *--p = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    out.append(p, end);
    // Past here some digit of the fraction is not 0, which is what stops the loop that strips
    // trailing zeros. With 0 decimals the fraction is 0, so tail is not used.
    if (fraction == 0) return;
    char tail[4];
    // Filled from the right over all the decimals, to keep leading zeros: 0.05 has fraction 5, and
    // tail becomes "05".
    for (int i = decimals - 1; i >= 0; --i) {
        tail[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    int length = decimals;
    while (tail[length - 1] == '0') --length;
    out += '.';
    out.append(tail, static_cast<std::size_t>(length));
}

// Escapes the double quote but not the apostrophe, so the result fits element content and
// attributes in double quotes only. Malformed bytes and characters XML forbids become the
// replacement character, which keeps the document well-formed.
void AppendXmlText(std::string& out, std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const markup::DecodedCharacter c = markup::DecodeNext(text, at);
        switch (c.code_point) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (c.valid && markup::IsXmlChar(c.code_point))
                    out.append(text.data() + at, c.length);
                else
                    out += markup::kReplacementUtf8;
        }
        at += c.length;
    }
}

namespace {

// Writes red 255, green 128, blue 0 as "#ff8000". Alpha has no place in this form; callers write
// it with Opacity.
void AppendColor(std::string& out, const Paint& paint) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (const uint8_t byte : {paint.red, paint.green, paint.blue}) {
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
}

// Writes one document: clip ids count up from 1 in each writer, so they are unique only within its
// output. The string is borrowed and must outlive the writer.
class SvgWriter {
public:
    explicit SvgWriter(std::string& out) : out_(out) {}

    void Document(const Scene& scene, const SvgInfo& info) {
        out_ += R"(<svg xmlns="http://www.w3.org/2000/svg" width=")";
        AppendNumber(out_, scene.width);
        out_ += R"(" height=")";
        AppendNumber(out_, scene.height);
        out_ += R"(" viewBox="0 0 )";
        AppendNumber(out_, scene.width);
        out_ += ' ';
        AppendNumber(out_, scene.height);
        // Strokes join as the markup's shapes do: mitred up to ten half-thicknesses from the
        // corner to the tip, which is SVG's measure of 10.
        out_ += R"(" role="img" stroke-miterlimit="10">)";
        out_ += '\n';
        if (!info.title.empty()) Element("title", info.title);
        if (!info.description.empty()) Element("desc", info.description);
        for (const PaintOp& op : scene.ops)
            std::visit(
                [this](const auto& o) {
                    // Must come before Write: an element's <g> has to be closed before a clip or
                    // opacity opens its own, or before a pop writes the </g> meant for that one.
                    Group(o);
                    Write(o);
                },
                op);
        // Closes the last element's group, if one is open; the PopClip itself is not written.
        Group(PopClip{});
        out_ += "</svg>\n";
    }

private:
    // The operations of one element, where the scene names it, in a <g> that says which element
    // it is; a clip or opacity group in between ends it, so that the groups nest.
    template <typename Op>
    void Group(const Op& op) {
        const Source* source = nullptr;
        if constexpr (requires { op.source; }) source = op.source;
        // Compares addresses, not names: two elements of the same type and name get a group each,
        // while consecutive operations of one element share theirs.
        if (source == group_) return;
        if (group_) out_ += "</g>\n";
        group_ = source;
        if (!source) return;
        out_ += R"(<g data-element=")";
        AppendXmlText(out_, source->type);
        out_ += '"';
        if (!source->name.empty()) {
            out_ += R"( data-name=")";
            AppendXmlText(out_, source->name);
            out_ += '"';
        }
        out_ += ">\n";
    }

    void Element(const char* name, std::string_view text) {
        out_ += '<';
        out_ += name;
        out_ += '>';
        AppendXmlText(out_, text);
        out_ += "</";
        out_ += name;
        out_ += ">\n";
    }

    void Write(const FillPath& op) {
        out_ += R"(<path d=")";
        PathData(op.path);
        out_ += '"';
        if (op.paint.red != 0 || op.paint.green != 0 || op.paint.blue != 0) {  // black is SVG's own fill
            out_ += R"( fill=")";
            AppendColor(out_, op.paint);
            out_ += '"';
        }
        Opacity("fill-opacity", op.paint.alpha);
        // Nonzero is SVG's default rule, so only the other one is named.
        if (op.even_odd) out_ += R"( fill-rule="evenodd")";
        out_ += "/>\n";
    }

    void Write(const StrokePath& op) {
        out_ += R"(<path d=")";
        PathData(op.path);
        // SVG would fill the path black if not told otherwise, and paints no stroke by default, so
        // here even black is written.
        out_ += R"(" fill="none" stroke=")";
        AppendColor(out_, op.paint);
        out_ += '"';
        Opacity("stroke-opacity", op.paint.alpha);
        if (op.width != 1) {
            out_ += R"( stroke-width=")";
            AppendNumber(out_, op.width, 3);
            out_ += '"';
        }
        out_ += "/>\n";
    }

    void Write(const DrawText& op) {
        const ShapedText& text = *op.text;
        // The group may already be open by now; a line index past the end just adds nothing to it.
        if (op.line >= text.Lines.size()) return;
        const TextLine& line = text.Lines[op.line];
        if (op.decorations == markup::TextDecorations_Baseline || op.decorations == markup::TextDecorations_OverLine) {
            // SVG has no baseline decoration, and readers put an overline at their own height:
            // the bar is a path of its own.
            Path bar;
            AppendRect(bar, op.decoration);
            // Goes out before the text, so the glyphs are painted over the bar.
            Write(FillPath{std::move(bar), op.paint, false});
        }
        out_ += R"(<text x=")";
        AppendNumber(out_, op.origin.X);
        out_ += R"(" y=")";
        AppendNumber(out_, op.origin.Y);
        out_ += R"(" font-family=")";
        FamilyList(text);
        out_ += R"(" font-size=")";
        AppendNumber(out_, text.Style.Size * op.scale, 3);
        out_ += '"';
        if (text.Style.Weight != 400) {
            out_ += R"( font-weight=")";
            out_ += std::to_string(text.Style.Weight);
            out_ += '"';
        }
        if (text.Style.Style == markup::FontStyle_Italic) out_ += R"( font-style="italic")";
        if (text.Style.Style == markup::FontStyle_Oblique) out_ += R"( font-style="oblique")";
        switch (op.decorations) {
            case markup::TextDecorations_Underline: out_ += R"( text-decoration="underline")"; break;
            case markup::TextDecorations_Strikethrough: out_ += R"( text-decoration="line-through")"; break;
            default: break;
        }
        if (op.paint.red != 0 || op.paint.green != 0 || op.paint.blue != 0) {
            out_ += R"( fill=")";
            AppendColor(out_, op.paint);
            out_ += '"';
        }
        Opacity("fill-opacity", op.paint.alpha);
        // By default SVG readers drop spaces at the ends and merge runs of them, which would shift
        // the text from where it was measured.
        if (line.Text.find("  ") != std::string::npos || (!line.Text.empty() && (line.Text.front() == ' ' || line.Text.back() == ' ')))
            out_ += R"( xml:space="preserve")";
        out_ += '>';
        AppendXmlText(out_, line.Text);
        out_ += "</text>\n";
    }

    // Defines the clip, then opens a <g> that uses it and stays open until the matching PopClip.
    void Write(const PushClip& op) {
        const int id = ++clip_ids_;
        out_ += R"(<clipPath id="c)";
        out_ += std::to_string(id);
        out_ += R"("><rect x=")";
        AppendNumber(out_, op.rect.X);
        out_ += R"(" y=")";
        AppendNumber(out_, op.rect.Y);
        out_ += R"(" width=")";
        // A negative size is an error in SVG; 0 is valid and hides everything clipped.
        AppendNumber(out_, std::max(0.0, op.rect.Width));
        out_ += R"(" height=")";
        AppendNumber(out_, std::max(0.0, op.rect.Height));
        out_ += R"("/></clipPath>)";
        out_ += '\n';
        out_ += R"(<g clip-path="url(#c)";
        out_ += std::to_string(id);
        out_ += ")\">";
        out_ += '\n';
    }
    void Write(const PopClip&) { out_ += "</g>\n"; }
    void Write(const PushOpacity& op) {
        out_ += R"(<g opacity=")";
        AppendNumber(out_, op.opacity, 3);
        out_ += R"(">)";
        out_ += '\n';
    }
    void Write(const PopOpacity&) { out_ += "</g>\n"; }

    // The family asked for, the one that was measured, then a generic family, so that a reader
    // without the first uses the same fallback the text was measured with.
    void FamilyList(const ShapedText& text) {
        std::string_view families[2] = {text.Style.Family, text.MeasuredFamily};
        bool first = true;
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string_view family = families[i];
            // Names the measured family only where it differs from the one asked for.
            if (family.empty() || (i == 1 && family == families[0])) continue;
            if (!first) out_ += ", ";
            first = false;
            std::string name;
            for (const char c : family)
                if (c != '\'' && c != '"' && c != '\\') name += c;  // cannot be written in a quoted CSS name here
            out_ += '\'';
            AppendXmlText(out_, name);  // the name may hold any text a tree holds
            out_ += '\'';
        }
        if (!first) out_ += ", ";
        out_ += GenericFamily(text.MeasuredFamily.empty() ? text.Style.Family : text.MeasuredFamily);
    }

    // Leaves the attribute out at full opacity, the default for each attribute passed here.
    void Opacity(const char* attribute, double alpha) {
        if (alpha >= 1) return;
        out_ += ' ';
        out_ += attribute;
        out_ += R"(=")";
        AppendNumber(out_, alpha, 3);
        out_ += '"';
    }

    // Path data in its short form: horizontal and vertical lines as H and V, repeated commands
    // without their letter, a separator only where the next number needs one.
    void PathData(const Path& path) {
        std::size_t p = 0;
        char last = 0;
        // NaN equals nothing, so no line is shortened to H or V before a verb has set the pen.
        double x = NAN, y = NAN;  // the pen, as written
        for (const Path::Verb verb : path.verbs) {
            switch (verb) {
                case Path::Verb::Move:
                    Command('M', last);
                    Coordinates(path.points[p]);
                    x = Rounded(path.points[p].X), y = Rounded(path.points[p].Y);
                    last = 'L';  // numbers after M continue as L
                    ++p;
                    break;
                case Path::Verb::Line: {
                    const double nx = Rounded(path.points[p].X), ny = Rounded(path.points[p].Y);
                    // Compares rounded values, since those are what a reader sees: a line from y
                    // 5.001 to 5.004 is written as horizontal. Coordinates are absolute, so the
                    // rounding does not build up along the path.
                    if (ny == y && nx != x) {
                        Command('H', last);
                        Coordinate(nx);
                    } else if (nx == x && ny != y) {
                        Command('V', last);
                        Coordinate(ny);
                    } else {
                        Command('L', last);
                        Coordinates(path.points[p]);
                    }
                    x = nx, y = ny;
                    ++p;
                    break;
                }
                case Path::Verb::Cubic:
                    Command('C', last);
                    Coordinates(path.points[p]);
                    Coordinates(path.points[p + 1]);
                    Coordinates(path.points[p + 2]);
                    x = Rounded(path.points[p + 2].X), y = Rounded(path.points[p + 2].Y);
                    p += 3;
                    break;
                case Path::Verb::Close:
                    out_ += 'Z';
                    // Makes the next command write its letter, even if it is the one used before
                    // the Z.
                    last = 'Z';
                    break;
            }
        }
    }

    // Has to round to as many decimals as AppendNumber writes by default, or the pen would differ
    // from the written text.
    static double Rounded(double v) { return std::round(v * 100) / 100; }

    void Command(char command, char& last) {
        if (command != last) {
            out_ += command;
            last = command;
            at_command_ = true;
        }
    }
    void Coordinates(const Point& p) {
        Coordinate(p.X);
        Coordinate(p.Y);
    }
    // The number is formed aside because its first character decides the separator: a minus sign
    // separates by itself, and so does a command letter just before. number_ is a member so that
    // its storage is reused.
    void Coordinate(double v) {
        number_.clear();
        AppendNumber(number_, v);
        if (!at_command_ && number_[0] != '-') out_ += ' ';
        out_ += number_;
        at_command_ = false;
    }

    const Source* group_ = nullptr;  // the element whose <g> is open
    std::string& out_;
    std::string number_;
    // True from a command letter until its first number is written.
    bool at_command_ = false;
    int clip_ids_ = 0;
};

}  // namespace

void WriteSvg(const Scene& scene, const SvgInfo& info, std::string& out) {
    // A rough guess to save reallocations, 1216 more bytes for 10 operations; the string still
    // grows if needed. Text already in out is kept.
    out.reserve(out.size() + 256 + scene.ops.size() * 96);
    SvgWriter(out).Document(scene, info);
}

}  // namespace plotwick::render::details
