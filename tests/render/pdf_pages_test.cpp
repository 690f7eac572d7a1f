// Pages too large for PDF readers in points: measured in a larger UserUnit, with a file whose
// cross-reference table still points at every object.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdio>  // popen
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/details/pdf_user_unit.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render {
namespace {

using details::PdfUserUnit;
using details::SetPdfUserUnit;

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Empty where the table is sound: startxref names the table, and every object in use starts
// where its entry says.
std::string CrossReferenceFaults(const std::string& pdf) {
    const std::size_t label = pdf.rfind("startxref\n");
    if (label == std::string::npos) return "no startxref";
    const std::size_t xref = std::stoul(pdf.substr(label + 10));
    if (pdf.compare(xref, 5, "xref\n") != 0) return "startxref does not name the table";
    std::size_t at = pdf.find('\n', xref + 5) + 1;
    const std::size_t count = std::stoul(pdf.substr(pdf.find(' ', xref + 5) + 1));
    std::string faults;
    for (std::size_t object = 0; object < count; ++object, at += 20) {
        if (pdf[at + 17] != 'n') continue;
        const std::size_t offset = std::stoul(pdf.substr(at, 10));
        const std::string head = std::to_string(object) + " 0 obj";
        if (pdf.compare(offset, head.size(), head) != 0) faults += "object " + std::to_string(object) + " moved; ";
    }
    return faults;
}

std::size_t Occurrences(std::string_view text, std::string_view piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(PdfUserUnit, OnlyPagesBeyondTheReadersLimitTakeALargerUnit) {
    struct Case {
        double width, height, unit;
    };
    const Case cases[] = {{80, 40, 1},       {14400, 14400, 1}, {14400.5, 10, 2},
                          {10, 16384, 2},    {28800, 1, 2},     {28801, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(PdfUserUnit(c.width, c.height), c.unit);
    }
}

TEST(PdfUserUnit, ALargePageIsDrawnWholeInUnitsOfTwoPoints) {
    // Blue on the left, red on the right: a reader that ignores UserUnit still shows all of it.
    const auto tree = markup::GetMarkupContext().Parse(
        R"(<Grid Width="16000" Height="1000"><Grid.ColumnDefinitions><ColumnDefinition/><ColumnDefinition/>)"
        R"(</Grid.ColumnDefinitions><Border Background="#FF0000FF"/><Border Grid.Column="1" Background="#FFFF0000"/></Grid>)");
    const std::string pdf = Text(RenderPdf(*tree));
    EXPECT_TRUE(pdf.starts_with("%PDF-1.6\n"));
    EXPECT_EQ(Occurrences(pdf, "/UserUnit 2\n"), 1u);
    EXPECT_NE(pdf.find("/MediaBox [ 0 0 8000 500 ]"), std::string::npos);
    EXPECT_EQ(CrossReferenceFaults(pdf), "");

    // A page within the limit keeps the unit of one point.
    const auto small = markup::GetMarkupContext().Parse(R"(<Border Width="14400" Height="10" Background="#FF0000FF"/>)");
    const std::string plain = Text(RenderPdf(*small));
    EXPECT_EQ(plain.find("/UserUnit"), std::string::npos);
    EXPECT_NE(plain.find("/MediaBox [ 0 0 14400 10 ]"), std::string::npos);

    FILE* probe = popen("command -v pdftoppm", "r");
    char found[256] = {};
    const bool have_poppler = probe && std::fgets(found, sizeof found, probe);
    if (probe) pclose(probe);
    if (!have_poppler) GTEST_SKIP() << "no poppler-utils";
    const std::string path = testing::TempDir() + "pdf_user_unit_test";
    std::ofstream(path + ".pdf", std::ios::binary) << pdf;
    // poppler draws the page in points, without its UserUnit: 8000 x 500 points at 3.6 dpi.
    const std::string command = "pdftoppm -png -r 3.6 -singlefile '" + path + ".pdf' '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    cairo_surface_t* image = cairo_image_surface_create_from_png((path + ".png").c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), 400);
    EXPECT_EQ(cairo_image_surface_get_height(image), 25);
    const auto pixel = [&](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(1, 12), 0x0000FFu);
    EXPECT_EQ(pixel(198, 12), 0x0000FFu);
    EXPECT_EQ(pixel(202, 12), 0xFF0000u);
    EXPECT_EQ(pixel(398, 24), 0xFF0000u);
    cairo_surface_destroy(image);
}

TEST(PdfUserUnit, AFileNotLaidOutAsCairoWritesItIsLeftAlone) {
    const auto tree = markup::GetMarkupContext().Parse(R"(<Border Width="20" Height="10" Background="#FF0000FF"/>)");
    const std::string good = Text(RenderPdf(*tree));
    const auto broken = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        const std::size_t at = text.rfind(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string cases[] = {
        "",
        "not a PDF",
        broken("startxref\n", "startxrof\n"),
        broken("xref\n0 ", "xref\n1 "),
        broken("<< /Type /Page %", "<< /Type /Leaf %"),
        good.substr(0, good.size() / 2),
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c.substr(0, 40));
        std::vector<std::uint8_t> pdf(c.begin(), c.end());
        EXPECT_FALSE(SetPdfUserUnit(pdf, 2));
        EXPECT_EQ(Text(pdf), c);
    }
    std::vector<std::uint8_t> pdf(good.begin(), good.end());
    ASSERT_TRUE(SetPdfUserUnit(pdf, 3));
    EXPECT_EQ(CrossReferenceFaults(Text(pdf)), "");
    EXPECT_EQ(Occurrences(Text(pdf), "/UserUnit 3\n"), 1u);
}

}  // namespace
}  // namespace plotwick::render
