// Hostile inputs through the real command: documents, data files, XAML inputs and output targets
// made to exhaust time or memory, to hang, or to reach what they should not. Each row runs the
// command under a time and an address-space bound and expects its exit code and the exact first
// line it prints on standard error; a run that blows a bound fails its row (exit 124 from the
// time bound, "plotwick: out of memory" from the memory bound).

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sys/stat.h>  // mkfifo

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

struct Hostile {
    const char* name;  // the test's name: letters, digits and underscores
    std::function<void(const TempDir&)> setup;  // writes the inputs into the test's folder
    std::vector<std::string> args;
    int exit_code;
    const char* first_line;  // of standard error, without its line break
    Bounds bounds = {10, 512};
    const char* input = nullptr;  // standard input, when the row reads it
};

std::string Repeat(std::string_view text, std::size_t times) {
    std::string repeated;
    repeated.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// A file of `size` bytes: `head`, then `fill` repeated, then `tail`, written without building it
// in memory.
void WriteLarge(const std::filesystem::path& path, std::string_view head, std::string_view fill, std::size_t size,
                std::string_view tail = {}) {
    std::ofstream out(path, std::ios::binary);
    out << head;
    const std::string block = Repeat(fill, std::max<std::size_t>(1, (std::size_t{1} << 20) / fill.size()));
    std::size_t left = size - head.size() - tail.size();
    while (left > 0) {
        const std::size_t n = std::min(left, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    out << tail;
}

const char* const kPie = R"({"Chart": "CChartPie", "Slices": {"Items": [{"Percent": 100}]}})";

// A XAML picture of the elements on a white 640 px wide page.
std::string XamlOf(const std::string& elements) {
    return R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Width="640" Height="80" )"
           R"(Background="#FFFFFFFF">)" + elements + "</Border>";
}

const char* const kBorder = R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Width="4" Height="4"/>)";

// ASCII text as UTF-16 little-endian, after `mark`.
std::string Utf16(std::string mark, std::string_view text) {
    for (char c : text) {
        mark += c;
        mark += '\0';
    }
    return mark;
}

// A line chart of one series from columns 0 and 1 of the CSV file.
std::string LineFrom(const std::string& csv) {
    return R"({"Chart": "CChartLine", "Series": {"Items": [{"DataPoints": {"Csv": ")" + csv + R"(", "X": 0, "Y": 1}}]}})";
}

const Hostile kHostile[] = {
    // Documents.
    {"JsonNestedAMillionDeep", [](const TempDir& dir) { dir.Write("doc.json", Repeat("[", 1'000'000)); },
     {"check", "doc.json"}, 1, "doc.json: line 1, column 65: nested deeper than 64 levels"},
    {"DocumentOverTheSizeLimit",
     [](const TempDir& dir) {
         WriteLarge(dir / "big.json", R"({"Chart": "CChartPie", "Title": {"Caption": ")", "x", (std::size_t{64} << 20) + 1, "\"}}");
     },
     {"check", "big.json"}, 1, "big.json: the document is larger than 64 MiB"},
    // A document of small values once cost 3.4 GB before any member was checked: under 16 times its
    // size now (the bound is the address space, libraries included).
    {"DocumentOfSmallValues",
     [](const TempDir& dir) {
         WriteLarge(dir / "doc.json", R"({"Chart": "CChartPie", "X": [0)", ",0", (std::size_t{64} << 20) - 64, "]}");
     },
     {"check", "doc.json"}, 1, "doc.json: /X: unknown member of CChartPie", {30, 1024}},
    // An echoed name is escaped and cut: no terminal sequence and no megabyte line.
    {"UnknownMemberOfAMegabyte",
     [](const TempDir& dir) {
         dir.Write("doc.json", std::string(R"({"Chart": "CChartPie", "\u001b]0;title\u0007\u001b[2J)") + Repeat("k", 1 << 20) + R"(": 1})");
     },
     {"check", "doc.json"}, 1,
     // The name's first 64 bytes: the sequences' 14 and 50 of the rest.
     "doc.json: /\\u001B]0;title\\u0007\\u001B[2Jkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...: unknown member of CChartPie"},
    // The whole document is checked before a file is opened: a FIFO under an unknown member is
    // never opened (it would be refused as a FIFO).
    {"CsvSourceUnderAnUnknownMember",
     [](const TempDir& dir) {
         ::mkfifo((dir / "fifo.csv").c_str(), 0600);
         dir.Write("doc.json", R"({"Chart": "CChartLine", "Zzz": {"DataPoints": {"Csv": "fifo.csv", "X": 0, "Y": 1}}})");
     },
     {"check", "doc.json"}, 1, "doc.json: /Zzz: unknown member of CChartLine"},
    // Steps of 2147483647 once grew the tree at 1 GB/s.
    {"StepsOfTheLargestInteger",
     [](const TempDir& dir) { dir.Write("doc.json", R"({"Chart": "CChartLine", "Axes": {"axis_Y": {"Steps": 2147483647}}})"); },
     {"check", "doc.json"}, 1, "doc.json: /Axes/axis_Y/Steps: more than 10000 steps"},
    {"StepsOfTheBarsValueAxis",
     [](const TempDir& dir) { dir.Write("doc.json", R"({"Chart": "CChartSingleBar", "ValueAxis": {"Steps": 10001}})"); },
     {"check", "doc.json"}, 1, "doc.json: /ValueAxis/Steps: more than 10000 steps"},
    // A 1 MiB DisplayFormat on both axes once made 212 MB of XAML.
    {"DisplayFormatOfAMegabyte",
     [](const TempDir& dir) {
         const std::string format = std::string("\\\"") + Repeat("x", (1 << 20) - 2) + "\\\"";  // a literal in the pattern
         dir.Write("doc.json", std::string(R"({"Chart": "CChartLine", "Axes": {"axis_X": {"Steps": 100, "DisplayFormat": ")") +
                                   format + R"("}, "axis_Y": {"Steps": 100, "DisplayFormat": ")" + format + R"("}}})");
     },
     {"check", "doc.json"}, 1, "doc.json: /Axes/axis_X/DisplayFormat: longer than 1024 bytes"},
    {"EnumerationValueOutOfRange",
     [](const TempDir& dir) {
         dir.Write("doc.json", R"({"Chart": "CChartPie", "Slices": {"OtherSlice": {"SetThreshold": [10, 99]}}})");
     },
     {"check", "doc.json"}, 1,
     "doc.json: /Slices/OtherSlice/SetThreshold/1: expected a member of ArcUnits: arcunits_Degrees, arcunits_Radians or "
     "arcunits_Percent, or its value 0, 1 or 2, found 99"},

    // CSV files.
    {"CsvPathIsAFifo",
     [](const TempDir& dir) {
         ::mkfifo((dir / "fifo.csv").c_str(), 0600);
         dir.Write("doc.json", LineFrom("fifo.csv"));
     },
     {"check", "doc.json"}, 1, "doc.json: /Series/Items/0/DataPoints/Csv: fifo.csv: is a FIFO, not a regular file"},
    {"CsvPathIsADevice", [](const TempDir& dir) { dir.Write("doc.json", LineFrom("/dev/zero")); },
     {"check", "doc.json"}, 1, "doc.json: /Series/Items/0/DataPoints/Csv: /dev/zero: is a character device, not a regular file"},
    {"CsvPathIsAFolder",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir / "data.csv");
         dir.Write("doc.json", LineFrom("data.csv"));
     },
     {"check", "doc.json"}, 1, "doc.json: /Series/Items/0/DataPoints/Csv: data.csv: is a folder, not a regular file"},
    // A path from a document is echoed with what could act on a terminal escaped.
    {"CsvPathWithTerminalSequences",
     [](const TempDir& dir) { dir.Write("doc.json", LineFrom("\\u001b]0;owned\\u0007\\u001b[2J.csv")); },
     {"check", "doc.json"}, 1,
     "doc.json: /Series/Items/0/DataPoints/Csv: \\u001B]0;owned\\u0007\\u001B[2J.csv: cannot open the file: No such file or directory"},
    // A header of commas once cost 61 times its size.
    {"CsvHeaderOfCommas",
     [](const TempDir& dir) {
         WriteLarge(dir / "wide.csv", "", ",", std::size_t{64} << 20, "\n");
         dir.Write("doc.json", LineFrom("wide.csv"));
     },
     {"check", "doc.json"}, 1,
     "doc.json: /Series/Items/0/DataPoints/Csv: wide.csv: line 1, column 1: the header has more than 16384 columns"},
    // Rows are counted as they are read: 50,000,000 short rows stop at the 10,000,001st.
    {"CsvOfMoreRowsThanPoints",
     [](const TempDir& dir) {
         WriteLarge(dir / "long.csv", "x,y\n", "1,2\n", 4 + std::size_t{200'000'000});
         dir.Write("doc.json", LineFrom("long.csv"));
     },
     {"check", "doc.json"}, 1, "long.csv: line 10000002, column 1: more than 10000000 data points", {20, 640}},

    // What a CSV file holds is echoed escaped: its header names and cells may hold terminal sequences.
    {"CsvEchoedWithTerminalSequences",
     [](const TempDir& dir) {
         dir.Write("data.csv", "x,\x1b[2Jy\n1,\x1b]0;pwn\x07\n");
         dir.Write("doc.json", LineFrom("data.csv"));
     },
     {"check", "doc.json"}, 1,
     "data.csv: line 2, column 3: expected a number or an ISO 8601 date in column \"\\u001B[2Jy\", found "
     "\"\\u001B]0;pwn\\u0007\""},

    // Output targets (tests/cli/output_test.cpp has the devices, FIFOs and links).
    {"OutputIsReadOnly",
     [](const TempDir& dir) {
         dir.Write("doc.json", kPie);
         dir.Write("out.svg", "");
         ::chmod((dir / "out.svg").c_str(), 0444);
     },
     {"render", "doc.json", "-o", "out.svg"}, 1, "out.svg: cannot write the file: the file is read-only"},
    {"OutputIsDevFull", [](const TempDir& dir) { dir.Write("doc.json", kPie); },
     {"render", "doc.json", "-o", "/dev/full", "--format", "png"}, 1, "/dev/full: cannot write the file: No space left on device"},

    // Painting: lines through points in random order and self-intersecting figures, whose edges
    // cross one another in every row, and translucent groups nested at the largest picture.
    {"LineChartOf100000PointsInRandomOrder",
     [](const TempDir& dir) {
         std::string csv = "x,y\n";
         uint32_t state = 5u;
         for (int i = 0; i < 100'000; ++i) {
             state = state * 1664525u + 1013904223u;
             csv += std::to_string(state >> 12) + "," + std::to_string(state % 1000) + "\n";
         }
         dir.Write("random.csv", csv);
         dir.Write("doc.json", R"({"Chart": "CChartLine", "Axes": {"axis_X": {"MaxValue": 1048576, "MagnitudePx": 480},)"
                               R"( "axis_Y": {"MaxValue": 1000, "MagnitudePx": 300}}, "Series": {"Items": [{"DataPoints":)"
                               R"( {"Csv": "random.csv", "X": 0, "Y": 1}}]}})");
     },
     {"render", "doc.json", "-o", "random.png"}, 0, "", {10, 512}},
    {"XamlPolylineOf40000RandomPoints",
     [](const TempDir& dir) {
         std::string points;
         uint32_t state = 7u;
         for (int i = 0; i < 40'000; ++i) {
             state = state * 1664525u + 1013904223u;
             points += std::to_string(state % 640) + "," + std::to_string((state >> 16) % 80) + " ";
         }
         dir.Write("line.xaml", XamlOf(R"(<Polyline Stroke="#FF3050D0" StrokeThickness="2" Points=")" + points + R"("/>)"));
     },
     {"render", "line.xaml", "-o", "line.png"}, 0, "", {10, 512}},
    {"XamlPathOf200000CrossingSegments",
     [](const TempDir& dir) {
         std::string data = "M0,0";
         uint32_t state = 11u;
         for (int i = 0; i < 200'000; ++i) {
             state = state * 1664525u + 1013904223u;
             data += " L" + std::to_string(state % 1000) + "," + std::to_string((state >> 16) % 1000);
         }
         dir.Write("figure.xaml", R"(<Canvas xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" )"
                                  R"(Width="1000" Height="1000"><Path Fill="#FFD03030" Data=")" + data + R"( Z"/></Canvas>)");
     },
     {"render", "figure.xaml", "-o", "figure.png"}, 0, "", {10, 512}},
    // Each group takes what its element paints; a second open group as large as the picture is
    // refused. The picture and the first group take 1 GiB each, and the threads that compress
    // the PNG their own memory arenas.
    {"XamlOf254NestedTranslucentBordersAtTheLargestPicture",
     [](const TempDir& dir) {
         dir.Write("nested.xaml", R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" )"
                                  R"(Width="16384" Height="16384" Opacity="0.9" Background="#FF3050D0">)" +
                                      Repeat(R"(<Border Opacity="0.9" Background="#10FF0000">)", 253) +
                                      Repeat("</Border>", 254));
     },
     {"render", "nested.xaml", "-o", "nested.png"}, 1,
     "nested.xaml: cannot draw the chart: Border: its Opacity needs a group of 268435456 pixels, more than the 0 left "
     "of the 268435456 that the groups open at once may hold",
     {10, 3072}},
    {"XamlOf254NestedTranslucentBordersAroundASmallBox",
     [](const TempDir& dir) {
         dir.Write("nested.xaml", R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" )"
                                  R"(Width="16384" Height="16384" Opacity="0.9">)" +
                                      Repeat(R"(<Border Opacity="0.9">)", 252) +
                                      R"(<Border Opacity="0.9" Width="100" Height="100" Background="#FFFF0000"/>)" +
                                      Repeat("</Border>", 253));
     },
     {"render", "nested.xaml", "-o", "nested.png"}, 0, "", {20, 3072}},
    {"XamlPageWiderThanPdfReadersTakeInPoints",
     [](const TempDir& dir) {
         dir.Write("wide.xaml", R"(<Border xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" )"
                                R"(Width="16000" Height="100" Background="#FF3050D0"/>)");
     },
     {"render", "wide.xaml", "-o", "wide.pdf"}, 0, "", {10, 512}},

    // XAML inputs.
    {"XamlNestedPastTheBound",
     [](const TempDir& dir) { dir.Write("deep.xaml", Repeat("<Border>", 300) + Repeat("</Border>", 300)); },
     {"check", "deep.xaml"}, 1, "deep.xaml: line 1, column 2050: elements nested deeper than 256"},
    {"XamlOfAMillionOpenElements", [](const TempDir& dir) { dir.Write("deep.xaml", Repeat("<Border>", 1'000'000)); },
     {"check", "deep.xaml"}, 1, "deep.xaml: line 1, column 2050: elements nested deeper than 256"},
    // What XML refuses, the kit's parser refuses, however lax a reader before it was.
    {"XamlWithANulReference", [](const TempDir& dir) { dir.Write("nul.xaml", "<TextBlock>a&#0;b</TextBlock>"); },
     {"check", "nul.xaml"}, 1, "nul.xaml: line 1, column 13: reference to invalid character number"},
    {"XamlWithADuplicateAttribute", [](const TempDir& dir) { dir.Write("twice.xaml", "<Border Width='10' Width='20' />"); },
     {"check", "twice.xaml"}, 1, "twice.xaml: line 1, column 20: duplicate attribute"},
    {"XamlWithTwoRoots", [](const TempDir& dir) { dir.Write("two.xaml", "<Border /><Border />"); },
     {"check", "two.xaml"}, 1, "two.xaml: line 1, column 11: junk after document element"},
    {"XamlWithTrailingText", [](const TempDir& dir) { dir.Write("tail.xaml", "<Border />tail"); },
     {"check", "tail.xaml"}, 1, "tail.xaml: line 1, column 11: junk after document element"},
    // A ten-billion-fold entity expansion: XAML has no document type, so none is read.
    {"XamlWithExpandingEntities",
     [](const TempDir& dir) {
         std::string xaml = "<!DOCTYPE TextBlock [<!ENTITY a0 'aaaaaaaaaa'>";
         for (int i = 1; i < 10; ++i)
             xaml += "<!ENTITY a" + std::to_string(i) + " '" + Repeat("&a" + std::to_string(i - 1) + ";", 10) + "'>";
         dir.Write("lol.xaml", xaml + "]><TextBlock Text='&a9;' />");
     },
     {"check", "lol.xaml"}, 1, "lol.xaml: line 1, column 21: a document type declaration is not allowed"},
    {"XamlInAnEncodingItCannotRead",
     [](const TempDir& dir) { dir.Write("cp.xaml", "<?xml version='1.0' encoding='windows-1252'?><Border />"); },
     {"check", "cp.xaml"}, 1, "cp.xaml: line 1, column 31: the encoding 'windows-1252' is none of UTF-8, UTF-16, ISO-8859-1 and US-ASCII"},
    {"XamlInUtf16",
     [](const TempDir& dir) {
         std::string xaml = "\xFF\xFE";
         for (const char c : std::string_view("<Border Width='10' Height='10' />")) xaml += {c, '\0'};
         dir.Write("wide.xaml", xaml);
     },
     {"check", "wide.xaml"}, 0, ""},

    // Texts.
    {"XamlTextOfAMillionBytesOfCombiningMarks",
     [](const TempDir& dir) { dir.Write("marks.xaml", XamlOf(R"(<TextBlock Text="a)" + Repeat("\xCC\x81", 500'000) + R"("/>)")); },
     {"render", "marks.xaml", "-o", "marks.svg"}, 0, "", {10, 512}},
    {"XamlFontFamilyOf120000Families",
     [](const TempDir& dir) {
         std::string families;
         for (int i = 0; i < 120'000; ++i) families += (i ? ",F" : "F") + std::to_string(i);
         dir.Write("families.xaml", XamlOf(R"(<TextBlock Text="Sales" FontFamily=")" + families + R"("/>)"));
     },
     {"render", "families.xaml", "-o", "families.svg"}, 0, "", {10, 512}},
    {"XamlLineWiderThanPangoCanMeasure",
     [](const TempDir& dir) {
         dir.Write("wide.xaml", XamlOf(R"(<TextBlock FontSize="18.7" Text=")" + Repeat("W", 250'000) + R"("/>)"));
     },
     {"render", "wide.xaml", "-o", "wide.svg"}, 1,
     "wide.xaml: cannot draw the chart: Border/TextBlock[0]: a line of its text would be 4622314 px wide, more than "
     "the 1048576 px a line may measure"},
    {"XamlOf20000TextsIn300Sizes",
     [](const TempDir& dir) {
         std::string texts;
         for (int i = 0; i < 20'000; ++i)
             texts += R"(<TextBlock Text="Q)" + std::to_string(i) + R"(" FontSize=")" + std::to_string(8 + (i % 300) * 0.37) + R"("/>)";
         dir.Write("sizes.xaml", XamlOf("<Canvas>" + texts + "</Canvas>"));
     },
     {"render", "sizes.xaml", "-o", "sizes.svg"}, 0, "", {10, 512}},
    // Encodings other than UTF-8, refused as what they are.
    // Encodings: a XAML text in the encoding it declares or its byte order mark tells, a
    // document in UTF-8 only, refused as what it is.
    {"XamlInUtf16WithoutAMark", [](const TempDir& dir) { dir.Write("wide.xaml", Utf16("", kBorder)); },
     {"render", "wide.xaml", "-o", "out.png"}, 0, ""},
    {"XamlDeclaringLatin1",
     [](const TempDir& dir) {
         dir.Write("latin1.xaml", std::string(R"(<?xml version="1.0" encoding="ISO-8859-1"?>)") +
                                      R"(<TextBlock xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Text="caf)" + "\xE9\"/>");
     },
     {"check", "latin1.xaml"}, 0, ""},
    {"DocumentInUtf16", [](const TempDir& dir) { dir.Write("doc.json", Utf16(std::string("\xFF\xFE", 2), kPie)); },
     {"check", "doc.json"}, 1, "doc.json: the text is UTF-16, and documents are read as UTF-8 only: save it as UTF-8"},
    {"DocumentInUtf16OnStandardInput", nullptr, {"check", "-"}, 1,
     "<stdin>: the text is UTF-16, and documents are read as UTF-8 only: save it as UTF-8", {10, 512}, "\xFF\xFE{"},
    // A XAML text is read up to the kit's bound, beyond the document's: what `xaml` writes, `render` reads.
    {"XamlLongerThanADocument",
     [](const TempDir& dir) { WriteLarge(dir / "long.xaml", std::string(kBorder) + "<!--", "x", std::size_t{80} << 20, "-->"); },
     {"check", "long.xaml"}, 0, ""},
    {"XamlOverTheKitsBound",
     [](const TempDir& dir) { WriteLarge(dir / "long.xaml", std::string(kBorder) + "<!--", "x", (std::size_t{128} << 20) + 1, "-->"); },
     {"check", "long.xaml"}, 1, "long.xaml: the XAML is larger than 128 MiB"},
};

void PrintTo(const Hostile& row, std::ostream* out) { *out << row.name; }

class HostileTest : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileTest, FailsWithinItsBounds) {
    const Hostile& row = GetParam();
    TempDir dir;
    if (row.setup) row.setup(dir);
    const std::string input = row.input ? row.input : "";
    const Outcome outcome = RunPlotwick(row.args, dir.Path(), row.input ? &input : nullptr, row.bounds);
    EXPECT_EQ(outcome.exit_code, row.exit_code) << outcome.err;
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), row.first_line);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileTest, ::testing::ValuesIn(kHostile),
                         [](const ::testing::TestParamInfo<Hostile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace plotwick::cli::testing
