/*
 * Works out the unit an oversized page needs and patches it into the bytes of a finished PDF.
 * SetPdfUserUnit follows startxref to the cross-reference table and the table to the page objects,
 * then builds a second copy with the new entry in each page and the offsets corrected. The input
 * is replaced only at the very end, so each return of false leaves it as it was.
 */
#include <plotwick/render/details/pdf_user_unit.hpp>

#include <algorithm>
#include <charconv>  // std::from_chars, std::to_chars
#include <cmath>
#include <cstdio>  // std::snprintf
#include <string>
#include <string_view>

namespace plotwick::render::details {
namespace {

// A cross-reference table entry: ten digits of offset, a blank, five of generation, a blank, n or f,
// and a two-character end of line.
constexpr std::size_t kEntrySize = 20;

// Reads the decimal number that starts right at `at` and moves `at` past it; on failure `at` stays
// put. Leading zeros are fine, leading blanks are not.
bool ReadNumber(std::string_view text, std::size_t& at, std::size_t& value) {
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{} || end == text.data() + at) return false;
    at = static_cast<std::size_t>(end - text.data());
    return true;
}

}  // namespace

// A longest side of 14400 gives 1, 20000 gives 2 and 30000 gives 3.
double PdfUserUnit(double width, double height) {
    const double side = std::max(width, height);
    return side <= kMaxPdfPageSide ? 1 : std::ceil(side / kMaxPdfPageSide);
}

bool SetPdfUserUnit(std::vector<std::uint8_t>& pdf, double unit) {
    const std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    if (!text.starts_with("%PDF-1.")) return false;

    // The last cross-reference table: one section of entries from object 0.
    const std::size_t start_label = text.rfind("startxref\n");
    if (start_label == std::string_view::npos) return false;
    // 10 is the length of "startxref\n", as 5 below is that of "xref\n".
    std::size_t at = start_label + 10, xref = 0, first = 0, count = 0;
    if (!ReadNumber(text, at, xref) || !text.substr(xref).starts_with("xref\n")) return false;
    at = xref + 5;
    if (!ReadNumber(text, at, first) || first != 0 || text.substr(at, 1) != " ") return false;
    ++at;
    if (!ReadNumber(text, at, count) || text.substr(at, 1) != "\n") return false;
    const std::size_t entries = at + 1;
    if (entries + count * kEntrySize > start_label) return false;

    // Where each page object's dictionary opens, found through the table so that no text inside
    // a stream or a string can pass for one.
    std::vector<std::size_t> inserts;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view entry = text.substr(entries + i * kEntrySize, kEntrySize);
        // Character 17 follows ten digits, a blank, five digits and a blank; entries marked f hold
        // no object.
        if (entry[17] != 'n') continue;
        std::size_t offset = 0, p = 0;
        if (!ReadNumber(entry, p, offset) || offset >= xref) return false;
        const std::size_t line_end = text.find('\n', offset);
        if (line_end == std::string_view::npos || !text.substr(line_end + 1).starts_with("<< /Type /Page")) continue;
        // The prefix is 14 characters long, and the one after it tells /Page from /Pages.
        const std::string_view rest = text.substr(line_end + 1 + 14, 1);
        if (rest == "s") continue;  // /Pages
        // The end of the dictionary's first line; a missing newline gives npos, which is refused
        // below.
        inserts.push_back(text.find('\n', line_end + 1));
    }
    if (inserts.empty() || std::find(inserts.begin(), inserts.end(), std::string_view::npos) != inserts.end())
        return false;
    // The table runs by object number, not by position, while the copying and the binary search
    // below need ascending positions.
    std::sort(inserts.begin(), inserts.end());

    char number[32];
    const auto written = std::to_chars(number, number + sizeof number, unit);
    const std::string insertion = "\n   /UserUnit " + std::string(number, written.ptr);
    // Shifts an offset by one insertion for each insert at or before it. With unit 2 the insertion
    // is 15 bytes, so with inserts at 100 and 300, offset 80 stays, 200 becomes 215 and 400
    // becomes 430.
    const auto moved = [&](std::size_t offset) {
        return offset + insertion.size() * static_cast<std::size_t>(std::upper_bound(inserts.begin(), inserts.end(),
                                                                                      offset) -
                                                                     inserts.begin());
    };

    std::string out;
    out.reserve(text.size() + inserts.size() * insertion.size() + 16);
    std::size_t copied = 0;
    for (const std::size_t insert : inserts) {
        out.append(text.substr(copied, insert - copied));
        out += insertion;
        copied = insert;
    }
    out.append(text.substr(copied, entries - copied));
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view entry = text.substr(entries + i * kEntrySize, kEntrySize);
        std::size_t offset = 0, p = 0;
        if (!ReadNumber(entry, p, offset)) return false;
        // In a free entry the number names the next free object and is no offset, so it stays.
        if (entry[17] == 'n') offset = moved(offset);
        char digits[16];
        // Padding to ten digits keeps the entry at its fixed size.
        std::snprintf(digits, sizeof digits, "%010zu", offset);
        out += digits;
        out.append(entry.substr(10));
    }
    out.append(text.substr(entries + count * kEntrySize, start_label + 10 - (entries + count * kEntrySize)));
    out += std::to_string(moved(xref));
    // Skips the old table offset, whose replacement has just been written.
    at = start_label + 10;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    out.append(text.substr(at));
    // UserUnit came with PDF 1.6.
    if (out[7] < '6') out[7] = '6';
    // `text` views the storage of pdf, so this has to come after the last read from it.
    pdf.assign(out.begin(), out.end());
    return true;
}

}  // namespace plotwick::render::details
