#include <plotwick/markup/details/number_scanner.hpp>

#include <charconv>  // std::from_chars
#include <cmath>     // std::isfinite
#include <cstdint>

namespace plotwick::markup::details {

namespace {
bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Charts write whole pixels, so most numbers are short integers: read those directly, exactly,
// and leave everything else (fractions, exponents, long digit runs) to from_chars.
const char* ReadPlainInteger(const char* first, const char* last, double& value) noexcept {
    const bool negative = first != last && *first == '-';
    const char* p = negative ? first + 1 : first;
    const char* digits = p;
    int64_t magnitude = 0;
    while (p != last && IsDigit(*p) && p - digits < 15) magnitude = magnitude * 10 + (*p++ - '0');
    if (p == digits) return nullptr;
    if (p != last && (IsDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')) return nullptr;
    value = negative ? -static_cast<double>(magnitude) : static_cast<double>(magnitude);
    return p;
}
}  // namespace

void NumberScanner::SkipBlanks() noexcept {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

bool NumberScanner::SkipSeparator() noexcept {
    SkipBlanks();
    if (Peek() != ',') return false;
    ++pos_;
    SkipBlanks();
    return true;
}

bool NumberScanner::AtNumber() const noexcept {
    std::size_t p = pos_;
    if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
    if (p < text_.size() && text_[p] == '.') ++p;
    return p < text_.size() && IsDigit(text_[p]);
}

double NumberScanner::ReadNumber() {
    if (!AtNumber()) {
        if (AtEnd()) Fail("a number is missing at the end");
        Fail(std::string("expected a number, found '") + Peek() + "'");
    }
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    if (*first == '+') ++first;  // from_chars takes no plus sign
    double value = 0;
    if (const char* end = ReadPlainInteger(first, last, value)) {
        pos_ = static_cast<std::size_t>(end - text_.data());
        return value;
    }
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || !std::isfinite(value)) Fail("number out of range");
    pos_ = static_cast<std::size_t>(end - text_.data());
    return value;
}

bool NumberScanner::ReadFlag() {
    const char c = Peek();
    if (c != '0' && c != '1') Fail("expected an arc flag 0 or 1");
    ++pos_;
    return c == '1';
}

void NumberScanner::Fail(const std::string& reason, std::size_t at) const {
    throw ParseError(std::string(what_) + ": " + reason + " at offset " + std::to_string(at), at);
}

}  // namespace plotwick::markup::details
