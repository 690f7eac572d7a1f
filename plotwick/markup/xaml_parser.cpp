// MarkupContext::Parse: XAML fragments into kit elements, read by expat as they stream past.
//
// Expat is a conforming XML 1.0 parser: what XML refuses (a NUL or other invalid character
// reference, an undefined entity, a duplicate attribute, a second root element, text after the
// root, bytes that are not of the declared encoding) fails with expat's reason and the byte
// offset. It reads UTF-8, UTF-16, ISO-8859-1 and US-ASCII as declared and hands over UTF-8.
// Elements are built as their tags are read, so that no document tree is held besides the kit's.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>    // std::memchr
#include <exception>  // std::exception_ptr: errors carried across expat's C frames
#include <limits>
#include <random>  // std::random_device: the hash salt
#include <string>
#include <utility>  // std::exchange
#include <vector>

#include <expat.h>

#include <plotwick/markup/details/types.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/limits.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>

namespace plotwick::markup {
namespace {

using details::ValueKind;

struct NamedColor {
    std::string_view name;
    uint32_t argb;  // 0xAARRGGBB as written
};

constexpr NamedColor kNamedColors[] = {
    {"Transparent", 0x00FFFFFF}, {"Black", 0xFF000000},  {"White", 0xFFFFFFFF},  {"Red", 0xFFFF0000},
    {"Green", 0xFF008000},       {"Lime", 0xFF00FF00},   {"Blue", 0xFF0000FF},   {"Yellow", 0xFFFFFF00},
    {"Gray", 0xFF808080},        {"Silver", 0xFFC0C0C0}, {"Orange", 0xFFFFA500}, {"Navy", 0xFF000080},
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A value as an error message quotes it: whole when short, else its first 60 bytes (not cutting
// a UTF-8 character) and "...", so that a huge bad value does not make a huge message.
std::string Excerpt(std::string_view text) {
    constexpr size_t kShown = 60;
    if (text.size() <= kShown) return std::string(text);
    size_t size = kShown;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) --size;
    return std::string(text.substr(0, size)) + "...";
}

// The kit's colour layout from #AARRGGBB as written.
int32_t FromWrittenArgb(uint32_t argb) {
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<int32_t>((a << 24) | (b << 16) | (g << 8) | r);
}

// The code units of the input, in bytes: XML syntax characters are ASCII in every encoding expat
// reads, so a start tag can be stepped through by comparing units with ASCII.
class InputUnits {
public:
    explicit InputUnits(std::string_view text) : text_(text) {
        if (text.size() < 2) return;
        const auto b0 = static_cast<unsigned char>(text[0]), b1 = static_cast<unsigned char>(text[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == '<' && b1 == 0)) {
            size_ = 2;
        } else if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0 && b1 == '<')) {
            size_ = 2;
            big_endian_ = true;
        }
    }

    size_t Size() const { return size_; }
    const char* Data() const { return text_.data(); }
    size_t Length() const { return text_.size(); }

    // The unit at byte i, or 0 past the end.
    unsigned At(size_t i) const {
        if (i + size_ > text_.size()) return 0;
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text_[k]); };
        if (size_ == 1) return byte(i);
        return big_endian_ ? (byte(i) << 8) | byte(i + 1) : byte(i) | (byte(i + 1) << 8);
    }

private:
    std::string_view text_;
    size_t size_ = 1;
    bool big_endian_ = false;
};

// Where the attribute values of a start tag begin, one after the other in the order written.
// The tag has been read by expat, so it is well-formed: stepping over each '=' and quoted value
// finds them. Should anything not fit, the tag's own offset stands in.
class TagScanner {
public:
    TagScanner(const InputUnits& units, size_t begin, size_t end)
        : units_(units), begin_(begin), end_(std::min(end, units.Length())), at_(begin) {}

