#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A JSON document as written: members keep their order and duplicates, so that the loader can
// apply them one by one and say which one is wrong.
namespace plotwick::document {

struct JsonNode {
    enum class Type : uint8_t { Null, Boolean, Number, String, Array, Object };

    Type type = Type::Null;
    bool boolean = false;
    // Numbers: the value, and for a number written without fraction or exponent that fits 64
    // bits, the exact integer as well.
    bool exact_integer = false;
    double number = 0;
    int64_t integer = 0;
    std::string text;
    std::vector<JsonNode> items;
    std::vector<std::pair<std::string, JsonNode>> members;

    // Defined where JsonNode is complete: clang with libstdc++ refuses to make these inside the
    // class, as they need std::pair<std::string, JsonNode>.
    JsonNode();
    JsonNode(const JsonNode&);
    JsonNode(JsonNode&&) noexcept;
    JsonNode& operator=(const JsonNode&);
    JsonNode& operator=(JsonNode&&) noexcept;
    ~JsonNode();

    bool IsNumber() const noexcept { return type == Type::Number; }
    bool IsString() const noexcept { return type == Type::String; }
    bool IsArray() const noexcept { return type == Type::Array; }
    bool IsObject() const noexcept { return type == Type::Object; }
    // The member of that name, or nullptr.
    const JsonNode* Find(std::string_view name) const noexcept;
};

struct JsonLimits {
    std::size_t max_depth = 64;
};

// The document in text; JsonSyntaxError names line, column and reason.
JsonNode ParseJson(std::string_view text, const JsonLimits& limits = {});

struct JsonSyntaxError {
    std::size_t line;    // 1-based
    std::size_t column;  // 1-based, in bytes
    std::string message;
};

// "a", "b" and "c": a JSON pointer segment with ~ and / escaped.
std::string PointerSegment(std::string_view name);

}  // namespace plotwick::document
