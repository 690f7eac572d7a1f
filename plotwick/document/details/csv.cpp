// CsvFile: the file mapped, then records parsed in place; only fields with doubled quotes are
// copied.

#include <plotwick/document/details/csv.hpp>

#include <algorithm>
#include <bit>  // std::countr_zero, std::endian
#include <charconv>  // std::from_chars
#include <cmath>
#include <cstdio>
#include <cstring>  // std::memchr
#include <limits>
#include <functional>
#include <latch>
#include <optional>
#include <thread>  // std::thread::hardware_concurrency

#include <sys/mman.h>
#include <unistd.h>  // sysconf

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/document/details/ole_date.hpp>
#include <plotwick/document/details/quote.hpp>

namespace plotwick::document::details {
namespace {

// A limit in bytes as the README gives it: "1024 MiB".
std::string MiB(std::size_t bytes) {
    return bytes % (std::size_t{1} << 20) == 0 ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes) + " bytes";
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The common cell, [-]digits[.digits] with at most 15 digits in all: the digits as an integer are
// exact in a double, and so is the power of ten, so one division gives the correctly rounded
// value, the same that from_chars gives, at a fraction of its cost.
std::optional<double> SimpleDecimal(std::string_view text) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    // Unsigned arithmetic: more than 19 digits wrap harmlessly, as they are refused below.
    uint64_t digits = 0;
    const char* const integer_start = p;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
    const auto integer_digits = static_cast<std::size_t>(p - integer_start);
    std::size_t fraction = 0;
    if (p != end && *p == '.') {
        const char* const fraction_start = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) digits = digits * 10 + static_cast<uint64_t>(*p++ - '0');
        fraction = static_cast<std::size_t>(p - fraction_start);
        if (fraction == 0) return std::nullopt;
    }
    if (p != end || integer_digits + fraction == 0 || integer_digits + fraction > 15) return std::nullopt;
    double value = static_cast<double>(digits);
    if (fraction) value /= kPowersOfTen[fraction];
    return negative ? -value : value;
}

// The digits of a number eight at a time (the text is little-endian bytes, the first character
// the lowest byte), after Lemire's fast_float: which of eight bytes are digits, and their value.
static_assert(std::endian::native == std::endian::little, "the digit reading takes the first character as the lowest byte");

uint64_t Load8(const char* p) {
    uint64_t chunk;
    std::memcpy(&chunk, p, sizeof chunk);
    return chunk;
}

// How many of the eight bytes are digits before the first that is not. A byte's flag is exact
// while the bytes before it are digits, which neither carry nor borrow; later flags may be off.
std::size_t DigitRun(uint64_t chunk) {
    const uint64_t flags = ((chunk + 0x4646464646464646) | (chunk - 0x3030303030303030)) & 0x8080808080808080;
    return flags ? static_cast<std::size_t>(std::countr_zero(flags)) / 8 : 8;
}

