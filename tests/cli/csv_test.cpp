// CSV sources and dates: the CSV reader and the date parser on their own, and CSV documents
// against the same documents written inline.

#include <algorithm>  // std::mismatch
#include <charconv>   // std::to_chars
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <plotwick/document/details/csv.hpp>
#include <plotwick/document/details/ole_date.hpp>

#include "command.hpp"

namespace plotwick::cli::testing {
using namespace plotwick::document::details;
namespace {

// Every row's cells of the given columns, joined with | and rows with ;.
std::string Rows(const CsvFile& csv, std::vector<std::size_t> columns) {
    std::string rows;
    csv.ForEachRow(columns, [&](std::span<const CsvCell> cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) rows += '|';
            rows += cells[i].text;
        }
        rows += ';';
    });
    return rows;
}

TEST(CsvFileTest, ReadsFieldsAsRfc4180HasThem) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::size_t> columns;
        const char* header;  // joined with |
        const char* rows;
    };
    const Case cases[] = {
        {"plain, LF", "a,b\n1,2\n3,4\n", {0, 1}, "a|b", "1|2;3|4;"},
        {"CRLF and no final line break", "a,b\r\n1,2\r\n3,4", {1, 0}, "a|b", "2|1;4|3;"},
        {"quoted comma, quote and line break", "name,v\n\"x, y\",1\n\"say \"\"hi\"\"\",2\n\"two\nlines\",3\n", {0, 1},
         "name|v", "x, y|1;say \"hi\"|2;two\nlines|3;"},
        {"two doubled quotes in one row", "a,b\n\"\"\"1\"\"\",\"\"\"2\"\"\"\n", {0, 1}, "a|b", "\"1\"|\"2\";"},
        {"quoted header, empty fields", "\"first col\",b,c\n,,\n", {2, 0}, "first col|b|c", "|;"},
        {"blank lines skipped", "a\n\n1\n\r\n2\n\n", {0}, "a", "1;2;"},
        {"byte order mark", "\xEF\xBB\xBFx,y\n1,2\n", {0}, "x|y", "1;"},
        {"a wanted column among unwanted ones", "a,b,c,d\n1,2,3,4\n", {2}, "a|b|c|d", "3;"},
        // A document may name one column for two roles (caption and value of a slice).
        {"one column wanted twice", "a,b\n1,2\n", {1, 0, 1}, "a|b", "2|1|2;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CsvFile csv = CsvFile::FromText(c.text, "t.csv");
        std::string header;
        for (const std::string& name : csv.Header()) {
            if (!header.empty()) header += '|';
            header += name;
        }
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(Rows(csv, c.columns), c.rows);
    }
}

