/*
 * Turns a tree of elements into XAML text, appended piece by piece to one string. The root's start
 * tag first triggers a walk of the whole tree, which enforces the size limits and decides whether
 * the x prefix must be declared. Elements are then written recursively: properties as attributes,
 * then filled collections as property elements, then the content element, then the children. Each
 * property value is formatted by its kind, in forms that MarkupContext::Parse reads. Errors are
 * thrown as MarkupError, and the partial text is lost with the local string that held it.
 */
#include <plotwick/markup/xaml_writer.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>  // std::pair
#include <vector>

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/utf8.hpp>

namespace plotwick::markup {
namespace {

using details::ValueKind;

constexpr const char* kPresentationNamespace = "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
// Declared on the root only when a "{x:Null}" will be written, the one place where the output uses
// the x prefix.
constexpr const char* kXamlNamespace = "http://schemas.microsoft.com/winfx/2006/xaml";

// Holds a reference to the caller's string and only appends to it, so that string must outlive the
// Writer.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}

    // `indent` is in steps of two spaces; `depth` counts elements, the root at 1.
    void WriteElement(const Element& element, int indent, int depth, bool root) {
        // The same bound that Survey checks for the whole tree, applied here to the recursion
        // itself.
        if (depth > kMaxDepth) TooDeep();
        Indent(indent);
        out_ += '<';
        out_ += element.TypeName();
        if (root) {
            Attribute("xmlns", kPresentationNamespace);
            if (Survey(element)) Attribute("xmlns:x", kXamlNamespace);
        }
        const Element* content = nullptr;
        // A content element cannot be an attribute, so it is set aside until the start tag is
        // closed. A content property holding null leaves the pointer null and counts as no
        // content.
        for (const Element::Property& p : element.Properties()) {
            if (p.info->kind == ValueKind::Content) {
                content = std::get<ElementPtr>(p.value).get();
                continue;
            }
            out_ += ' ';
            out_ += p.info->name;
            out_ += "=\"";
            WriteValue(*p.info, p.value);
            out_ += '"';
        }
        bool has_collections = false;
        // Empty collections do not count: an element whose only collection is an empty Children is
        // still closed with " />".
        for (const auto& collection : element.Collections()) has_collections |= collection->Count() > 0;
        if (!content && !has_collections) {
            out_ += " />\n";
            return;
        }
        out_ += ">\n";
        const ElementCollection* children = nullptr;
        for (const auto& collection : element.Collections()) {
            if (collection->Count() == 0) continue;
            // Children are written directly inside the element, without a wrapper tag, and come
            // last, after the property elements and the content.
            if (collection->Name() == "Children") {
                children = collection.get();
                continue;
            }
            Indent(indent + 1);
            Open(element, *collection);
            // The wrapper tag takes one step of indent, hence two for the items, but is no
            // element, so depth grows by one. The parser counts alike: a property element keeps
            // its owner's depth.
            for (const ElementPtr& item : *collection) WriteElement(*item, indent + 2, depth + 1, false);
            Indent(indent + 1);
            out_ += "</";
            out_ += element.TypeName();
            out_ += '.';
            out_ += collection->Name();
            out_ += ">\n";
        }
        if (content) WriteElement(*content, indent + 1, depth + 1, false);
        if (children)
            for (const ElementPtr& child : *children) WriteElement(*child, indent + 1, depth + 1, false);
        Indent(indent);
        out_ += "</";
        out_ += element.TypeName();
        out_ += ">\n";
    }

private:
    void Open(const Element& element, const ElementCollection& collection) {
        out_ += '<';
        out_ += element.TypeName();
        out_ += '.';
        out_ += collection.Name();
        out_ += ">\n";
    }

    void Indent(int depth) { out_.append(static_cast<size_t>(depth) * 2, ' '); }

    // Appends the value without escaping, so it suits only constants that hold no quote or markup
    // character, such as the two namespaces.
    void Attribute(const char* name, const char* value) {
        out_ += ' ';
        out_ += name;
        out_ += "=\"";
        out_ += value;
        out_ += '"';
    }