    size_t NextValue() {
        at_ = Find('=', at_);
        if (at_ >= end_) return begin_;
        at_ += units_.Size();
        while (at_ < end_ && IsSpace(units_.At(at_))) at_ += units_.Size();
        if (at_ >= end_) return begin_;
        const unsigned quote = units_.At(at_);
        const size_t value = at_ + units_.Size();
        at_ = Find(quote, value);
        if (at_ >= end_) return begin_;
        at_ += units_.Size();
        return value;
    }

private:
    static bool IsSpace(unsigned c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // The first unit c at or after `from`, or end_; memchr where units are bytes, for long values.
    size_t Find(unsigned c, size_t from) const {
        if (from >= end_) return end_;
        if (units_.Size() == 1) {
            const void* found = std::memchr(units_.Data() + from, static_cast<int>(c), end_ - from);
            return found ? static_cast<size_t>(static_cast<const char*>(found) - units_.Data()) : end_;
        }
        while (from < end_ && units_.At(from) != c) from += units_.Size();
        return std::min(from, end_);
    }

    const InputUnits& units_;
    size_t begin_, end_, at_;
};

class FragmentParser {
public:
    FragmentParser(std::string_view xaml, XML_Parser parser) : xaml_(xaml), units_(xaml), parser_(parser) {
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &FragmentParser::OnStart, &FragmentParser::OnEnd);
        XML_SetCharacterDataHandler(parser_, &FragmentParser::OnText);
        XML_SetStartDoctypeDeclHandler(parser_, &FragmentParser::OnDoctype);
        XML_SetUnknownEncodingHandler(parser_, &FragmentParser::OnUnknownEncoding, this);
    }
    FragmentParser(const FragmentParser&) = delete;
    FragmentParser& operator=(const FragmentParser&) = delete;

