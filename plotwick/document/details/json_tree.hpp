#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON document as written, held as a flat tape of small nodes over the document's text:
// members keep their order and duplicates, so that the loader can apply them one by one and say
// which one is wrong, and each value knows where it starts in the text. Strings without escapes
// and all numbers stay views into the text and are read when asked for, so that the tree of a
// document of small values costs a few times the text, not a node object per value.
namespace plotwick::document::details {

class JsonTree;

// 1-based line and column (in bytes) of an offset in a text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) noexcept;

// A fault in the JSON text: where (a byte offset) and why, in nlohmann's words.
struct JsonSyntaxError {
    std::size_t offset;
    std::string message;
};

// One value of a JsonTree; a cheap handle, valid while the tree and its text are.
class JsonValue {
public:
    enum class Type : uint8_t { Null, Boolean, Number, String, Array, Object };

    JsonValue(const JsonTree& tree, uint32_t index) noexcept : tree_(&tree), index_(index) {}

    Type type() const noexcept;
    bool IsNull() const noexcept { return type() == Type::Null; }
    bool IsBoolean() const noexcept { return type() == Type::Boolean; }
    bool IsNumber() const noexcept { return type() == Type::Number; }
    bool IsString() const noexcept { return type() == Type::String; }
    bool IsArray() const noexcept { return type() == Type::Array; }
    bool IsObject() const noexcept { return type() == Type::Object; }

    // The byte offset in the document's text where the value starts.
    std::size_t Offset() const noexcept;

    bool Boolean() const noexcept;  // false unless a true boolean
    // A number's value (always finite: the parser refuses numbers that overflow a double).
    double Number() const noexcept;
    // A number written without fraction or exponent that fits 64 bits, exactly; nullopt otherwise.
    std::optional<int64_t> ExactInteger() const noexcept;
    // A number as written in the text ("2.50", "1e3").
    std::string_view NumberText() const noexcept;
    // A string's text, escapes decoded (UTF-8).
    std::string_view Text() const noexcept;

    // Items of an array, members of an object; 0 for others.
    std::size_t Size() const noexcept;

    class ItemIterator;
    class MemberIterator;
    struct Member;
    struct ItemRange;
    struct MemberRange;
    // The items of an array (empty for others).
    ItemRange Items() const noexcept;
    // The members of an object in the order written, duplicates included (empty for others).
    MemberRange Members() const noexcept;
    // The first member of that name, or nullopt.
    std::optional<JsonValue> Find(std::string_view name) const noexcept;

    friend bool operator==(const JsonValue& a, const JsonValue& b) noexcept {
        return a.tree_ == b.tree_ && a.index_ == b.index_;
    }

private:
    friend class JsonTree;
    uint32_t Next() const noexcept;  // the index after this value and everything in it

    const JsonTree* tree_;
    uint32_t index_;
};

struct JsonValue::Member {
    JsonValue key;  // a string
    JsonValue value;
    std::string_view Name() const noexcept { return key.Text(); }
};

class JsonValue::ItemIterator {
public:
    using value_type = JsonValue;
    using difference_type = std::ptrdiff_t;
    ItemIterator(const JsonTree& tree, uint32_t index) noexcept : tree_(&tree), index_(index) {}
    JsonValue operator*() const noexcept { return JsonValue(*tree_, index_); }
    ItemIterator& operator++() noexcept {
        index_ = JsonValue(*tree_, index_).Next();
        return *this;
    }
    bool operator==(const ItemIterator& other) const noexcept { return index_ == other.index_; }

private:
    const JsonTree* tree_;
    uint32_t index_;
};

class JsonValue::MemberIterator {
public:
    using value_type = Member;
    using difference_type = std::ptrdiff_t;
    MemberIterator(const JsonTree& tree, uint32_t index) noexcept : tree_(&tree), index_(index) {}
    Member operator*() const noexcept { return {JsonValue(*tree_, index_), JsonValue(*tree_, index_ + 1)}; }
    MemberIterator& operator++() noexcept {
        index_ = JsonValue(*tree_, index_ + 1).Next();
        return *this;
    }
    bool operator==(const MemberIterator& other) const noexcept { return index_ == other.index_; }

private:
    const JsonTree* tree_;
    uint32_t index_;
};

struct JsonValue::ItemRange {
    ItemIterator first, last;
    ItemIterator begin() const noexcept { return first; }
    ItemIterator end() const noexcept { return last; }
};

struct JsonValue::MemberRange {
    MemberIterator first, last;
    MemberIterator begin() const noexcept { return first; }
    MemberIterator end() const noexcept { return last; }
};

class JsonTree {
public:
    // The tree of a JSON text (RFC 8259, a UTF-8 byte order mark allowed), containers nested at
    // most max_depth deep; JsonSyntaxError otherwise. The text must outlive the tree, and be
    // shorter than 4 GiB.
    static JsonTree Parse(std::string_view text, std::size_t max_depth);

