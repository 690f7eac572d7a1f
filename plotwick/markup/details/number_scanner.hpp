#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <plotwick/markup/markup_error.hpp>

namespace plotwick::markup::details {

// Reads the numbers and separators shared by the point and path languages.
class NumberScanner {
public:
    NumberScanner(std::string_view text, const char* what) : text_(text), what_(what) {}

    std::size_t Offset() const noexcept { return pos_; }
    bool AtEnd() const noexcept { return pos_ == text_.size(); }
    char Peek() const noexcept { return AtEnd() ? '\0' : text_[pos_]; }
    void Advance() noexcept { ++pos_; }

    void SkipBlanks() noexcept;
    // Skips blanks and at most one comma; true when a comma was skipped.
    bool SkipSeparator() noexcept;
    // True when a number starts at the current position.
    bool AtNumber() const noexcept;
    // Reads one number; ParseError when none is there.
    double ReadNumber();
    // Reads an arc flag: '0' or '1'.
    bool ReadFlag();

    [[noreturn]] void Fail(const std::string& reason) const { Fail(reason, pos_); }
    [[noreturn]] void Fail(const std::string& reason, std::size_t at) const;

private:
    std::string_view text_;
    const char* what_;
    std::size_t pos_ = 0;
};

}  // namespace plotwick::markup::details