    ElementPtr Run() {
        static_assert(kMaxXamlBytes <= static_cast<size_t>(std::numeric_limits<int>::max()), "XML_Parse takes an int");
        const XML_Status status = XML_Parse(parser_, xaml_.data(), static_cast<int>(xaml_.size()), XML_TRUE);
        if (error_) std::rethrow_exception(error_);
        if (status != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(parser_);
            const size_t offset = CurrentOffset();
            if (code == XML_ERROR_UNKNOWN_ENCODING && !unknown_encoding_.empty())
                Fail("XAML: the encoding '" + Excerpt(unknown_encoding_) +
                         "' is none of UTF-8, UTF-16, ISO-8859-1 and US-ASCII",
                     offset);
            if (code == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
            Fail(std::string("XAML: ") + XML_ErrorString(code), offset);
        }
        return std::move(root_);
    }

private:
    // What an open XML element is to the kit: an element, or a property element of its owner.
    struct Open {
        Open(ElementPtr element, std::string_view name, size_t offset, int depth)
            : element(std::move(element)), name(name), offset(offset), depth(depth) {}

        ElementPtr element;  // the element, or the owner of a property element
        std::string name;    // the XML name, for messages
        size_t offset = 0;   // of the name
        int depth = 0;       // of the element (or owner) in the kit's tree, the root at 1
        // A property element: the collection it fills, or the property it sets.
        bool is_property = false;
        ElementCollection* collection = nullptr;
        const details::PropertyInfo* property = nullptr;
        int values = 0;  // elements inside a property element
        // Character data, all of it joined; text only of blanks counts as none.
        std::string text;
        size_t text_offset = 0;
        bool has_text = false;
        bool text_placed = false;  // the content property holds its place among the properties
    };

    // How an element takes its place in the one it is written in, once it is complete.
    enum class Attach : uint8_t { Root, Children, Content, Collection, Property };

    // Expat's callbacks are C: an error is kept, the parse stopped, and the error thrown after.
    template <class Body>
    void Guarded(Body body) {
        if (error_) return;
        try {
            body();
        } catch (...) {
            error_ = std::current_exception();
            XML_StopParser(parser_, XML_FALSE);
        }
    }

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
        auto& parser = *static_cast<FragmentParser*>(self);
        parser.Guarded([&] { parser.Start(name, attributes); });
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) {
        auto& parser = *static_cast<FragmentParser*>(self);
        parser.Guarded([&] { parser.End(); });
    }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length) {
        auto& parser = *static_cast<FragmentParser*>(self);
        parser.Guarded([&] { parser.Text(std::string_view(text, static_cast<size_t>(length))); });
    }
    // XAML has no document type: refusing it also leaves no entity to expand.
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        auto& parser = *static_cast<FragmentParser*>(self);
        parser.Guarded([&] { Fail("XAML: a document type declaration is not allowed", parser.CurrentOffset()); });
    }
    static int XMLCALL OnUnknownEncoding(void* self, const XML_Char* name, XML_Encoding*) {
        static_cast<FragmentParser*>(self)->unknown_encoding_ = name;
        return XML_STATUS_ERROR;
    }

    [[noreturn]] static void Fail(const std::string& reason, size_t offset) {
        throw ParseError(reason + " at offset " + std::to_string(offset), offset);
    }

    size_t CurrentOffset() const {
        const XML_Index index = XML_GetCurrentByteIndex(parser_);
        return index < 0 ? 0 : static_cast<size_t>(index);
    }

    void Start(std::string_view name, const XML_Char** attributes) {
        const size_t tag = CurrentOffset();
        const size_t offset = tag + units_.Size();  // of the name, past the '<'
        if (open_.empty()) return Begin(name, attributes, tag, offset, 1, Attach::Root);
        Open& parent = open_.back();
        PlaceText(parent);
        if (!parent.is_property) {
            const details::TypeInfo& type = parent.element->Type();
            if (name.find('.') != std::string_view::npos) return BeginPropertyElement(parent, name, attributes, offset);
            if (type.has_children) return Begin(name, attributes, tag, offset, parent.depth + 1, Attach::Children);
            if (type.content && type.content->kind == ValueKind::Content)
                return Begin(name, attributes, tag, offset, parent.depth + 1, Attach::Content);
            Fail(std::string(parent.element->TypeName()) + " cannot contain a " + std::string(name), offset);
        }
        if (parent.collection) return Begin(name, attributes, tag, offset, parent.depth + 1, Attach::Collection);
        if (++parent.values > 1 || parent.has_text) Fail(parent.name + " must hold one value", parent.offset);
        Begin(name, attributes, tag, offset, parent.depth + 1, Attach::Property);
    }

    // An element of the kit, its attributes set in the order written.
    void Begin(std::string_view tag_name, const XML_Char** attributes, size_t tag, size_t offset, int depth,
               Attach attach) {
        if (depth > kMaxDepth) Fail("XAML: elements nested deeper than " + std::to_string(kMaxDepth), offset);
        if (++elements_ > kMaxParsedElements)
            Fail("XAML: more than " + std::to_string(kMaxParsedElements) + " elements", offset);
        const details::TypeInfo* type = details::FindType(tag_name);
        if (!type) Fail("unknown element '" + std::string(tag_name) + "'", offset);
        auto element = std::make_shared<Element>(*type);

        TagScanner scanner(units_, tag, tag + static_cast<size_t>(XML_GetCurrentByteCount(parser_)));
        for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
            std::string_view name = attribute[0];
            const size_t value_offset = scanner.NextValue();
            if (name == "xmlns" || name.starts_with("xmlns:")) continue;
            if (name == "x:Name") name = "Name";
            const details::PropertyInfo* property = details::FindProperty(*type, name);
            if (!property || property->kind == ValueKind::Content)
                Fail(std::string(tag_name) + ": unknown attribute '" + std::string(name) + "'", value_offset);
            std::string_view value = attribute[1];
            // In an attribute, "{}" escapes a leading "{" that would begin a markup extension.
            if (property->kind == ValueKind::Text && value.starts_with("{}")) value.remove_prefix(2);
            element->Set(*property, Convert(*element, *property, value, value_offset));
        }
        open_.emplace_back(std::move(element), tag_name, offset, depth);
        attach_.push_back(attach);
    }

    // <Grid.ColumnDefinitions>, <Polyline.Points>, <Border.Child> and the like.
    void BeginPropertyElement(Open& owner, std::string_view name, const XML_Char** attributes, size_t offset) {
        const size_t dot = name.find('.');
        const std::string_view type = name.substr(0, dot), member = name.substr(dot + 1);
        const Element& element = *owner.element;
        if (type != element.TypeName())
            Fail(std::string(element.TypeName()) + " cannot contain a " + std::string(name), offset);
        for (const XML_Char** attribute = attributes; *attribute; attribute += 2) {
            const std::string_view attribute_name = attribute[0];
            if (attribute_name != "xmlns" && !attribute_name.starts_with("xmlns:"))
                Fail(std::string(name) + ": a property element takes no attribute, not '" +
                         std::string(attribute_name) + "'",
                     offset);
        }
        Open property(owner.element, name, offset, owner.depth);
        property.is_property = true;
        if (member == "Children" || member == "ColumnDefinitions" || member == "RowDefinitions") {
            try {
                property.collection = &owner.element->Collection(member);
            } catch (const MarkupError& e) {
                Fail(e.what(), offset);
            }
        } else {
            property.property = details::FindProperty(element.Type(), member);
            if (!property.property)
                Fail(std::string(element.TypeName()) + ": unknown property '" + std::string(member) + "'", offset);
        }
        open_.push_back(std::move(property));
        attach_.push_back(Attach::Property);
    }

    void Text(std::string_view text) {
        if (open_.empty()) return;
        Open& open = open_.back();
        const bool blank = Trim(text).empty();
        const details::PropertyInfo* content = open.is_property ? open.property : open.element->Type().content;
        const bool takes_text = content && (open.is_property || content->kind == ValueKind::Text);
        if (!takes_text) {
            if (!blank)
                Fail((open.is_property ? open.name : std::string(open.element->TypeName())) + " cannot contain text",
                     CurrentOffset());
            return;
        }
        if (open.text.empty()) open.text_offset = CurrentOffset();
        if (!blank && open.values > 0) Fail(open.name + " must hold one value", open.offset);
        open.has_text |= !blank;
        if (content->kind == ValueKind::Text && open.text.size() + text.size() > kMaxTextBytes)
            Fail(std::string(open.element->TypeName()) + "." + std::string(content->name) + ": text longer than " +
                     std::to_string(kMaxTextBytes) + " bytes",
                 open.text_offset);
        open.text += text;
    }

    // An element's text content keeps the place among its properties where it was first written,
    // though the rest of it may follow later.
    void PlaceText(Open& open) {
        if (open.is_property || !open.has_text || open.text_placed) return;
        open.element->Set(*open.element->Type().content, std::string());
        open.text_placed = true;
    }

    void End() {
        Open open = std::move(open_.back());
        const Attach attach = attach_.back();
        open_.pop_back();
        attach_.pop_back();
        if (open.is_property) {
            if (open.property && open.values == 0) {
                const std::string_view text = open.has_text ? std::string_view(open.text) : std::string_view();
                const size_t offset = open.has_text ? open.text_offset : open.offset;
                open.element->Set(*open.property, Convert(*open.element, *open.property, text, offset));
            }
            return;
        }
        if (open.has_text) {
            const details::PropertyInfo& content = *open.element->Type().content;
            open.element->Set(content, Convert(*open.element, content, open.text, open.text_offset));
        }
        if (attach == Attach::Root) {
            root_ = std::move(open.element);
            return;
        }
        Open& parent = open_.back();
        try {
            switch (attach) {
                case Attach::Children:
                    parent.element->Children().Add(std::move(open.element));
                    break;
                case Attach::Content:
                    parent.element->Set(*parent.element->Type().content, std::move(open.element));
                    break;
                case Attach::Collection:
                    parent.collection->Add(std::move(open.element));
                    break;
                case Attach::Property:
                    parent.element->Set(*parent.property, std::move(open.element));
                    break;
                case Attach::Root:
                    break;
            }
        } catch (const ParseError&) {
            throw;
        } catch (const MarkupError& e) {
            Fail(e.what(), open.offset);
        }
    }

    Value Convert(const Element& element, const details::PropertyInfo& property, std::string_view text, size_t offset) {
        auto where = [&] { return std::string(element.TypeName()) + "." + std::string(property.name); };
        auto bad = [&](const char* expected) -> Value {
            Fail(where() + ": '" + Excerpt(text) + "' is not " + expected, offset);
        };
        switch (property.kind) {
            case ValueKind::Integer: {
                const std::string_view t = Trim(text);
                int32_t value = 0;
                const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
                if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return bad("an integer");
                return value;
            }
            case ValueKind::Number: {
                double value = 0;
                if (!Length(text, value)) return bad("a number");
                return value;
            }
            case ValueKind::Boolean: {
                const std::string_view t = Trim(text);
                if (EqualsIgnoringCase(t, "True")) return true;
                if (EqualsIgnoringCase(t, "False")) return false;
                return bad("True or False");
            }
            case ValueKind::Text:
                if (text.size() > kMaxTextBytes)
                    Fail(where() + ": text longer than " + std::to_string(kMaxTextBytes) + " bytes", offset);
                return std::string(text);
            case ValueKind::Thickness: {
                double values[4];
                int count = 0;
                std::string_view rest = Trim(text);
                while (!rest.empty()) {
                    if (count == 4) return bad("a thickness");
                    const size_t stop = rest.find_first_of(", ");
                    if (!Length(rest.substr(0, stop), values[count++])) return bad("a thickness");
                    if (stop == std::string_view::npos) break;
                    rest = Trim(rest.substr(stop + 1));
                }
                if (count == 1) return Thickness{values[0], values[0], values[0], values[0]};
                if (count == 2) return Thickness{values[0], values[1], values[0], values[1]};
                if (count == 4) return Thickness{values[0], values[1], values[2], values[3]};
                return bad("a thickness");
            }
            case ValueKind::Brush: {
                if (Trim(text) == "{x:Null}") return ElementPtr{};
                int32_t color = 0;
                if (!Color(text, color)) return bad("a colour");
                auto brush = GetMarkupContext().Create("SolidColorBrush");
                brush->Set("Color", color);
                return brush;
            }
            case ValueKind::Color: {
                int32_t color = 0;
                if (!Color(text, color)) return bad("a colour");
                return color;
            }
            case ValueKind::GridLength: {
                const std::string_view t = Trim(text);
                if (EqualsIgnoringCase(t, "Auto")) return GridLength::Auto();
                if (t.ends_with('*')) {
                    const std::string_view weight = t.substr(0, t.size() - 1);
                    double value = 1;
                    if (!weight.empty() && !Length(weight, value)) return bad("a grid length");
                    return GridLength::Star(value);
                }
                double value = 0;
                if (!Length(t, value)) return bad("a grid length");
                return GridLength::Pixels(value);
            }
            case ValueKind::PathData:
            case ValueKind::Points:
                try {
                    if (property.kind == ValueKind::PathData)
                        return std::make_shared<const PathGeometry>(ParsePathData(text));
                    return std::make_shared<const PointList>(ParsePoints(text));
                } catch (const ParseError& e) {
                    const size_t at = offset + e.Offset();
                    throw ParseError(std::string(e.what()) + " (offset " + std::to_string(at) + " of the fragment)",
                                     at);
                }
            case ValueKind::Enumeration: {
                const std::string_view t = Trim(text);
                std::string accepted;
                for (const details::EnumName& name : property.names) {
                    if (EqualsIgnoringCase(t, name.name)) return name.value;
                    accepted += accepted.empty() ? "" : ", ";
                    accepted += name.name;
                }
                Fail(where() + ": '" + Excerpt(text) + "' is none of " + accepted, offset);
            }
            case ValueKind::Content:
                break;
        }
        return bad("a value this kit can parse");
    }

    // A length with an optional unit: px, in, cm or pt.
    static bool Length(std::string_view text, double& value) {
        text = Trim(text);
        double scale = 1;
        if (text.ends_with("px")) {
            text.remove_suffix(2);
        } else if (text.ends_with("in")) {
            text.remove_suffix(2), scale = 96;
        } else if (text.ends_with("cm")) {
            text.remove_suffix(2), scale = 96 / 2.54;
        } else if (text.ends_with("pt")) {
            text.remove_suffix(2), scale = 96.0 / 72;
        }
        text = Trim(text);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
        value *= scale;
        return true;
    }

    static bool Color(std::string_view text, int32_t& color) {
        text = Trim(text);
        if (text.starts_with('#')) {
            const std::string_view hex = text.substr(1);
            uint32_t value = 0;
            const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
            if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size()) return false;
            auto expand = [](uint32_t nibbles, int count) {  // #ARGB -> #AARRGGBB
                uint32_t out = 0;
                for (int i = count - 1; i >= 0; --i) {
                    const uint32_t n = (nibbles >> (4 * i)) & 0xF;
                    out = (out << 8) | (n << 4) | n;
                }
                return out;
            };
            switch (hex.size()) {
                case 3:
                    value = 0xFF000000u | expand(value, 3);
                    break;
                case 4:
                    value = expand(value, 4);
                    break;
                case 6:
                    value |= 0xFF000000u;
                    break;
                case 8:
                    break;
                default:
                    return false;
            }
            color = FromWrittenArgb(value);
            return true;
        }
        for (const NamedColor& named : kNamedColors) {
            if (EqualsIgnoringCase(text, named.name)) {
                color = FromWrittenArgb(named.argb);
                return true;
            }
        }
        return false;
    }

    std::string_view xaml_;
    InputUnits units_;
    XML_Parser parser_;
    std::vector<Open> open_;
    std::vector<Attach> attach_;
    ElementPtr root_;
    size_t elements_ = 0;
    std::exception_ptr error_;
    std::string unknown_encoding_;
};