    JsonValue Root() const noexcept { return JsonValue(*this, 0); }
    std::string_view Text() const noexcept { return text_; }
    // The bytes the tree holds beside the text.
    std::size_t MemoryBytes() const noexcept;

    // 1-based line and column (in bytes) of an offset in the text.
    std::pair<std::size_t, std::size_t> LineAndColumn(std::size_t offset) const noexcept {
        return details::LineAndColumn(text_, offset);
    }

private:
    friend class JsonValue;
    friend class TapeBuilder;

    // 16 bytes a value; what `a` and `b` hold depends on the type.
    struct Node {
        uint32_t offset;  // where the value starts in the text
        uint32_t a;       // String: decoded length; Number: length as written; Boolean: the value;
                          // Array, Object: the number of items or members
        uint32_t b;       // String: where the decoded text starts, in the text or in strings_;
                          // Array, Object: the index after the value and everything in it
        JsonValue::Type type;
        bool pooled;      // String: the decoded text is in strings_ (it had escapes)
    };

    std::string_view text_;
    std::vector<Node> nodes_;
    std::string strings_;  // decoded strings that had escapes
};

inline JsonValue::Type JsonValue::type() const noexcept { return tree_->nodes_[index_].type; }
inline std::size_t JsonValue::Offset() const noexcept { return tree_->nodes_[index_].offset; }
inline bool JsonValue::Boolean() const noexcept {
    const auto& node = tree_->nodes_[index_];
    return node.type == Type::Boolean && node.a != 0;
}
inline std::string_view JsonValue::NumberText() const noexcept {
    const auto& node = tree_->nodes_[index_];
    if (node.type != Type::Number) return {};
    return tree_->text_.substr(node.offset, node.a);
}
inline std::string_view JsonValue::Text() const noexcept {
    const auto& node = tree_->nodes_[index_];
    if (node.type != Type::String) return {};
    return node.pooled ? std::string_view(tree_->strings_).substr(node.b, node.a) : tree_->text_.substr(node.b, node.a);
}
inline std::size_t JsonValue::Size() const noexcept {
    const auto& node = tree_->nodes_[index_];
    return node.type == Type::Array || node.type == Type::Object ? node.a : 0;
}
inline uint32_t JsonValue::Next() const noexcept {
    const auto& node = tree_->nodes_[index_];
    return node.type == Type::Array || node.type == Type::Object ? node.b : index_ + 1;
}
inline JsonValue::ItemRange JsonValue::Items() const noexcept {
    if (!IsArray()) return {ItemIterator(*tree_, index_), ItemIterator(*tree_, index_)};
    return {ItemIterator(*tree_, index_ + 1), ItemIterator(*tree_, Next())};
}
inline JsonValue::MemberRange JsonValue::Members() const noexcept {
    if (!IsObject()) return {MemberIterator(*tree_, index_), MemberIterator(*tree_, index_)};
    return {MemberIterator(*tree_, index_ + 1), MemberIterator(*tree_, Next())};
}

// "a", "b" and "c": a JSON pointer segment with ~ and / escaped.
std::string PointerSegment(std::string_view name);

}  // namespace plotwick::document::details