TEST(CsvFileTest, NamesLineAndColumnOfFaults) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "t.csv: no header row: the file is empty"},
        {"a,b\n1,\"open\n", "t.csv: line 2, column 3: the quoted field is not closed"},
        {"a,b\n1,\"x\"y\n", "t.csv: line 2, column 6: expected a comma or the end of the line after the closing quote"},
        {"a,b\n1,x\"y\n", "t.csv: line 2, column 4: a quote inside a field that does not start with one"},
        {"a,b\n1,2\n3\n", "t.csv: line 3, column 2: the row has 1 field, no column 1 (\"b\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const CsvFile csv = CsvFile::FromText(c.text, "t.csv");
            Rows(csv, {0, 1});
            ADD_FAILURE() << "no error";
        } catch (const CsvError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

TEST(CsvFileTest, ReadsNumbersAndDates) {
    const CsvFile csv = CsvFile::FromText("v\n1\n-2.5\n 7 \n+3\n1e3\n0.1\n123456789012345678\n2024-01-01\n2024-01-01T12:00\n", "t.csv");
    std::vector<double> values;
    csv.ForEachRow(std::vector<std::size_t>{0}, [&](std::span<const CsvCell> cells) { values.push_back(csv.Number(cells[0], 0)); });
    const std::vector<double> expected = {1, -2.5, 7, 3, 1000, 0.1, 123456789012345678.0, 45292, 45292.5};
    EXPECT_EQ(values, expected);

    for (const char* bad : {"abc", "", "1,5", "nan", "inf", "1e999", "--1", "2024-02-30"}) {
        SCOPED_TRACE(bad);
        const CsvFile one = CsvFile::FromText(std::string("v\n\"") + bad + "\"\n", "t.csv");
        EXPECT_THROW(one.ForEachRow(std::vector<std::size_t>{0}, [&](std::span<const CsvCell> cells) { one.Number(cells[0], 0); }),
                     CsvError);
    }
}

// The quick route for plain decimals must give what from_chars gives, to the last bit.
TEST(CsvFileTest, PlainDecimalsRoundLikeFromChars) {
    const char* texts[] = {"0.1", "0.3", "2.675", "99.9999", "123456.789012345", "-0.0001", "9007199254740993", "1.7976931348623157"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const CsvFile csv = CsvFile::FromText(std::string("v\n") + text + "\n", "t.csv");
        double read = 0;
        csv.ForEachRow(std::vector<std::size_t>{0}, [&](std::span<const CsvCell> cells) { read = csv.Number(cells[0], 0); });
        EXPECT_EQ(read, std::strtod(text, nullptr));
    }
}

// Every bit of each value: the shortest text that reads back to it, and its sign.
std::string Shown(double value) {
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr) + " ";
}

// The columns' values read row by row through ForEachRow and Number, or the first error; with
// the count and first line of the rows wider than the header.
std::string EachRow(const std::string& text, const std::vector<std::size_t>& columns) {
    try {
        const CsvFile csv = CsvFile::FromText(text, "t.csv");
        std::vector<std::vector<double>> values(columns.size());
        csv.ForEachRow(columns, [&](std::span<const CsvCell> cells) {
            for (std::size_t i = 0; i < cells.size(); ++i) values[i].push_back(csv.Number(cells[i], columns[i]));
        });
        std::string shown;
        for (const auto& column : values)
            for (double value : column) shown += Shown(value);
        if (csv.WideRows())
            shown += "wide " + std::to_string(csv.WideRows()) + " from " + std::to_string(csv.FirstWideRowLine());
        return shown;
    } catch (const CsvError& error) {
        return error.what();
    }
}

// The same through Numbers, all the columns asked for before the first is read.
std::string Numbers(const std::string& text, const std::vector<std::size_t>& columns, const CsvLimits& limits = {}) {
    try {
        CsvFile csv = CsvFile::FromText(text, "t.csv", limits);
        for (std::size_t column : columns) csv.WantNumbers(column);
        std::string shown;
        for (std::size_t column : columns)
            for (double value : csv.Numbers(column)) shown += Shown(value);
        if (csv.WideRows())
            shown += "wide " + std::to_string(csv.WideRows()) + " from " + std::to_string(csv.FirstWideRowLine());
        return shown;
    } catch (const CsvError& error) {
        return error.what();
    }
}

// Equal texts; else where they first differ, as a few megabytes of values are too many to print.
::testing::AssertionResult Same(const std::string& got, const std::string& expected) {
    if (got == expected) return ::testing::AssertionSuccess();
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(std::min(got.size(), expected.size())),
                      expected.begin())
            .first -
        got.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    return ::testing::AssertionFailure() << "lengths " << got.size() << " and " << expected.size()
                                         << ", first difference at " << at << ":\n  got      ..."
                                         << got.substr(from, 120) << "\n  expected ..." << expected.substr(from, 120);
}

