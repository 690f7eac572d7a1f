#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

// CSV files as RFC 4180 has them: a header row, fields separated by commas, records by CRLF or
// LF, fields in double quotes where they hold commas, quotes or line breaks ("" for a quote).
namespace plotwick::document {

// A fault in a CSV file; the message reads "file: line L, column C: reason".
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One field of a row: its text (quotes removed) and where it starts in the file.
struct CsvCell {
    std::string_view text;
    std::size_t offset;
};

class CsvFile {
public:
    // Reads the whole file at once; CsvError when it cannot be read, is larger than max_bytes
    // or has no header row. `name` is how errors name the file.
    static CsvFile Open(const std::filesystem::path& path, std::string name, std::size_t max_bytes);
    // A file from text in memory.
    static CsvFile FromText(std::string text, std::string name);

    const std::string& Name() const noexcept { return name_; }
    const std::vector<std::string>& Header() const noexcept { return header_; }

    // Calls row(cells) for every record after the header, cells[i] holding field columns[i].
    // Blank lines are skipped. The cells are valid during the call only.
    template <class RowFn>
    void ForEachRow(std::span<const std::size_t> columns, RowFn&& row) const;

    // The cell as a finite number, or as an ISO 8601 date (an OLE Automation date); CsvError
    // naming the line, column and the column's header otherwise.
    double Number(const CsvCell& cell, std::size_t column) const;
    // CsvError at the cell.
    [[noreturn]] void Fail(std::size_t offset, std::string_view reason) const;

    // Numeric columns read together: every column asked for with WantNumbers before the first
    // Numbers call is read in the same pass over the file, so that several series from one wide
    // file cost one pass. Numbers reads a column not asked for before in a pass of its own.
    void WantNumbers(std::size_t column);
    // Every row's value of the column, as Number reads it; CsvError at the first bad cell.
    std::span<const double> Numbers(std::size_t column);

private:
    // The bytes that end an unquoted field's run: comma, quote and line breaks.
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        special[','] = special['"'] = special['\n'] = special['\r'] = true;
        return special;
    }();

    CsvFile(std::unique_ptr<char[]> data, std::size_t size, std::string name);
    void ReadHeader();

    // Parses one record starting at pos, putting the wanted fields into cells; returns the
    // position after the record's line break. Sets `fields` to the number of fields read.
    std::size_t ParseRecord(std::size_t pos, std::span<const int32_t> slot_of_field, std::span<CsvCell> cells,
                            std::size_t& fields, std::string& scratch, std::vector<std::size_t>& unescaped) const;
    [[noreturn]] void MissingField(std::size_t record_start, std::size_t fields, std::size_t column) const;

    std::unique_ptr<char[]> data_;
    std::string_view text_;
    std::string name_;
    std::vector<std::string> header_;
    std::size_t body_ = 0;  // offset of the first record after the header
    std::vector<std::size_t> wanted_numbers_;           // columns to read in the next pass
    std::vector<std::vector<double>> numbers_;          // by column; read once
    std::vector<bool> numbers_read_;                    // by column
};

template <class RowFn>
void CsvFile::ForEachRow(std::span<const std::size_t> columns, RowFn&& row) const {
    // Which of the wanted cells each field fills (-1: none), so that a record is read once.
    std::size_t widest = 0;
    for (std::size_t column : columns) widest = std::max(widest, column + 1);
    std::vector<int32_t> slot_of_field(widest, -1);
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // (cell, the cell of the same field read)
    for (std::size_t i = 0; i < columns.size(); ++i) {
        int32_t& slot = slot_of_field[columns[i]];
        if (slot < 0) slot = static_cast<int32_t>(i);
        else repeats.emplace_back(i, static_cast<std::size_t>(slot));
    }

    std::vector<CsvCell> cells(columns.size());
    std::string scratch;  // unescaped quoted fields of the current record
    std::vector<std::size_t> unescaped;
    const char* const text = text_.data();  // text[size] is a '\n' sentinel: scans need no bounds check
    const std::size_t size = text_.size();
    std::size_t pos = body_;
    while (pos < size) {
        const char c = text[pos];
        if (c == '\n' || c == '\r') {  // a blank line
            pos += (c == '\r' && text[pos + 1] == '\n') ? 2 : 1;
            continue;
        }
        const std::size_t start = pos;
        std::size_t fields = 0;
        // The common record, without quotes, read here; one with quotes goes to ParseRecord.
        bool quoted = false;
        for (;;) {
            if (text[pos] == '"') {
                quoted = true;
                break;
            }
            const std::size_t field_start = pos;
            while (!kSpecial[static_cast<unsigned char>(text[pos])]) ++pos;
            if (text[pos] == '"') {
                quoted = true;
                break;
            }
            if (fields < slot_of_field.size() && slot_of_field[fields] >= 0)
                cells[static_cast<std::size_t>(slot_of_field[fields])] = {std::string_view(text + field_start, pos - field_start), field_start};
            ++fields;
            if (text[pos] != ',') break;
            ++pos;
        }
        if (quoted) {
            pos = ParseRecord(start, slot_of_field, cells, fields, scratch, unescaped);
        } else {
            if (pos < size && text[pos] == '\r') ++pos;
            if (pos < size && text[pos] == '\n') ++pos;
        }
        if (fields < widest) {
            for (std::size_t column : columns)
                if (column >= fields) MissingField(start, fields, column);
        }
        for (const auto& [cell, read] : repeats) cells[cell] = cells[read];
        row(std::span<const CsvCell>(cells));
    }
}

}  // namespace plotwick::document