// The value of the first n (1 to 8) bytes as decimal digits: shifted so that the bytes before
// them read as leading zeros, then combined in pairs, fours and eights by multiplications.
uint64_t DigitsValue(uint64_t chunk, std::size_t n) {
    uint64_t value = (chunk - 0x3030303030303030) << (8 * (8 - n));
    value = value * 10 + (value >> 8);
    value = (((value & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
             (((value >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >> 32;
    return static_cast<uint32_t>(value);
}

// SimpleDecimal's numbers read where they stand in the text, up to the comma or line break that
// ends the field: the number of the common cell without finding the field's end first. nullopt,
// with `pos` unmoved, for anything else, which the general reading takes. Reads up to 7 bytes
// past the field's end, which the text's padding allows.
[[gnu::always_inline]] inline std::optional<double> QuickDecimal(const char* text, std::size_t& pos) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    static constexpr uint64_t kScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const char* p = text + pos;
    const bool negative = *p == '-';
    p += negative ? 1 : 0;
    // Unsigned arithmetic: more than 19 digits wrap harmlessly, as more than 15 are refused.
    uint64_t digits = 0;
    std::size_t count = 0;
    const auto run = [&] {
        std::size_t read = 0;
        for (;;) {
            const uint64_t chunk = Load8(p);
            const std::size_t n = DigitRun(chunk);
            if (n > 0) {
                digits = digits * kScales[n] + DigitsValue(chunk, n);
                p += n;
                read += n;
            }
            if (n < 8 || count + read > 15) return read;
        }
    };
    count = run();
    std::size_t fraction = 0;
    if (*p == '.') {
        ++p;
        fraction = run();
        if (fraction == 0) return std::nullopt;
        count += fraction;
    }
    if (count == 0 || count > 15 || (*p != ',' && *p != '\n' && *p != '\r')) return std::nullopt;
    double value = static_cast<double>(digits);
    if (fraction) value /= kPowersOfTen[fraction];
    pos = static_cast<std::size_t>(p - text);
    return negative ? -value : value;
}

// The line breaks of a text ('\n' or '\r': a lone carriage return ends a record too), the most
// records that end in it, and whether it holds a quote; eight bytes at a time: a byte equal to c
// is a zero byte of chunk ^ c, found without carries between bytes.
struct LineBreaks {
    std::size_t count = 0;
    bool quoted = false;
};
LineBreaks CountLineBreaks(std::string_view text) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F, kHigh = 0x8080808080808080;
    constexpr uint64_t kNewlines = 0x0A0A0A0A0A0A0A0A, kReturns = 0x0D0D0D0D0D0D0D0D, kQuotes = 0x2222222222222222;
    const auto zero_bytes = [](uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; };
    // The flags (a bit a byte) summed into the top byte by one multiplication: no popcount
    // instruction on the baseline processor.
    const auto flags = [](uint64_t flagged) {
        return static_cast<std::size_t>(((flagged >> 7) * 0x0101010101010101) >> 56);
    };
    LineBreaks breaks;
    const char* p = text.data();
    const char* const end = p + text.size();
    uint64_t quotes = 0;
    for (; end - p >= 8; p += 8) {
        const uint64_t chunk = Load8(p);
        breaks.count += flags(zero_bytes(chunk ^ kNewlines)) + flags(zero_bytes(chunk ^ kReturns));
        quotes |= zero_bytes(chunk ^ kQuotes);
    }
    for (; p != end; ++p) {
        breaks.count += *p == '\n' || *p == '\r';
        quotes |= *p == '"';
    }
    breaks.quoted = quotes != 0;
    return breaks;
}

}  // namespace

CsvFile::Bytes::~Bytes() {
    if (!data_) return;
    if (mapped_) ::munmap(data_, mapped_);
    else delete[] data_;
}

CsvFile::CsvFile(Bytes bytes, std::size_t size, std::string name, const CsvLimits& limits)
    : bytes_(std::move(bytes)), text_(bytes_.Data(), size), name_(std::move(name)), max_rows_(limits.points) {
    bytes_.Data()[size] = '\n';  // the sentinel that ends every scan
    // A UTF-8 byte order mark is not part of the first header.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") body_ = 3;
    ReadHeader(limits.columns);
}

CsvFile CsvFile::Open(const DataFile& file, const CsvLimits& limits) {
    if (file.Size() > limits.file_bytes) throw CsvError(file.Name() + ": the file is larger than " + MiB(limits.file_bytes));
    const auto size = static_cast<std::size_t>(file.Size());
    // A small file is read: mapping and unmapping it cost more than copying it, the more so in a
    // process of several threads, whose every unmapping interrupts the others' processors.
    if (size < kReadBelow) {
        Bytes bytes(new char[size + kPadding](), 0);
        std::size_t read = 0;
        while (read < size) {
            const ssize_t n = ::pread(file.Descriptor(), bytes.Data() + read, size - read, static_cast<off_t>(read));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) throw CsvError(file.Name() + ": cannot read the file: " + std::strerror(errno));
            if (n == 0) break;  // the file was cut short meanwhile: what there is
            read += static_cast<std::size_t>(n);
        }
        return CsvFile(std::move(bytes), read, file.Name(), limits);
    }
    // Room for the file, its sentinel and padding: anonymous pages, the file mapped over their
    // start, read only. Mapped for writing, every page would be copied as it is read in; only the
    // last page, where the sentinel goes when the file does not end on a page, is made writable,
    // so that one page is copied. The bytes after the file are its last page's zero tail or
    // anonymous pages.
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t length = ((size + kPadding) / page + 1) * page;
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) throw CsvError(file.Name() + ": cannot read the file: " + std::strerror(errno));
    Bytes bytes(static_cast<char*>(base), length);
    const auto fail = [&] { throw CsvError(file.Name() + ": cannot read the file: " + std::strerror(errno)); };
    if (size > 0 && ::mmap(base, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, file.Descriptor(), 0) == MAP_FAILED)
        fail();
    if (size % page != 0 && ::mprotect(static_cast<char*>(base) + size / page * page, page, PROT_READ | PROT_WRITE) != 0) fail();
    return CsvFile(std::move(bytes), size, file.Name(), limits);
}

CsvFile CsvFile::FromText(std::string_view text, std::string name, const CsvLimits& limits) {
    Bytes bytes(new char[text.size() + kPadding](), 0);
    std::copy(text.begin(), text.end(), bytes.Data());
    return CsvFile(std::move(bytes), text.size(), std::move(name), limits);
}

void CsvFile::Fail(std::size_t offset, std::string_view reason) const {
    offset = std::min(offset, text_.size());
    const std::string_view before = text_.substr(0, offset);
    const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    const std::size_t newline = before.rfind('\n');
    const std::size_t line_start = newline == std::string_view::npos ? 0 : newline + 1;
    throw CsvError(name_ + ": line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1) +
                   ": " + std::string(reason));
}

void CsvFile::ReadHeader(std::size_t max_columns) {
    while (body_ < text_.size() && (text_[body_] == '\n' || text_[body_] == '\r')) ++body_;
    if (body_ >= text_.size()) throw CsvError(name_ + ": no header row: the file is empty");
    // The header's fields are all wanted: read them through a table as wide as the line could be.
    std::size_t fields = 0;
    std::string scratch;
    std::vector<std::size_t> unescaped;
    std::vector<int32_t> slots;
    std::vector<CsvCell> cells;
    // Count the fields first with no slots, then read them all.
    ParseRecord(body_, slots, cells, fields, scratch, unescaped);
    if (fields > max_columns) Fail(body_, "the header has more than " + std::to_string(max_columns) + " columns");
    slots.resize(fields);
    cells.resize(fields);
    for (std::size_t i = 0; i < fields; ++i) slots[i] = static_cast<int32_t>(i);
    body_ = ParseRecord(body_, slots, cells, fields, scratch, unescaped);
    header_.reserve(fields);
    for (const CsvCell& cell : cells) header_.emplace_back(cell.text);
}

std::size_t CsvFile::ParseRecord(std::size_t pos, std::span<const int32_t> slot_of_field, std::span<CsvCell> cells,
                                 std::size_t& fields, std::string& scratch, std::vector<std::size_t>& unescaped) const {
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    scratch.clear();
    unescaped.clear();
    fields = 0;
    for (;;) {
        const std::size_t field_start = pos;
        const int32_t slot = fields < slot_of_field.size() ? slot_of_field[fields] : -1;
        if (pos < size && text[pos] == '"') {
            // Quoted: runs up to a quote that is not doubled.
            std::size_t scratch_start = scratch.size();
            bool doubled = false;
            std::size_t run = ++pos;
            for (;;) {
                const void* quote = std::memchr(text + pos, '"', size - pos);
                if (!quote) Fail(field_start, "the quoted field is not closed");
                pos = static_cast<std::size_t>(static_cast<const char*>(quote) - text);
                if (pos + 1 < size && text[pos + 1] == '"') {
                    if (slot >= 0) scratch.append(text + run, pos + 1 - run);
                    doubled = true;
                    pos += 2;
                    run = pos;
                    continue;
                }
                break;
            }
            if (slot >= 0) {
                if (doubled) {
                    scratch.append(text + run, pos - run);
                    cells[static_cast<std::size_t>(slot)] = {std::string_view(nullptr, scratch.size() - scratch_start), field_start};
                    unescaped.push_back(static_cast<std::size_t>(slot));
                    unescaped.push_back(scratch_start);
                } else {
                    cells[static_cast<std::size_t>(slot)] = {std::string_view(text + field_start + 1, pos - field_start - 1), field_start};
                }
            }
            ++pos;  // the closing quote
            if (pos < size && text[pos] != ',' && text[pos] != '\n' && text[pos] != '\r')
                Fail(pos, "expected a comma or the end of the line after the closing quote");
        } else {
            while (pos < size) {
                const char c = text[pos];
                if (c == ',' || c == '\n' || c == '\r') break;
                if (c == '"') Fail(pos, "a quote inside a field that does not start with one");
                ++pos;
            }
            if (slot >= 0) cells[static_cast<std::size_t>(slot)] = {std::string_view(text + field_start, pos - field_start), field_start};
        }
        ++fields;
        if (pos < size && text[pos] == ',') {
            ++pos;
            continue;
        }
        break;
    }
    // Views into the scratch text, now that it no longer grows.
    for (std::size_t i = 0; i < unescaped.size(); i += 2) {
        CsvCell& cell = cells[unescaped[i]];
        cell.text = std::string_view(scratch.data() + unescaped[i + 1], cell.text.size());
    }
    if (pos < size && text[pos] == '\r') ++pos;
    if (pos < size && text[pos] == '\n') ++pos;
    return pos;
}

void CsvFile::MissingField(std::size_t record_start, std::size_t fields, std::size_t column) const {
    std::size_t end = record_start;
    while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
    Fail(end, "the row has " + std::to_string(fields) + (fields == 1 ? " field" : " fields") + ", no column " +
                  std::to_string(column) + " (" + Quote(header_[column]) + ")");
}

double CsvFile::Number(const CsvCell& cell, std::size_t column) const {
    if (const auto simple = SimpleDecimal(cell.text)) return *simple;
    const std::string_view text = TrimBlanks(cell.text);
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') ++first;  // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last && std::isfinite(value)) return value;
    if (error == std::errc::result_out_of_range) Fail(cell.offset, "the number is out of range in column " + Quote(header_[column]));
    if (const auto date = ParseOleDate(text)) return *date;
    // What the file holds is echoed quoted and short: it may be anything, terminal sequences included.
    Fail(cell.offset, "expected a number or an ISO 8601 date in column " + Quote(header_[column]) + ", found " +
                          Quote(cell.text, 40));
}

void CsvFile::WantNumbers(std::size_t column) {
    if (column >= header_.size()) return;
    if (numbers_read_.size() > column && numbers_read_[column]) return;
    if (std::find(wanted_numbers_.begin(), wanted_numbers_.end(), column) == wanted_numbers_.end())
        wanted_numbers_.push_back(column);
}

std::span<const double> CsvFile::Numbers(std::size_t column) {
    if (numbers_read_.size() <= column) {
        numbers_read_.resize(header_.size());
        numbers_.resize(header_.size());
    }
    if (!numbers_read_[column]) {
        WantNumbers(column);
        std::vector<std::size_t> columns;
        columns.swap(wanted_numbers_);
        std::sort(columns.begin(), columns.end());  // read left to right, so errors come in file order
        std::vector<int32_t> slot_of_field(columns.back() + 1, -1);
        for (std::size_t i = 0; i < columns.size(); ++i) slot_of_field[columns[i]] = static_cast<int32_t>(i);
        std::vector<Column*> targets;
        for (std::size_t c : columns) targets.push_back(&numbers_[c]);
        ReadNumbers({columns, slot_of_field}, targets);
        for (std::size_t c : columns) numbers_read_[c] = true;
    }
    return numbers_[column];
}

// Each record is read field by field, and a wanted field that is a plain decimal is converted as
// it is read; any other field is taken as a cell and converted once the record is complete, and a
// record with quotes is read by ParseRecord, so that every fault is reported as ForEachRow and
// Number would report it, in file order.
template <class Admit, class Keep>
void CsvFile::ReadRecords(std::size_t begin, std::size_t end, const Wanted& wanted, Scratch& work, Admit&& admit,
                          Keep&& keep, std::size_t& wide, std::size_t& first_wide) const {
    const std::span<const std::size_t> columns = wanted.columns;
    const std::span<const int32_t> slot_of_field = wanted.slot_of_field;
    const std::size_t widest = slot_of_field.size();
    std::vector<CsvCell>& cells = work.cells;
    std::vector<double>& values = work.values;
    std::vector<char>& pending = work.pending;
    const char* const text = text_.data();  // text[size] is a '\n' sentinel
    std::size_t pos = begin;
    while (pos < end) {
        const char c = text[pos];
        if (c == '\n' || c == '\r') {  // a blank line
            pos += (c == '\r' && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        const std::size_t start = pos;
        std::size_t fields = 0;
        bool quoted = false;
        for (;;) {
            if (text[pos] == '"') {
                quoted = true;
                break;
            }
            const int32_t slot = fields < widest ? slot_of_field[fields] : -1;
            const std::size_t field_start = pos;
            if (slot >= 0) {
                const auto i = static_cast<std::size_t>(slot);
                cells[i].offset = field_start;
                if (const auto quick = QuickDecimal(text, pos)) {
                    values[i] = *quick;
                    pending[i] = 0;
                } else {
                    while (!kSpecial[static_cast<unsigned char>(text[pos])]) ++pos;
                    cells[i].text = std::string_view(text + field_start, pos - field_start);
                    pending[i] = 1;
                }
            } else {
                while (!kSpecial[static_cast<unsigned char>(text[pos])]) ++pos;
            }
            if (text[pos] == '"') {
                quoted = true;
                break;
            }
            ++fields;
            if (text[pos] != ',') break;
            ++pos;
        }
        if (quoted) {
            pos = ParseRecord(start, slot_of_field, cells, fields, work.unescaped_text, work.unescaped);
            std::fill(pending.begin(), pending.end(), char{1});
        } else {
            if (pos < end && text[pos] == '\r') ++pos;
            if (pos < end && text[pos] == '\n') ++pos;
        }
        if (fields < widest) {
            for (std::size_t column : columns)
                if (column >= fields) MissingField(start, fields, column);
        }
        if (fields > header_.size() && wide++ == 0) first_wide = start;
        admit(cells[0].offset);
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (pending[i]) values[i] = Number(cells[i], columns[i]);
        keep(std::span<const double>(values));
    }
}

void CsvFile::ReadNumbers(const Wanted& wanted, std::span<Column* const> targets) {
    if (ReadNumbersInParts(wanted, targets)) return;
    // Room for every line at once, as the first 64 KiB of records tell how long they are:
    // growing a column of a million values costs more than the guess, and a wrong guess only
    // means that the column grows.
    const std::string_view body = text_.substr(body_);
    const std::string_view sample = body.substr(0, 64 << 10);
    const auto sample_lines = static_cast<std::size_t>(std::count(sample.begin(), sample.end(), '\n')) + 1;
    const double guess =
        static_cast<double>(sample_lines) *
        (static_cast<double>(body.size()) / static_cast<double>(std::max<std::size_t>(sample.size(), 1)));
    const auto lines = static_cast<std::size_t>(std::min(guess * 1.05 + 16, static_cast<double>(max_rows_) + 1));
    for (Column* target : targets) target->reserve(lines);
    const std::size_t count = wanted.columns.size();
    std::size_t rows = 0, wide = 0, first_wide = 0;
    Scratch work(count);
    ReadRecords(
        body_, text_.size(), wanted, work,
        [&](std::size_t offset) {
            // Counted before the row is kept: a file of more rows than points stops here.
            if (++rows > max_rows_ || (values_left_ && *values_left_ < count))
                Fail(offset, "more than " + std::to_string(max_rows_) + " data points");
            if (values_left_) *values_left_ -= count;
        },
        [&](std::span<const double> values) {
            for (std::size_t i = 0; i < count; ++i) targets[i]->push_back(values[i]);
        },
        wide, first_wide);
    NoteWideRows(wide, first_wide);
}

// A big file is cut into parts at line breaks, which end records wherever the file has no quote.
// Each part's thread counts its line breaks, the most records it can hold; once all have counted,
// the columns are sized for them all and each thread writes its records' values where its part
// begins (a part with blank lines leaves a gap, closed afterwards). Any fault, and a file past
// the limits, leaves the reading to the one pass, which reports it where it is.
bool CsvFile::ReadNumbersInParts(const Wanted& wanted, std::span<Column* const> targets) {
    constexpr std::size_t kPartBytes = std::size_t{512} << 10;  // the least a thread is worth
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    const std::size_t body = size - body_;
    const std::size_t most =
        std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), body / kPartBytes);
    if (most < 2) return false;
    std::vector<std::size_t> bounds{body_};
    for (std::size_t k = 1; k < most; ++k) {
        const std::size_t from = std::max(body_ + body / most * k, bounds.back());
        const void* newline = std::memchr(text + from, '\n', size - from);
        const std::size_t next =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1 : size;
        if (next >= size) break;
        bounds.push_back(next);
    }
    bounds.push_back(size);
    const std::size_t parts = bounds.size() - 1;
    if (parts < 2) return false;

    struct Part {
        std::size_t room = 0, first = 0, rows = 0, wide = 0, first_wide = 0;
        bool quoted = false, failed = false;
    };
    std::vector<Part> part(parts);
    const std::size_t count = wanted.columns.size();
    // Everything a part's reading works in, made here: see HelperThreads.
    std::vector<Scratch> work(parts, Scratch(count));
    std::vector<std::vector<double*>> at(parts, std::vector<double*>(count));
    std::latch counted(static_cast<std::ptrdiff_t>(parts));
    std::latch sized(1);
    bool go = false;  // written before `sized` opens, read after
    const auto count_part = [&](std::size_t k) noexcept {
        const LineBreaks breaks = CountLineBreaks(std::string_view(text + bounds[k], bounds[k + 1] - bounds[k]));
        // Every part but the last ends with a line break; the last may end with a record.
        part[k].room = breaks.count + (k + 1 == parts ? 1 : 0);
        part[k].quoted = breaks.quoted;
        counted.count_down();
    };
    const auto read_part = [&](std::size_t k) noexcept {
        // Counted here and stored once: the parts' records lie side by side, and a count written
        // at every row would be fought over by the threads' caches.
        Part& p = part[k];
        std::size_t rows = 0, wide = 0, first_wide = 0;
        const std::size_t room = p.room;
        double** const to = at[k].data();
        for (std::size_t i = 0; i < count; ++i) to[i] = targets[i]->data() + p.first;
        try {
            ReadRecords(
                bounds[k], bounds[k + 1], wanted, work[k], [](std::size_t) {},
                [&](std::span<const double> values) {
                    // A guard only: the line breaks counted leave room for every record.
                    if (rows == room) throw std::length_error("more records than line breaks");
                    for (std::size_t i = 0; i < count; ++i) to[i][rows] = values[i];
                    ++rows;
                },
                wide, first_wide);
        } catch (...) {
            p.failed = true;
        }
        p.rows = rows;
        p.wide = wide;
        p.first_wide = first_wide;
    };
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts);
    for (std::size_t k = 0; k < parts; ++k)
        tasks.emplace_back([&, k] {
            count_part(k);
            sized.wait();
            if (go) read_part(k);
        });
    std::vector<std::size_t> mine{0};  // the parts this thread reads: those no helper took
    plotwick::details::HelperThreads helpers;
    helpers.Reserve(parts);
    for (std::size_t k = 1; k < parts; ++k)
        if (!helpers.Start(tasks[k])) mine.push_back(k);
    for (std::size_t k : mine) count_part(k);
    counted.wait();
    std::size_t room = 0;
    for (Part& p : part) {
        p.first = room;
        room += p.room;
    }
    // Within the limits as the one pass counts them: more room than that is blank lines or a
    // file past them, which the one pass reads or refuses.
    const bool quoted = std::any_of(part.begin(), part.end(), [](const Part& p) { return p.quoted; });
    if (!quoted && room <= max_rows_ && (!values_left_ || room <= *values_left_ / count)) {
        try {
            for (Column* target : targets) target->resize(room);
            go = true;
        } catch (...) {
            for (Column* target : targets) Column().swap(*target);
        }
    }
    sized.count_down();
    if (go)
        for (std::size_t k : mine) read_part(k);
    helpers.JoinAll();
    const bool clean = go && std::none_of(part.begin(), part.end(), [](const Part& p) { return p.failed; });
    if (!clean) {
        for (Column* target : targets) Column().swap(*target);
        return false;
    }
    // The parts' values end to end, and the rows counted against the document's budget.
    std::size_t rows = 0, wide = 0, first_wide = 0;
    for (const Part& p : part) {
        if (p.first != rows)
            for (Column* target : targets)
                std::memmove(target->data() + rows, target->data() + p.first, p.rows * sizeof(double));
        rows += p.rows;
        if (p.wide && !wide) first_wide = p.first_wide;
        wide += p.wide;
    }
    for (Column* target : targets) target->resize(rows);
    if (values_left_) *values_left_ -= rows * count;
    NoteWideRows(wide, first_wide);
    return true;
}

