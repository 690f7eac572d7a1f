#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <plotwick/core/details/uninitialised_allocator.hpp>
#include <plotwick/document/data_source.hpp>

// CSV files as RFC 4180 has them: a header row, fields separated by commas, records by CRLF or
// LF, fields in double quotes where they hold commas, quotes or line breaks ("" for a quote).
namespace plotwick::document::details {

// A fault in a CSV file; the message reads "file: line L, column C: reason".
class CsvError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the CSV files of one document may hold, so that a hostile file fails with a message
// instead of exhausting the machine.
struct CsvLimits {
    std::size_t file_bytes = std::size_t{1} << 30;
    std::size_t document_bytes = std::size_t{1} << 30;  // all the files of one document together
    std::size_t columns = 16'384;                       // of a header; as many as spreadsheets have
    std::size_t points = 10'000'000;                    // rows read as numbers, per file and column
};

// One field of a row: its text (quotes removed) and where it starts in the file.
struct CsvCell {
    std::string_view text;
    std::size_t offset;
};

class CsvFile {
public:
    // The file mapped into memory; CsvError when it cannot be mapped, is larger than
    // limits.file_bytes, has no header row or more columns than limits.columns. Errors name
    // the file as file.Name() does.
    static CsvFile Open(const DataFile& file, const CsvLimits& limits = {});
    // A file from text in memory.
    static CsvFile FromText(std::string_view text, std::string name, const CsvLimits& limits = {});

    CsvFile(CsvFile&&) noexcept = default;
    CsvFile& operator=(CsvFile&&) noexcept = default;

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
    // The text of the column's cell in the first record, or nullopt when there is none: what kind
    // of values a column holds, without reading it.
    std::optional<std::string> FirstCellText(std::size_t column) const;

    // Rows read so far that have more fields than the header (their extra fields are not read),
    // and the line of the first: for a warning.
    std::size_t WideRows() const noexcept { return wide_rows_; }
    std::size_t FirstWideRowLine() const;

    // Every row's value of the column, as Number reads it; CsvError at the first bad cell, and
    // at the row past the limit of points, or past the document's budget of values (see
    // CsvFiles), before the values are kept.
    std::span<const double> Numbers(std::size_t column);

private:
    // Bytes the text holds after its end: a '\n' that ends every scan, then room for reading
    // eight bytes at a time near the end.
    static constexpr std::size_t kPadding = 16;
    // Files smaller than this are read into memory, larger ones mapped.
    static constexpr std::size_t kReadBelow = std::size_t{1} << 20;
    // The file's bytes and the padding: mapped or allocated.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(char* data, std::size_t mapped) noexcept : data_(data), mapped_(mapped) {}
        Bytes(Bytes&& other) noexcept : data_(std::exchange(other.data_, nullptr)), mapped_(other.mapped_) {}
        Bytes& operator=(Bytes&& other) noexcept {
            std::swap(data_, other.data_);
            std::swap(mapped_, other.mapped_);
            return *this;
        }
        ~Bytes();
        char* Data() const noexcept { return data_; }

    private:
        char* data_ = nullptr;
        std::size_t mapped_ = 0;  // the length mapped; 0: allocated with new[]
    };
    friend class CsvFiles;
    // The bytes that end an unquoted field's run: comma, quote and line breaks.
    static constexpr auto kSpecial = [] {
        std::array<bool, 256> special{};
        special[','] = special['"'] = special['\n'] = special['\r'] = true;
        return special;
    }();

    CsvFile(Bytes bytes, std::size_t size, std::string name, const CsvLimits& limits);
    void ReadHeader(std::size_t max_columns);

    // Parses one record starting at pos, putting the wanted fields into cells; returns the
    // position after the record's line break. Sets `fields` to the number of fields read.
    std::size_t ParseRecord(std::size_t pos, std::span<const int32_t> slot_of_field, std::span<CsvCell> cells,
                            std::size_t& fields, std::string& scratch, std::vector<std::size_t>& unescaped) const;
    [[noreturn]] void MissingField(std::size_t record_start, std::size_t fields, std::size_t column) const;