// Numbers reads several columns in one pass with a quick route for plain decimals; row by row
// through ForEachRow and Number must give the same values, or the same first error.
TEST(CsvFileTest, NumbersGiveWhatEachRowGives) {
    const char* texts[] = {
        "a,b,c\n1,2,3\n4.5,-6,7.25\n",
        "a,b,c\r\n1,2,3\r\n\r\n-0,0.000001,123456789012345\r\n",
        "a,b,c\n\"1\",\"2\",3\n\"x\ny\",5,6\n",  // quoted fields, a line break inside one
        "a,b,c\n 7 ,+3,1e3\n2024-01-01,2024-01-02T12:00,1234567890123456789\n",
        "a,b,c\n1,2,3\n4,5\n",            // a short row
        "a,b,c\n1,2,3\nx,5,6\n",          // a bad cell in the first column
        "a,b,c\n1,2,abc\n4\n",            // a bad cell before a short row: the short row is not reached
        "a,b,c\n1,-,.5\n",                 // a lone sign, a fraction without an integer part
        "a,b,c\n99999999999999.99,9999999999999.999,999999999999999\n",  // 16 digits are too many to divide
        "a,b,c\n1.,2,3\n",                 // a point without a fraction
        "a,b,c\n1,2,3,\"extra\",4\n5,6,7\n",  // more fields than the header, one quoted
        "a,b,c\n1,2,3",                     // no final line break
        "a,b,c\n1,\"2\"x,3\n",           // text after a closing quote
        "a,b,c\n1,2\"x,3\n",              // a quote inside a field
    };
    const std::vector<std::vector<std::size_t>> column_sets = {{0, 1, 2}, {2}, {0, 2}, {1}};
    for (const char* text : texts) {
        for (const auto& columns : column_sets) {
            SCOPED_TRACE(std::string(text) + " columns " + std::to_string(columns.size()) + " from " + std::to_string(columns[0]));
            EXPECT_EQ(Numbers(text, columns), EachRow(text, columns));
        }
    }
}

// A file of some megabytes is read in parts, on several threads where there are: the values must
// come out in file order without a row lost or doubled where the parts meet, and a fault
// anywhere must be reported as the reading row by row reports it, the first in the file.
TEST(CsvFileTest, NumbersOfABigFileGiveWhatEachRowGives) {
    constexpr std::size_t kRows = 200'000;  // about 4 MiB
    const auto plain = [](std::size_t i) {
        std::string y = Shown(static_cast<double>(i) * 0.37 - 3.5);
        y.pop_back();
        return std::to_string(i) + "," + y + "," + std::to_string(-static_cast<long>(i));
    };
    struct Case {
        const char* name;
        std::function<std::string(std::size_t)> row;  // the text of row i and its line break
    };
    const Case cases[] = {
        {"plain", [&](std::size_t i) { return plain(i) + "\n"; }},
        {"CRLF and runs of blank lines",
         [&](std::size_t i) { return plain(i) + (i % 997 == 0 ? "\r\n\r\n\n\n" : "\r\n"); }},
        {"other numbers and dates",
         [&](std::size_t i) {
             if (i % 4999 == 0) return std::to_string(i) + ",2024-01-02T12:00, 7 \n";
             if (i % 3001 == 0) return std::to_string(i) + ",+1e3,12345678901234567\n";
             return plain(i) + "\n";
         }},
        {"wide rows in the last quarter",
         [&](std::size_t i) { return plain(i) + (i > kRows * 3 / 4 && i % 7 == 0 ? ",9\n" : "\n"); }},
        {"a bad cell late, a short row later",
         [&](std::size_t i) {
             if (i == kRows * 8 / 10) return std::to_string(i) + ",x,1\n";
             if (i == kRows * 9 / 10) return std::string("5\n");
             return plain(i) + "\n";
         }},
        {"bad cells in two parts",
         [&](std::size_t i) {
             if (i == kRows * 3 / 10) return std::to_string(i) + ",1,1e999\n";
             if (i == kRows * 7 / 10) return std::to_string(i) + ",?,1\n";
             return plain(i) + "\n";
         }},
        {"a quoted field late",
         [&](std::size_t i) { return i == kRows - 10 ? std::to_string(i) + ",\"5\",1\n" : plain(i) + "\n"; }},
        {"a quoted line break late, in a column not read",
         [&](std::size_t i) { return i == kRows - 10 ? std::to_string(i) + ",5,\"1\n2\"\n" : plain(i) + "\n"; }},
        {"a lone carriage return between rows",
         [&](std::size_t i) { return plain(i) + (i % 1013 == 0 ? "\r" : "\n"); }},
    };
    for (const Case& c : cases) {
        std::string text = "x,y,z\n";
        for (std::size_t i = 0; i < kRows; ++i) text += c.row(i);
        for (const auto& columns : std::vector<std::vector<std::size_t>>{{0, 1}, {1}, {0, 1, 2}}) {
            SCOPED_TRACE(std::string(c.name) + ", columns from " + std::to_string(columns.front()) + " to " +
                         std::to_string(columns.back()));
            EXPECT_TRUE(Same(Numbers(text, columns), EachRow(text, columns)));
        }
    }
    std::string text = "x,y\n";
    for (std::size_t i = 0; i < kRows; ++i) text += std::to_string(i) + ",1.5\n";
    text.pop_back();  // no final line break
    const std::string all = Numbers(text, {0, 1}, CsvLimits{.points = kRows});
    EXPECT_TRUE(Same(all, EachRow(text, {0, 1})));
    // One row too many: refused at the last row, where the row-by-row reading stops too.
    EXPECT_EQ(Numbers(text, {0, 1}, CsvLimits{.points = kRows - 1}), "t.csv: line " + std::to_string(kRows + 1) +
                                                                         ", column 1: more than " +
                                                                         std::to_string(kRows - 1) + " data points");
}