std::optional<std::string> CsvFile::FirstCellText(std::size_t column) const {
    std::size_t pos = body_;
    while (pos < text_.size() && (text_[pos] == '\n' || text_[pos] == '\r')) ++pos;
    if (pos >= text_.size()) return std::nullopt;
    std::vector<int32_t> slots(column + 1, -1);
    slots[column] = 0;
    CsvCell cell{};
    std::size_t fields = 0;
    std::string scratch;
    std::vector<std::size_t> unescaped;
    ParseRecord(pos, slots, std::span<CsvCell>(&cell, 1), fields, scratch, unescaped);
    if (fields <= column) return std::nullopt;
    return std::string(cell.text);
}

std::size_t CsvFile::FirstWideRowLine() const {
    const std::string_view before = text_.substr(0, std::min(first_wide_row_, text_.size()));
    return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

CsvFiles::CsvFiles(std::shared_ptr<const DataSource> source, const CsvLimits& limits)
    : source_(std::move(source)), limits_(limits),
      values_left_(std::make_unique<std::size_t>(limits.points > std::numeric_limits<std::size_t>::max() / 2
                                                     ? std::numeric_limits<std::size_t>::max()
                                                     : 2 * limits.points)) {}

CsvFile& CsvFiles::Open(std::string_view written) {
    if (const auto found = by_written_.find(written); found != by_written_.end()) return *found->second;
    DataFile file = [&] {
        try {
            return source_->Open(written);
        } catch (const DataSourceError& error) {
            throw CsvError(error.what());
        }
    }();
    auto& slot = by_identity_[{file.Device(), file.Inode()}];
    if (!slot) {
        if (file.Size() <= limits_.file_bytes && file.Size() > limits_.document_bytes - bytes_)
            throw CsvError(file.Name() + ": the CSV files of the document are larger than " + MiB(limits_.document_bytes) +
                           " together");
        try {
            slot = std::make_unique<CsvFile>(CsvFile::Open(file, limits_));
        } catch (...) {
            by_identity_.erase({file.Device(), file.Inode()});
            throw;
        }
        bytes_ += static_cast<std::size_t>(file.Size());
        slot->values_left_ = values_left_.get();
    }
    by_written_.emplace(std::string(written), slot.get());
    return *slot;
}

}  // namespace plotwick::document::details