// An expat parser of the calling thread, reset for each text: creating one costs more than
// parsing a chart's small fragment. One that read a large text is let go of, so that its buffer
// is not kept; a Parse within a Parse would simply get a parser of its own. The salt of expat's
// hash tables is drawn once per thread: drawn for every text, it would cost a system call each.
class ThreadParser {
public:
    explicit ThreadParser(size_t text_bytes) : keep_(text_bytes <= kKeptBytes) {
        Slot& slot = Idle();
        if (slot.parser && XML_ParserReset(slot.parser, nullptr)) {
            parser_ = std::exchange(slot.parser, nullptr);
        } else {
            parser_ = XML_ParserCreate(nullptr);
            if (!parser_) throw std::bad_alloc();
        }
        XML_SetHashSalt(parser_, slot.salt);
    }
    ~ThreadParser() {
        XML_Parser& idle = Idle().parser;
        if (keep_ && !idle)
            idle = parser_;
        else
            XML_ParserFree(parser_);
    }
    ThreadParser(const ThreadParser&) = delete;
    ThreadParser& operator=(const ThreadParser&) = delete;

    XML_Parser Get() const { return parser_; }

private:
    static constexpr size_t kKeptBytes = size_t{64} << 10;

    struct Slot {
        XML_Parser parser = nullptr;
        unsigned long salt = std::random_device()() | 1u;  // expat draws its own for a salt of 0
        ~Slot() {
            if (parser) XML_ParserFree(parser);
        }
    };
    static Slot& Idle() {
        thread_local Slot slot;
        return slot;
    }

    XML_Parser parser_ = nullptr;
    bool keep_;
};

}  // namespace

ElementPtr MarkupContext::Parse(std::string_view xaml) const {
    if (xaml.size() > kMaxXamlBytes)
        throw ParseError("XAML: text longer than " + std::to_string(kMaxXamlBytes) + " bytes at offset " +
                             std::to_string(kMaxXamlBytes),
                         kMaxXamlBytes);
    const ThreadParser parser(xaml.size());
    return FragmentParser(xaml, parser.Get()).Run();
}

}  // namespace plotwick::markup
