// JsonTree::Parse: nlohmann's SAX parser writing the tape. nlohmann reads the text through an
// iterator that counts the bytes it has handed out, which tells each value where it ends; where
// it starts is the first byte after the previous value that is not a blank or separator.

#include <plotwick/document/details/json_tree.hpp>

#include <algorithm>
#include <charconv>  // std::from_chars
#include <limits>

#include <nlohmann/json.hpp>

namespace plotwick::document::details {

// The text as nlohmann reads it, one byte at a time, counting how far it has read.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator(const char* at, std::size_t* read) noexcept : at_(at), read_(read) {}
    const char& operator*() const noexcept { return *at_; }
    CountingIterator& operator++() noexcept {
        ++at_;
        ++*read_;
        return *this;
    }
    CountingIterator operator++(int) noexcept {
        CountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingIterator& other) const noexcept { return at_ == other.at_; }

private:
    const char* at_;
    std::size_t* read_;
};

class TapeBuilder {
public:
    using json = nlohmann::json;
    using Node = JsonTree::Node;
    using Type = JsonValue::Type;

    TapeBuilder(JsonTree& tree, std::size_t max_depth) : tree_(tree), max_depth_(max_depth) {
        const std::string_view text = tree.text_;
        // A byte order mark is skipped by the parser and is not part of the first value.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") mark_ = 3;
        // Every value but the first follows an opening bracket, a comma or a colon, so their count
        // bounds the nodes (a bracket closed at once opens no value): the tape is allocated once,
        // without the growth that would double its peak.
        std::size_t bound = 1;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            bound += (c == ',') | (c == ':') | (c == '[' && next != ']') | (c == '{' && next != '}');
        }
        tree.nodes_.reserve(bound);
    }

    std::size_t* ReadCounter() noexcept { return &read_; }
    const std::optional<JsonSyntaxError>& Error() const noexcept { return error_; }

    bool null() { return Leaf(Type::Null, 0, 0); }
    bool boolean(bool value) { return Leaf(Type::Boolean, value ? 1 : 0, 0); }
    bool number_integer(json::number_integer_t) { return Number(); }
    bool number_unsigned(json::number_unsigned_t) { return Number(); }
    bool number_float(json::number_float_t, const json::string_t&) { return Number(); }
    bool string(json::string_t& value) { return String(value); }
    bool key(json::string_t& value) { return String(value); }
    bool binary(json::binary_t&) { return false; }  // never produced by the text parser
    bool start_object(std::size_t) { return Open(Type::Object); }
    bool start_array(std::size_t) { return Open(Type::Array); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // nlohmann's position is one past the byte it stopped at.
        if (!error_) error_ = JsonSyntaxError{position > 0 ? position - 1 : 0, Reason(ex.what())};
        return false;
    }

private:
    // nlohmann's text without its "[json.exception.parse_error.101] parse error at line 1, column 2: "
    // prefix: the place is given in the message's own form.
    static std::string Reason(std::string_view what) {
        if (what.rfind("[json.exception", 0) == 0) {
            const std::size_t bracket = what.find("] ");
            if (bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
        }
        if (what.rfind("parse error", 0) == 0) {
            const std::size_t colon = what.find(": ");
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return std::string(what);
    }

    // Where the value just read starts: after the previous value, past blanks and separators.
    uint32_t Start() noexcept {
        const std::string_view text = tree_.text_;
        std::size_t at = mark_;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r' ||
                                    text[at] == ',' || text[at] == ':'))
            ++at;
        mark_ = read_;
        return static_cast<uint32_t>(at);
    }

    void Add(const Node& node) {
        if (!open_.empty()) ++tree_.nodes_[open_.back()].a;
        tree_.nodes_.push_back(node);
    }

    bool Leaf(Type type, uint32_t a, uint32_t b) {
        Add(Node{Start(), a, b, type, false});
        return true;
    }

    bool Number() {
        const uint32_t start = Start();
        const std::string_view text = tree_.text_;
        // The parser has read the number: it runs over these bytes only.
        const auto in_number = [](char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; };
        std::size_t end = start;
        while (end < text.size() && in_number(text[end])) ++end;
        Add(Node{start, static_cast<uint32_t>(end - start), 0, Type::Number, false});
        return true;
    }

    bool String(const std::string& decoded) {
        const uint32_t start = Start();
        // The parser has read up to the closing quote: a text as long as the decoded one had no
        // escapes (each escape is longer than what it stands for) and is read where it stands.
        const std::size_t written = read_ - start - 2;
        if (written == decoded.size()) {
            Add(Node{start, static_cast<uint32_t>(decoded.size()), start + 1, Type::String, false});
        } else {
            Add(Node{start, static_cast<uint32_t>(decoded.size()), static_cast<uint32_t>(tree_.strings_.size()),
                     Type::String, true});
            tree_.strings_ += decoded;
        }
        return true;
    }

    bool Open(Type type) {
        const uint32_t start = Start();
        if (open_.size() >= max_depth_) {
            error_ = JsonSyntaxError{start, "nested deeper than " + std::to_string(max_depth_) + " levels"};
            return false;
        }
        Add(Node{start, 0, 0, type, false});
        open_.push_back(static_cast<uint32_t>(tree_.nodes_.size() - 1));
        return true;
    }

    bool Close() {
        Node& node = tree_.nodes_[open_.back()];
        node.b = static_cast<uint32_t>(tree_.nodes_.size());
        // Members were counted as keys and values.
        if (node.type == Type::Object) node.a /= 2;
        open_.pop_back();
        mark_ = read_;
        return true;
    }

    JsonTree& tree_;
    std::size_t max_depth_;
    std::size_t read_ = 0;  // bytes the parser has read
    std::size_t mark_ = 0;  // where the previous value ended
    std::vector<uint32_t> open_;
    std::optional<JsonSyntaxError> error_;
};

JsonTree JsonTree::Parse(std::string_view text, std::size_t max_depth) {
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw JsonSyntaxError{0, "the text is 4 GiB or longer"};
    JsonTree tree;
    tree.text_ = text;
    TapeBuilder builder(tree, max_depth);
    const CountingIterator first(text.data(), builder.ReadCounter());
    const CountingIterator last(text.data() + text.size(), nullptr);
    const bool ok = nlohmann::json::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json, true, false);
    if (!ok) {
        if (builder.Error()) throw *builder.Error();
        throw JsonSyntaxError{0, "the text cannot be read as JSON"};
    }
    return tree;
}

std::size_t JsonTree::MemoryBytes() const noexcept {
    return nodes_.capacity() * sizeof(Node) + strings_.capacity();
}

std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) noexcept {
    offset = std::min(offset, text.size());
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            line_start = i + 1;
        }
    }
    return {line, offset - line_start + 1};
}

double JsonValue::Number() const noexcept {
    const std::string_view text = NumberText();
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::optional<int64_t> JsonValue::ExactInteger() const noexcept {
    const std::string_view text = NumberText();
    if (text.empty() || text.find_first_of(".eE") != std::string_view::npos) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<JsonValue> JsonValue::Find(std::string_view name) const noexcept {
    for (const Member member : Members())
        if (member.Name() == name) return member.value;
    return std::nullopt;
}

std::string PointerSegment(std::string_view name) {
    std::string segment;
    segment.reserve(name.size());
    for (char c : name) {
        if (c == '~') segment += "~0";
        else if (c == '/') segment += "~1";
        else segment += c;
    }
    return segment;
}

}  // namespace plotwick::document::details