    // Whether any element of the tree puts a property to no brush. The walk, with its own stack,
    // goes through the whole tree within the nesting and element bounds before anything is
    // written, so that a tree beyond them (one holding itself, or an element in 2^40 places)
    // fails at once instead of after writing a million elements.
    static bool Survey(const Element& root) {
        std::vector<std::pair<const Element*, int>> pending{{&root, 1}};
        size_t visited = 0;
        bool null_brush = false;
        while (!pending.empty()) {
            // The pair is copied, not referenced, because pop_back and the later emplace_back
            // calls would invalidate a reference into the vector.
            const auto [element, depth] = pending.back();
            pending.pop_back();
            if (depth > kMaxDepth) TooDeep();
            // Counts visits, not distinct elements: one held in two places is counted twice, just
            // as it would be written twice. That is what stops a tree of shared elements that
            // doubles at each level.
            if (++visited > kMaxWalkedElements) TooMany();
            for (const Element::Property& p : element->Properties()) {
                // No early return once a null brush is found, since the rest of the tree must
                // still be checked against the bounds.
                if (p.info->kind == ValueKind::Brush && !std::get<ElementPtr>(p.value)) null_brush = true;
                if (p.info->kind == ValueKind::Content)
                    if (const auto& child = std::get<ElementPtr>(p.value)) pending.emplace_back(child.get(), depth + 1);
            }
            for (const auto& collection : element->Collections())
                for (const ElementPtr& item : *collection) pending.emplace_back(item.get(), depth + 1);
        }
        return null_brush;
    }

    [[noreturn]] static void TooDeep() {
        throw MarkupError("ToXaml: elements nested deeper than " + std::to_string(kMaxDepth));
    }
    [[noreturn]] static void TooMany() {
        throw MarkupError("ToXaml: more than " + std::to_string(kMaxWalkedElements) + " elements");
    }

    // Shortest round-trip digits, in the layout .NET writes doubles in: plain digits from 1e-5 up
    // to 1e15 (where to_chars alone would pick "1e+05" for being shorter), an exponent with a
    // capital E beyond ("1E-07", "1E+15"); the XAML names of NaN and the infinities.
    void Number(double value) {
        if (std::isnan(value)) {
            out_ += "NaN";
            return;
        }
        if (std::isinf(value)) {
            out_ += value < 0 ? "-Infinity" : "Infinity";
            return;
        }
        // The longest output is 24 characters, a sign, 17 digits, a point and either leading zeros
        // or an exponent, so the to_chars results need no error check.
        char buffer[32];
        const double magnitude = std::fabs(value);
        // Zero needs its own test, being below 1e-5. With it 0 gives "0" rather than "0E+00", and
        // 100000 gives "100000".
        if (magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15)) {
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
            out_.append(buffer, result.ptr);
            return;
        }
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        std::replace(buffer, result.ptr, 'e', 'E');
        out_.append(buffer, result.ptr);
    }

    // A list parsed from text is written as that text; one made from points as " x y, " per point.
    void Points(const PointList& list) {
        if (!list.source.empty() || list.points.empty()) {
            Escaped(list.source);
            return;
        }
        // The points (1,2) and (3.5,4) give " 1 2,  3.5 4, ", with two spaces between points and a
        // trailing comma and space.
        for (const Point& p : list.points) {
            out_ += ' ';
            Coordinate(p.X);
            out_ += ' ';
            Coordinate(p.Y);
            out_ += ", ";
        }
    }

    // Whole pixels, as the charts put them, take the short way; the text is the same as Number's.
    void Coordinate(double value) {
        // The range test must come before the cast, because converting a double outside int32_t is
        // undefined; NaN fails it too and goes to Number. Negative zero is excluded because the
        // integer would lose its sign, where Number writes "-0".
        if (value >= -2147483648.0 && value <= 2147483647.0 && value == std::trunc(value) &&
            !(value == 0 && std::signbit(value)))
            Integer(static_cast<int32_t>(value));
        else
            Number(value);
    }

    void Integer(int32_t value) {
        char buffer[16];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
    }

    // Text as attribute content: markup characters and line breaks as references, and what an
    // XML 1.0 reader would reject (controls other than tab, CR and LF, U+FFFE, U+FFFF, bytes that
    // are not UTF-8) as U+FFFD, one for each maximal ill-formed piece.
    void Escaped(std::string_view text) {
        size_t start = 0;  // first byte not yet copied
        size_t i = 0;
        // Copies the pending run from start to i, appends the replacement and skips the size bytes
        // it stands for. For "a<b" it fires at i = 1: "a" and "&lt;" go out, start becomes 2, and
        // the final append adds "b". Text with nothing to replace is copied in one append.
        auto replace = [&](size_t size, std::string_view replacement) {
            out_.append(text.data() + start, i - start);
            out_ += replacement;
            i += size;
            start = i;
        };
        while (i < text.size()) {
            const DecodedCharacter c = DecodeNext(text, i);
            switch (c.code_point) {
                case '&': replace(1, "&amp;"); break;
                case '<': replace(1, "&lt;"); break;
                case '>': replace(1, "&gt;"); break;
                case '"': replace(1, "&quot;"); break;
                // Line breaks and tabs must be references: an XML reader turns literal ones in an
                // attribute value into spaces.
                case '\r': replace(1, "&#xD;"); break;
                case '\n': replace(1, "&#xA;"); break;
                case '\t': replace(1, "&#x9;"); break;
                default:
                    if (c.valid && IsXmlChar(c.code_point))
                        i += c.length;
                    else
                        replace(c.length, kReplacementUtf8);
                    break;
            }
        }
        out_.append(text.data() + start, text.size() - start);
    }