TEST(OleDateTest, CountsDaysFromTheEndOf1899) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1899-12-30", 0},     {"1899-12-31", 1},          {"1900-01-01", 2},           {"1900-03-01", 61},
        {"2024-01-01", 45292}, {"2024-01-31", 45322},      {"2024-02-29", 45351},       {"2024-01-01T12:00", 45292.5},
        {"2024-01-01 06:00:00", 45292.25}, {"2024-01-01T18:00:00Z", 45292.75}, {"1899-12-29T06:00", -1.25},
        {"9999-12-31", 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto value = ParseOleDate(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_DOUBLE_EQ(*value, c.value);
    }
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-00-10", "2024-1-1", "2024-01-01T24:00", "2024-01-01T12:60",
                            "2024-01-01T12", "2024-01-01T12:00+01:00", "0099-01-01", "2024-01-01x", "45292"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseOleDate(bad).has_value());
    }
}

struct TwinCase {
    const char* name;
    const char* csv_name;
    const char* csv;
    const char* from_csv;  // the document reading the CSV file
    const char* inline_;   // the same chart written inline
};

const TwinCase kTwins[] = {
    {"line series by header names and by indexes", "prices.csv",
     "day,close,open\n0,10.5,9\n1,12.25,11\n2,\"9\",12\n\n",
     R"({"Chart": "CChartLine", "Series": {"Items": [
          {"Caption": "close", "DataPoints": {"Csv": "prices.csv", "X": "day", "Y": "close"}},
          {"Caption": "open", "DataPoints": {"Csv": "prices.csv", "X": 0, "Y": 2}}]}})",
     R"({"Chart": "CChartLine", "Series": {"Items": [
          {"Caption": "close", "DataPoints": [[0, 10.5], [1, 12.25], [2, 9]]},
          {"Caption": "open", "DataPoints": [[0, 9], [1, 11], [2, 12]]}]}})"},
    {"time series: dates in the CSV and in the document", "days.csv",
     "date,value\n2024-01-01,3\n2024-01-02T12:00,4\n2024-01-04,1\n",
     R"({"Chart": "CChartLine",
         "Axes": {"axis_X": {"MinValue": "2024-01-01", "MaxValue": "2024-01-05", "Steps": 4, "DisplayFormat": "mmm d"}},
         "Series": {"Items": [{"DataPoints": {"Csv": "days.csv", "X": "date", "Y": "value"}}]}})",
     R"({"Chart": "CChartLine",
         "Axes": {"axis_X": {"MinValue": 45292, "MaxValue": 45296, "Steps": 4, "DisplayFormat": "mmm d"}},
         "Series": {"Items": [{"DataPoints": [[45292, 3], ["2024-01-02T12:00", 4], [45295, 1]]}]}})"},
    {"pie slices from shares", "regions.csv",
     "region,amount\nNorth,30\n\"South, far\",10\nEast,60\n",
     R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "regions.csv", "Caption": "region", "Share": "amount"}}})",
     R"({"Chart": "CChartPie", "Slices": {"Items": [
          {"Caption": "North", "Percent": 30}, {"Caption": "South, far", "Percent": 10}, {"Caption": "East", "Percent": 60}]}})"},
    {"pie slices in degrees", "arcs.csv", "a,deg\nx,90\ny,270\n",
     R"({"Chart": "CChartPie", "Slices": {"Items": {"Csv": "arcs.csv", "Degrees": "deg", "Caption": "a"}}})",
     R"({"Chart": "CChartPie", "Slices": {"Items": [{"Caption": "x", "Degrees": 90}, {"Caption": "y", "Degrees": 270}]}})"},
    {"bars with quoted captions", "sales.csv", "quarter,total\n\"Q1 \"\"best\"\"\",3\nQ2,7.5\n",
     R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "sales.csv", "Caption": "quarter", "Value": "total"}}}})",
     R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": [
          {"Caption": "Q1 \"best\"", "Value": 3}, {"Caption": "Q2", "Value": 7.5}]}}})"},
};