    // Sized before it is filled, so that each part is written once, first by the thread that fills it.
    using Column = std::vector<double, plotwick::details::UninitialisedAllocator<double>>;
    // How the wanted fields of a record map to the columns read.
    struct Wanted {
        std::span<const std::size_t> columns;    // sorted, distinct
        std::span<const int32_t> slot_of_field;  // -1: not read
    };
    // Every record's numbers of the columns appended to targets[i].
    void ReadNumbers(const Wanted& wanted, std::span<Column* const> targets);
    // ReadNumbers on several threads, each reading a part of the records: false, with nothing
    // read, when the file is small, holds a quote, or anything in it is not read cleanly (then
    // the reading in one pass reports the first fault in file order).
    bool ReadNumbersInParts(const Wanted& wanted, std::span<Column* const> targets);
    // What ReadRecords works in, sized for the wanted columns by whoever calls it, so that a
    // helper thread reading plain records allocates nothing.
    struct Scratch {
        explicit Scratch(std::size_t columns) : cells(columns), values(columns), pending(columns) {}
        std::vector<CsvCell> cells;
        std::vector<double> values;
        std::vector<char> pending;  // cells left for Number
        std::string unescaped_text;
        std::vector<std::size_t> unescaped;
    };
    // The records that start in [begin, end): admit(offset of the first wanted cell) before a
    // record's values are converted, then keep(values). Counts the rows wider than the header.
    template <class Admit, class Keep>
    void ReadRecords(std::size_t begin, std::size_t end, const Wanted& wanted, Scratch& scratch, Admit&& admit,
                     Keep&& keep, std::size_t& wide, std::size_t& first_wide) const;

    Bytes bytes_;
    std::string_view text_;
    std::string name_;
    std::size_t max_rows_;                 // read as numbers in one pass
    std::size_t* values_left_ = nullptr;   // the document's budget, when CsvFiles holds the file
    std::vector<std::string> header_;
    std::size_t body_ = 0;  // offset of the first record after the header
    std::vector<std::size_t> wanted_numbers_;           // columns to read in the next pass
    std::vector<Column> numbers_;                       // by column; read once
    std::vector<bool> numbers_read_;                    // by column
    // Rows wider than the header: counted on each pass over the rows, the most a pass met kept.
    mutable std::size_t wide_rows_ = 0, first_wide_row_ = 0;
    void NoteWideRows(std::size_t count, std::size_t first) const noexcept {
        if (count > wide_rows_) {
            wide_rows_ = count;
            first_wide_row_ = first;
        }
    }
};

// The CSV files of one document, each mapped once however its path is written (the same
// device and inode is the same file), through the document's data source and within its limits.
class CsvFiles {
public:
    CsvFiles(std::shared_ptr<const DataSource> source, const CsvLimits& limits = {});

    // The file the document names as `written`; CsvError when the data source refuses it or it
    // cannot be read, or when it would take the document's files past limits.document_bytes.
    CsvFile& Open(std::string_view written);

private:
    std::shared_ptr<const DataSource> source_;
    CsvLimits limits_;
    std::size_t bytes_ = 0;
    // Numbers read from all files: two per data point at most, as a point source reads two
    // columns of its file's rows; past it the document has more points than it may.
    std::unique_ptr<std::size_t> values_left_;  // where the files hold it, wherever this object moves
    std::map<std::string, CsvFile*, std::less<>> by_written_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::unique_ptr<CsvFile>> by_identity_;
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
    std::size_t wide = 0, first_wide = 0;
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
        if (fields > header_.size() && wide++ == 0) first_wide = start;
        for (const auto& [cell, read] : repeats) cells[cell] = cells[read];
        row(std::span<const CsvCell>(cells));
    }
    NoteWideRows(wide, first_wide);
}

}  // namespace plotwick::document::details