    void WriteValue(const details::PropertyInfo& info, const Value& value) {
        switch (info.kind) {
            case ValueKind::Integer:
                Integer(std::get<int32_t>(value));
                return;
            case ValueKind::Number:
                Number(std::get<double>(value));
                return;
            case ValueKind::Boolean:
                out_ += std::get<bool>(value) ? "True" : "False";
                return;
            case ValueKind::Text: {
                // "{" at the start would begin a markup extension; "{}" escapes it.
                const std::string& text = std::get<std::string>(value);
                // The parser strips one leading "{}" from a text attribute, so "{a}" goes out as
                // "{}{a}" and comes back as "{a}". Text that itself starts with "{}" survives in
                // the same way.
                if (text.starts_with('{')) out_ += "{}";
                Escaped(text);
                return;
            }
            case ValueKind::Thickness: {
                // All four sides are written even when equal, in the order in which the parser
                // reads four values.
                const Thickness& t = std::get<Thickness>(value);
                Number(t.Left);
                out_ += ',';
                Number(t.Top);
                out_ += ',';
                Number(t.Right);
                out_ += ',';
                Number(t.Bottom);
                return;
            }
            case ValueKind::Brush: {
                const ElementPtr& brush = std::get<ElementPtr>(value);
                if (!brush) {
                    out_ += "{x:Null}";
                } else {
                    // A brush is reduced to its colour; one with no Color property found is
                    // written as "#00000000".
                    const Value* color = brush->Find(details::PropertyId::Color);
                    out_ += ColorText(color ? std::get<int32_t>(*color) : 0);
                }
                return;
            }
            case ValueKind::Color:
                out_ += ColorText(std::get<int32_t>(value));
                return;
            case ValueKind::GridLength: {
                const GridLength& length = std::get<GridLength>(value);
                if (length.Kind == GridLength::Unit::Auto) {
                    out_ += "Auto";
                } else if (length.Kind == GridLength::Unit::Star) {
                    // A weight of 1 is written as a bare "*", which the parser reads back as 1; a
                    // weight of 2.5 gives "2.5*".
                    if (length.Value != 1) Number(length.Value);
                    out_ += '*';
                } else {
                    Number(length.Value);
                }
                return;
            }
            case ValueKind::PathData:
                Escaped(std::get<std::shared_ptr<const PathGeometry>>(value)->source);
                return;
            case ValueKind::Points:
                Points(*std::get<std::shared_ptr<const PointList>>(value));
                return;
            case ValueKind::Enumeration: {
                const int32_t number = std::get<int32_t>(value);
                // The first name with this value wins; a number without a name is written as
                // digits.
                for (const details::EnumName& name : info.names) {
                    if (name.value == number) {
                        out_ += name.name;
                        return;
                    }
                }
                Integer(number);
                return;
            }
            // WriteElement sets content aside before calling here and writes it as a nested
            // element.
            case ValueKind::Content:
                return;
        }
    }

    std::string& out_;
};

}  // namespace

// Despite the parameter's name, red is in the low byte and blue in bits 16 to 23, the layout the
// parser's FromWrittenArgb produces. 0xFF332211 is split into FF, 11, 22, 33 and gives
// "#FF112233".
std::string ColorText(int32_t argb) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto bits = static_cast<uint32_t>(argb);
    const uint32_t bytes[4] = {bits >> 24, bits, bits >> 8, bits >> 16};  // alpha, red, green, blue
    // Filled with '#' so that the first character is already right; the loop overwrites positions
    // 1 to 8, two per byte.
    std::string text(9, '#');
    for (int i = 0; i < 4; ++i) {
        text[static_cast<size_t>(1 + 2 * i)] = kHex[(bytes[i] >> 4) & 0xF];
        text[static_cast<size_t>(2 + 2 * i)] = kHex[bytes[i] & 0xF];
    }
    return text;
}

std::string ToXaml(const Element& root) {
    std::string out;
    Writer(out).WriteElement(root, 0, 1, true);
    return out;
}

// Null is refused here because the other overload takes a reference.
std::string ToXaml(const ElementPtr& root) {
    if (!root) throw MarkupError("ToXaml: no element");
    return ToXaml(*root);
}

}  // namespace plotwick::markup