TEST(CsvDocumentTest, GivesTheSameChartAsTheDataWrittenInline) {
    TempDir dir;
    for (const TwinCase& c : kTwins) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(dir / "data");
        dir.Write("data/" + std::string(c.csv_name), c.csv);
        // The CSV path is relative to the document's folder, not to the current one.
        dir.Write("data/from_csv.json", c.from_csv);
        dir.Write("inline.json", c.inline_);
        const Outcome from_csv = RunPlotwick({"xaml", "data/from_csv.json"}, dir.Path());
        const Outcome written = RunPlotwick({"xaml", "inline.json"}, dir.Path());
        ASSERT_EQ(from_csv.exit_code, 0) << from_csv.err;
        ASSERT_EQ(written.exit_code, 0) << written.err;
        EXPECT_EQ(from_csv.out, written.out);
    }
}

TEST(CsvDocumentTest, ResolvesPathsOfAStandardInputDocumentFromTheCurrentFolder) {
    TempDir dir;
    dir.Write("sales.csv", "q,v\nQ1,3\n");
    const std::string document =
        R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": "sales.csv", "Caption": "q", "Value": "v"}}}})";
    const std::string absolute = R"({"Chart": "CChartSingleBar", "BarAxis": {"Bars": {"Items": {"Csv": ")" +
                                 (dir / "sales.csv").string() + R"(", "Caption": "q", "Value": "v"}}}})";
    const Outcome relative = RunPlotwick({"xaml", "-"}, dir.Path(), &document);
    const TempDir elsewhere;
    const Outcome from_elsewhere = RunPlotwick({"xaml", "-"}, elsewhere.Path(), &absolute);
    ASSERT_EQ(relative.exit_code, 0) << relative.err;
    ASSERT_EQ(from_elsewhere.exit_code, 0) << from_elsewhere.err;
    EXPECT_EQ(relative.out, from_elsewhere.out);
    EXPECT_NE(relative.out.find("Text=\"Q1\""), std::string::npos);
}

}  // namespace
}  // namespace plotwick::cli::testing
