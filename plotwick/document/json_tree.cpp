// ParseJson: nlohmann's SAX parser into a tree that keeps members in the order written.

#include <plotwick/document/json_tree.hpp>

#include <algorithm>
#include <optional>
#include <tuple>  // std::tie

#include <nlohmann/json.hpp>

namespace plotwick::document {

// Turns JSON text into a tree of JsonNode values and finds and names members in it. ParseJson has
// the parser send its events to a TreeBuilder, which keeps a stack of the open containers and
// places each value in the innermost one. A parse fails in two ways: a syntax error is recorded by
// the builder, while passing the depth limit stops the parse with nothing recorded. ParseJson
// tells them apart by that, works out the line and column for either, and throws a
// JsonSyntaxError.
JsonNode::JsonNode() = default;
JsonNode::JsonNode(const JsonNode&) = default;
JsonNode::JsonNode(JsonNode&&) noexcept = default;
JsonNode& JsonNode::operator=(const JsonNode&) = default;
JsonNode& JsonNode::operator=(JsonNode&&) noexcept = default;
JsonNode::~JsonNode() = default;

namespace {

// Receives the parser's events; returning false from one stops the parse. Its state is not reset,
// so a builder serves one parse.
class TreeBuilder {
public:
    using json = nlohmann::json;

    explicit TreeBuilder(const JsonLimits& limits) : limits_(limits) {}

    JsonNode& Root() { return root_; }
    // Null after a failed parse means that an event refused to go on, not that the parser met bad
    // syntax.
    const JsonSyntaxError* Error() const { return error_ ? &*error_ : nullptr; }

    bool null() { return Put(JsonNode{}); }
    bool boolean(bool value) {
        JsonNode node;
        node.type = JsonNode::Type::Boolean;
        node.boolean = value;
        return Put(std::move(node));
    }
    // The double may round beyond 2^53, so the exact value is kept beside it.
    bool number_integer(json::number_integer_t value) {
        JsonNode node;
        node.type = JsonNode::Type::Number;
        node.number = static_cast<double>(value);
        node.integer = value;
        node.exact_integer = true;
        return Put(std::move(node));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        JsonNode node;
        node.type = JsonNode::Type::Number;
        node.number = static_cast<double>(value);
        // A larger value, such as 9223372036854775808, does not fit int64_t and is kept only as a
        // double.
        if (value <= static_cast<json::number_unsigned_t>(INT64_MAX)) {
            node.integer = static_cast<int64_t>(value);
            node.exact_integer = true;
        }
        return Put(std::move(node));
    }
    // Numbers written with a fraction or exponent arrive here, so 1.0 is not marked as an exact
    // integer.
    bool number_float(json::number_float_t value, const json::string_t&) {
        JsonNode node;
        node.type = JsonNode::Type::Number;
        node.number = value;
        return Put(std::move(node));
    }
    bool string(json::string_t& value) {
        JsonNode node;
        node.type = JsonNode::Type::String;
        node.text = std::move(value);
        return Put(std::move(node));
    }
    bool binary(json::binary_t&) { return false; }  // never produced by the text parser
    bool start_object(std::size_t) { return Open(JsonNode::Type::Object); }
    // The name waits here until Place stores it with the value that follows.
    bool key(json::string_t& name) {
        pending_key_ = std::move(name);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonNode::Type::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        // The first error is kept, with its byte position; ParseJson fills in the line and column,
        // which are 0 until then.
        if (!error_) {
            error_ = JsonSyntaxError{0, 0, Reason(ex.what())};
            error_position_ = position;
        }
        return false;
    }

    std::size_t ErrorPosition() const { return error_position_; }

private:
    // nlohmann's text without its "[json.exception.parse_error.101] parse error at line 1, column 2: "
    // prefix: the line and column are given in the message's own form.
    static std::string Reason(std::string_view what) {
        if (what.rfind("[json.exception", 0) == 0) {
            const std::size_t bracket = what.find("] ");
            if (bracket != std::string_view::npos) what.remove_prefix(bracket + 2);
        }
        // The first ": " ends the position part; text without these prefixes is returned
        // unchanged.
        if (what.rfind("parse error", 0) == 0) {
            const std::size_t colon = what.find(": ");
            if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
        }
        return std::string(what);
    }

    // Adds a finished value to the open container (or makes it the root) and returns where it is.
    JsonNode* Place(JsonNode&& node) {
        if (open_.empty()) {
            root_ = std::move(node);
            return &root_;
        }
        JsonNode& parent = *open_.back();
        if (parent.type == JsonNode::Type::Array) {
            parent.items.push_back(std::move(node));
            return &parent.items.back();
        }
        // Members are appended without looking for the name, so duplicates all stay, in the order
        // written.
        parent.members.emplace_back(std::move(pending_key_), std::move(node));
        // A moved-from string has no specified content, so it is emptied for the next key.
        pending_key_.clear();
        return &parent.members.back().second;
    }
    bool Put(JsonNode&& node) {
        Place(std::move(node));
        return true;
    }
    bool Open(JsonNode::Type type) {
        // With max_depth 2, the third bracket of "[[[" is refused. No error is recorded, which is
        // how ParseJson recognizes this case.
        if (open_.size() >= limits_.max_depth) return false;
        JsonNode node;
        node.type = type;
        // Containers below the open one are not touched while it is open, so the pointer holds.
        open_.push_back(Place(std::move(node)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    const JsonLimits& limits_;
    JsonNode root_;
    // Pointers into the tree under root_, innermost container last; empty before the root opens
    // and after it closes.
    std::vector<JsonNode*> open_;
    std::string pending_key_;
    std::optional<JsonSyntaxError> error_;
    std::size_t error_position_ = 0;
};

// Line and column (1-based) of a byte offset.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
    // An offset past the end is taken as the end of the text.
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

}  // namespace

// A linear search that returns the first of duplicate names. The pointer leads into this node's
// members, so it holds only while they are unchanged.
const JsonNode* JsonNode::Find(std::string_view name) const noexcept {
    for (const auto& [key, value] : members)
        if (key == name) return &value;
    return nullptr;
}

JsonNode ParseJson(std::string_view text, const JsonLimits& limits) {
    TreeBuilder builder(limits);
    // The two flags make anything after the value an error and refuse comments.
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder,
                                              nlohmann::json::input_format_t::json, true, false);
    if (ok) return std::move(builder.Root());
    if (const JsonSyntaxError* error = builder.Error()) {
        JsonSyntaxError located = *error;
        // The parser's position is one past the byte it stopped at.
        std::tie(located.line, located.column) =
            LineAndColumn(text, builder.ErrorPosition() > 0 ? builder.ErrorPosition() - 1 : 0);
        throw located;
    }
    // Stopped for depth: find where by counting the brackets opened so far.
    std::size_t depth = 0, offset = 0;
    bool in_string = false;
    // The parser accepted everything before the bracket that was refused, so tracking strings and
    // brackets is enough and depth cannot drop below zero.
    for (; offset < text.size(); ++offset) {
        const char c = text[offset];
        if (in_string) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++offset;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            if (++depth > limits.max_depth) break;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    const auto [line, column] = LineAndColumn(text, offset);
    throw JsonSyntaxError{line, column, "nested deeper than " + std::to_string(limits.max_depth) + " levels"};
}

// Escapes a name for a JSON pointer, where a bare '/' would start a new segment: "a/b~c" becomes
// "a~1b~0c".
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

}  // namespace plotwick::document
