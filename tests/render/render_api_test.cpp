// The public render functions end to end: pixels of PNGs at known points, an SVG document, a
// PDF that a reader opens, bad trees and options, and several threads rendering at once.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>  // popen
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/xaml_writer.hpp>
#include <plotwick/pie/chart_pie.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render {
namespace {

// The tree comes from the context that GetMarkupContext returns. The caller holds the returned
// pointer for as long as it renders, since the render calls take the tree by reference and layout
// results point at its elements.
markup::ElementPtr Parse(const std::string& xaml) {
    return markup::GetMarkupContext().Parse(xaml);
}

// A decoded PNG; pixels as unpremultiplied 0xAARRGGBB.
class Image {
public:
    // Cairo pulls the bytes through a callback, in pieces of its own choosing. Bad or short data
    // does not throw here: it leaves a surface in an error state, so Ok must be checked before any
    // size or pixel is used.
    explicit Image(const std::vector<std::uint8_t>& png) {
        // The callback must be a plain C function pointer, so its lambda captures nothing and the
        // read position travels in this struct through the closure pointer. It is used only during
        // the create call, so a local is enough.
        struct Reader {
            const std::vector<std::uint8_t>* bytes;
            std::size_t at = 0;
        } reader{&png};
        surface_ = cairo_image_surface_create_from_png_stream(
            [](void* closure, unsigned char* data, unsigned int length) {
                auto* r = static_cast<Reader*>(closure);
                // A request that runs past the end is refused whole, before anything is copied. An
                // empty vector therefore fails at the first read, which is how a missing file
                // shows up as an image that is not Ok.
                if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
                std::copy_n(r->bytes->data() + r->at, length, data);
                r->at += length;
                return CAIRO_STATUS_SUCCESS;
            },
            &reader);
    }
    // Cairo also hands back a surface object on failure, so the destroy call needs no check.
    // Copying is deleted because two Images would each release the same reference.
    ~Image() { cairo_surface_destroy(surface_); }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool Ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int Width() const { return cairo_image_surface_get_width(surface_); }
    int Height() const { return cairo_image_surface_get_height(surface_); }
    // There is no range check: x and y must lie within Width and Height, and the image must be Ok.
    uint32_t At(int x, int y) const {
        cairo_surface_flush(surface_);
        // The stride is in bytes and may include padding, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t premultiplied = reinterpret_cast<const uint32_t*>(row)[x];
        const uint32_t a = premultiplied >> 24;
        // Fully transparent pixels all read as 0, which also keeps the division below from
        // dividing by zero.
        if (a == 0) return 0;
        // Undoes the multiplication by alpha, with a / 2 added to round to the nearest value. With
        // alpha 128 and a stored 64, (64 * 255 + 64) / 128 gives 128.
        const auto channel = [&](int shift) { return (((premultiplied >> shift) & 0xFF) * 255 + a / 2) / a; };
        return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
    }

private:
    cairo_surface_t* surface_;
};

// Each case goes through the whole path: parse, render to PNG, decode, then compare the size and a
// few pixels. With default options the picture takes the tree's own size.
TEST(RenderPng, PixelsAtKnownPoints) {
    struct Probe {
        int x, y;
        uint32_t argb;
    };
    struct Case {
        const char* name;
        std::string xaml;
        RenderOptions options;
        int width, height;
        std::vector<Probe> probes;
    };
    // The thickness runs left, top, right, bottom, so the right side is 1 px where the others are
    // 5. Column 38 is still background and column 39 is border; at scale 2 that edge moves to 39 *
    // 2 = 78, between the probes at 77 and 78.
    const std::string border =
        R"(<Border Width="40" Height="30" BorderThickness="5,5,1,5" Background="#FFFF0000" BorderBrush="#FF0000FF"/>)";
    RenderOptions scaled;
    scaled.Scale = 2;
    RenderOptions backed;
    // Green sits in the middle byte in both channel orders, so the probe can expect the same
    // 0xFF00FF00 although the option and Image::At order red and blue differently.
    backed.Background = static_cast<int32_t>(0xFF00FF00u);  // opaque green (red in the low byte)
    RenderOptions wide;
    // A 40 x 30 border centred in 60 x 50 starts at (10, 10) and ends at (50, 40). The probe at
    // (12, 12) is thus in its edge, while (5, 5) and (55, 45) are outside and transparent.
    wide.Width = 60;
    wide.Height = 50;
    // In the ellipse case a 4 px stroke kept inside 20 px bounds covers columns 0 to 3 at mid
    // height, so (1, 10) is black, while the corner (1, 1) is outside the curve. In the opacity
    // case white over black at 0.5 gives 127.5, and at alpha 0x80 gives 128, so both probes expect
    // 0x80 within the tolerance.
    const Case cases[] = {
        {"border", border, {}, 40, 30, {{2, 2, 0xFF0000FF}, {20, 15, 0xFFFF0000}, {38, 15, 0xFFFF0000}, {39, 15, 0xFF0000FF}}},
        {"border at scale 2", border, scaled, 80, 60, {{8, 8, 0xFF0000FF}, {11, 11, 0xFFFF0000}, {77, 30, 0xFFFF0000}, {78, 30, 0xFF0000FF}}},
        {"border centred in a bigger slot", border, wide, 60, 50,
         {{5, 5, 0}, {12, 12, 0xFF0000FF}, {30, 25, 0xFFFF0000}, {55, 45, 0}}},
        {"transparent outside the tree",
         R"(<Canvas Width="20" Height="20"><Rectangle Canvas.Left="5" Canvas.Top="5" Width="10" Height="10" Fill="#FF00FF00"/></Canvas>)",
         {}, 20, 20, {{1, 1, 0}, {10, 10, 0xFF00FF00}, {16, 10, 0}}},
        {"a background option under the tree",
         R"(<Canvas Width="20" Height="20"><Rectangle Canvas.Left="5" Canvas.Top="5" Width="10" Height="10" Fill="#FF0000FF"/></Canvas>)",
         backed, 20, 20, {{1, 1, 0xFF00FF00}, {10, 10, 0xFF0000FF}}},
        {"an ellipse's stroke inside its bounds",
         R"(<Ellipse Width="20" Height="20" Stroke="#FF000000" StrokeThickness="4" Fill="#FFFFFFFF"/>)", {}, 20, 20,
         {{1, 10, 0xFF000000}, {10, 1, 0xFF000000}, {18, 10, 0xFF000000}, {10, 10, 0xFFFFFFFF}, {1, 1, 0}}},
        {"half opacity and a half transparent brush",
         R"(<Canvas Width="20" Height="10" Background="#FF000000"><Rectangle Width="10" Height="10" Fill="#FFFFFFFF" Opacity="0.5"/><Rectangle Canvas.Left="10" Width="10" Height="10" Fill="#80FFFFFF"/></Canvas>)",
         {}, 20, 10, {{5, 5, 0xFF808080}, {15, 5, 0xFF808080}}},
        {"a clipped canvas",
         R"(<Canvas Width="10" Height="10" ClipToBounds="True"><Rectangle Canvas.Left="5" Width="20" Height="20" Fill="#FF0000FF"/></Canvas>)",
         {}, 10, 10, {{7, 7, 0xFF0000FF}, {2, 2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = Parse(c.xaml);
        const Image image(RenderPng(*tree, c.options));
        // This has to stop the test, because reading pixels from a surface in an error state would
        // use a null data pointer.
        ASSERT_TRUE(image.Ok());
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            // The channels are compared one by one, since a single step in red changes the packed
            // value by 65536 and a tolerance on the whole number would mean nothing.
            const uint32_t got = image.At(p.x, p.y);
            // Within one step per channel, for the rounding of half opacities.
            for (int shift = 0; shift < 32; shift += 8)
                EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), static_cast<int>((p.argb >> shift) & 0xFF), 1)
                    << std::hex << got << " for " << p.argb;
        }
    }
}

// The whole document is compared, so any change in attribute order, number format or line breaks
// shows here. The 5 px margin leaves a box from (5, 5) to (35, 15), and half of the 2 px stroke
// moves the path in to (6, 6) and (34, 14). Alpha 0x80 is 128 / 255, written as 0.502. The
// border's opacity goes on a group, so it applies once to the border and its child together.
TEST(RenderSvg, WritesASmallTreeAsACleanDocument) {
    const auto tree = Parse(
        R"(<Border Width="40" Height="20" Background="#FF336699" Opacity="0.5"><Rectangle Margin="5" Fill="#80FFFFFF" Stroke="#FF000000" StrokeThickness="2"/></Border>)");
    RenderOptions options;
    options.Title = "A & B";
    options.Description = "Two boxes";
    EXPECT_EQ(RenderSvg(*tree, options),
              R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20" role="img" stroke-miterlimit="10">
<title>A &amp; B</title>
<desc>Two boxes</desc>
<g opacity="0.5">
<path d="M0 0H40V20H0Z" fill="#336699"/>
<path d="M6 6H34V14H6Z" fill="#ffffff" fill-opacity="0.502"/>
<path d="M6 6H34V14H6Z" fill="none" stroke="#000000" stroke-width="2"/>
</g>
</svg>
)svg");
}

// A page's script finds which element drew what: each element's own drawing in one group that
// names it, groups closed before a clip or opacity group begins or ends, none without the option.
TEST(RenderSvg, ElementNamesGroupEachElementsDrawing) {
    // The canvas draws nothing itself, so it gets a clip group but no naming group. The
    // rectangle's empty Name gives no data-name attribute. Its stroke has the default width of 1,
    // which insets the path by 0.5 and needs no stroke-width, as 1 is also the SVG default.
    const auto tree = Parse(
        R"(<Border Width="40" Height="20" Background="#FF336699"><Canvas ClipToBounds="True"><Path Name="Slice1" Fill="#FFFF0000" Data="M 0,0 L 10,0 L 10,10 Z"/><Rectangle Name="" Width="4" Height="4" Fill="#FF00FF00" Stroke="#FF000000"/></Canvas></Border>)");
    RenderOptions options;
    options.ElementNames = true;
    EXPECT_EQ(RenderSvg(*tree, options),
              R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20" role="img" stroke-miterlimit="10">
<g data-element="Border">
<path d="M0 0H40V20H0Z" fill="#336699"/>
</g>
<clipPath id="c1"><rect x="0" y="0" width="40" height="20"/></clipPath>
<g clip-path="url(#c1)">
<g data-element="Path" data-name="Slice1">
<path d="M0 0H10V10Z" fill="#ff0000" fill-rule="evenodd"/>
</g>
<g data-element="Rectangle">
<path d="M0.5 0.5H3.5V3.5H0.5Z" fill="#00ff00"/>
<path d="M0.5 0.5H3.5V3.5H0.5Z" fill="none" stroke="#000000"/>
</g>
</g>
</svg>
)svg");
    // Both data-element and data-name begin with the searched prefix, so one search rules out
    // either.
    options.ElementNames = false;
    EXPECT_EQ(RenderSvg(*tree, options).find("data-"), std::string::npos);
}

// Only the end of the text element is compared, from the font family on. The parser turns the
// escaped sign in the XAML into a plain one, so the writer must escape it again, and Bold comes
// out as the number 700.
TEST(RenderSvg, TextNamesTheFamiliesItWasMeasuredWith) {
    const auto tree = Parse(
        R"(<TextBlock Text="Q1 &lt; Q2" FontFamily="Trebuchet MS" FontSize="12" FontWeight="Bold" TextDecorations="Underline" Foreground="#FF0000FF"/>)");
    const std::string svg = RenderSvg(*tree);
    EXPECT_NE(svg.find(R"(font-family="'Trebuchet MS', 'DejaVu Sans', sans-serif" font-size="12" font-weight="700" text-decoration="underline" fill="#0000ff">Q1 &lt; Q2</text>)"),
              std::string::npos)
        << svg;
    RenderOptions outlines;
    // With this option the glyphs become outlines, so no text element remains, but the text's
    // colour must still be there as a fill.
    outlines.TextAsPaths = true;
    const std::string paths = RenderSvg(*tree, outlines);
    EXPECT_EQ(paths.find("<text"), std::string::npos);
    EXPECT_NE(paths.find(R"(fill="#0000ff")"), std::string::npos);
}

// Returns what the command writes to standard output. The exit status is not looked at: a pipe
// that cannot be opened and a command that prints nothing both give an empty string.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(RenderPdf, AReaderOpensItAndFindsTheTitleAndThePicture) {
    // The shell's command -v prints where a program is found and nothing when it is not, so empty
    // output means the tool is missing and the test is skipped.
    if (Shell("command -v pdftoppm").empty() || Shell("command -v pdfinfo").empty()) GTEST_SKIP() << "no poppler-utils";
    const auto tree = Parse(R"(<Border Width="80" Height="40" Background="#FF0000FF"><Ellipse Width="20" Height="20" Fill="#FFFF0000"/></Border>)");
    RenderOptions options;
    // The title has letters outside ASCII, given as UTF-8 bytes. The escape before the t ends
    // there because t is not a hexadecimal digit.
    options.Title = "Budget \xC3\xA9t\xC3\xA9";
    const std::vector<std::uint8_t> pdf = RenderPdf(*tree, options);
    // Guards the next check, which reads the first four bytes through iterators.
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 4), "%PDF");
    const std::string path = testing::TempDir() + "render_pdf_test.pdf";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before pdfinfo opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(pdf.data()), static_cast<std::streamsize>(pdf.size()));
    const std::string info = Shell("pdfinfo '" + path + "'");
    // Reads one value from pdfinfo's lines of name, colon, padding and value. For "Page size:
    // 80 x 40 pts" it skips the colon and the spaces and stops at the line break, giving "80 x 40
    // pts". A name that is not listed gives an empty string, so the comparison fails and prints
    // the full output.
    const auto field = [&](const std::string& name) {
        const std::size_t at = info.find(name + ":");
        if (at == std::string::npos) return std::string();
        const std::size_t start = info.find_first_not_of(' ', at + name.size() + 1);
        return info.substr(start, info.find('\n', start) - start);
    };
    EXPECT_EQ(field("Title"), "Budget \xC3\xA9t\xC3\xA9") << info;
    EXPECT_EQ(field("Page size"), "80 x 40 pts") << info;
    // One point per layout pixel: at 72 dpi the page is the picture's size.
    const std::string png_path = testing::TempDir() + "render_pdf_test";
    // With -singlefile the output is the given prefix plus .png, without a page number, which is
    // the name opened below.
    Shell("pdftoppm -png -r 72 -singlefile '" + path + "' '" + png_path + "'");
    std::ifstream in(png_path + ".png", std::ios::binary);
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Image image(png);
    ASSERT_TRUE(image.Ok());
    EXPECT_EQ(image.Width(), 80);
    EXPECT_EQ(image.Height(), 40);
    // The ellipse spans x 30 to 50 and y 10 to 30, so this pixel is in its top row. A picture
    // placed one pixel lower would show the border's blue here.
    EXPECT_EQ(image.At(40, 10), 0xFFFF0000u);  // the ellipse, centred in the border
    EXPECT_EQ(image.At(5, 5), 0xFF0000FFu);
}

TEST(RenderErrors, BadOptionsAndPicturesTooBigAreRefusedWithTheReason) {
    const auto tree = Parse(R"(<Canvas Width="100" Height="100"/>)");
    struct Case {
        const char* name;
        RenderOptions options;
        const char* reason;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The options start out as defaults and are filled in by index below, so the order of these
    // rows and of those assignments must stay in step.
    Case cases[] = {
        {"NaN width", {}, "RenderOptions.Width must be a finite number of pixels, at least 0, not NaN"},
        {"negative height", {}, "RenderOptions.Height must be a finite number of pixels, at least 0, not -1"},
        {"zero scale", {}, "RenderOptions.Scale must be a finite number above 0, not 0"},
        {"infinite scale", {}, "RenderOptions.Scale must be a finite number above 0, not infinity"},
        {"one pixel too wide", {}, "the picture would be 16385 x 100 device pixels; neither side may exceed 16384"},
        {"too big when scaled", {}, "the picture would be 200 x 20000 device pixels; neither side may exceed 16384"},
    };
    cases[0].options.Width = nan;
    cases[1].options.Height = -1;
    cases[2].options.Scale = 0;
    cases[3].options.Scale = inf;
    cases[4].options.Width = 16385;
    // The limit counts device pixels, after scaling: 1 x 100 at scale 200 becomes 200 x 20000. The
    // layout size is small, and only the height goes over.
    cases[5].options.Scale = 200;
    cases[5].options.Height = 100;
    cases[5].options.Width = 1;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception is caught by hand because its text is compared too. The call must not
        // return: if it does, the failure after it is recorded.
        try {
            RenderPng(*tree, c.options);
            ADD_FAILURE() << "no error";
        } catch (const RenderError& error) {
            EXPECT_STREQ(error.what(), c.reason);
        }
    }
    // The last size that is allowed, beside the first that is not.
    RenderOptions largest;
    // One row is enough to reach the width limit, and it keeps the bitmap small.
    largest.Width = 16384;
    largest.Height = 1;
    EXPECT_NE(RenderSvg(*tree, largest).find(R"(width="16384")"), std::string::npos);
    EXPECT_EQ(Image(RenderPng(*tree, largest)).Width(), 16384);
}

// A tree that fails must fail in PNG and SVG alike. One that does not must give a picture with
// nothing in it, so a new row with fails set to false needs content that is empty or wholly
// outside the canvas.
TEST(RenderErrors, BadTreesGiveAnErrorOrADefinedPicture) {
    struct Case {
        const char* name;
        const char* xaml;
        bool fails;
    };
    // The far rows come in pairs around the layout's limit: coordinates of 5e6 are accepted and
    // 1e12 or more are refused. The accepted far path starts at x = 20, already to the right of
    // the 10 px picture.
    const Case cases[] = {
        {"a huge size", R"(<Border Width="1e300" Height="10" Background="#FF000000"/>)", true},
        {"an empty path", R"(<Canvas Width="10" Height="10"><Path Data="" Fill="#FF000000" Stroke="#FF000000"/></Canvas>)", false},
        {"a canvas child beyond what a layout holds",
         R"(<Canvas Width="10" Height="10"><Rectangle Canvas.Left="1e12" Width="5" Height="5" Fill="#FF000000"/></Canvas>)",
         true},
        {"a canvas child far outside the picture",
         R"(<Canvas Width="10" Height="10"><Rectangle Canvas.Left="5e6" Canvas.Top="-5e6" Width="5" Height="5" Fill="#FF000000"/></Canvas>)",
         false},
        {"a path beyond what a layout holds", R"(<Canvas Width="10" Height="10"><Path Data="M0,0 L1e15,5 L0,10Z" Fill="#FF000000"/></Canvas>)", true},
        {"a path far out", R"(<Canvas Width="10" Height="10"><Path Data="M20,0 L5e6,5 L20,10Z" Fill="#FF000000"/></Canvas>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = Parse(c.xaml);
        if (c.fails) {
            EXPECT_THROW(RenderPng(*tree), RenderError);
            EXPECT_THROW(RenderSvg(*tree), RenderError);
            continue;
        }
        const Image image(RenderPng(*tree));
        ASSERT_TRUE(image.Ok());
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) EXPECT_EQ(image.At(x, y), 0u);
        // Shapes outside the picture are left out of the SVG altogether, not written and then
        // hidden by the view box.
        EXPECT_EQ(RenderSvg(*tree).find("<path"), std::string::npos);
        EXPECT_FALSE(RenderPdf(*tree).empty());
    }
    // An empty picture has no pixels for a PNG; an SVG can still say so.
    const auto empty = Parse(R"(<Canvas/>)");
    EXPECT_THROW(RenderPng(*empty), RenderError);
    EXPECT_NE(RenderSvg(*empty).find(R"(width="0" height="0")"), std::string::npos);
}

// Regression: the SVG writer and the text shaper skipped every continuation byte after a broken
// one, so E0 80 80 was one U+FFFD in SVG and three in XAML. Both writers now put one per maximal
// ill-formed subpart, and what the picture shows is what the XAML says.
TEST(RenderErrors, BrokenUtf8IsReplacedAlikeInXamlAndSvg) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The UTF-8 form of U+FFFD, the replacement character.
    const std::string r = "\xEF\xBF\xBD";
    // E0 cannot be followed by 80, so all three bytes are replaced singly; E2 82 is a good start
    // cut short, so it counts as one. ED A0 80 would be a surrogate and F4 90 80 80 lies beyond
    // U+10FFFF, so they give three and four. EF BF BE is well formed but is U+FFFE, which XML does
    // not allow, so it gives one. The literals are split before the b because it would otherwise
    // be read as a hexadecimal digit.
    const Case cases[] = {
        {"a\xE0\x80\x80" "b", "a" + r + r + r + "b"},
        {"a\xE2\x82" "b", "a" + r + "b"},
        {"a\xED\xA0\x80" "b", "a" + r + r + r + "b"},
        {"a\xF4\x90\x80\x80" "b", "a" + r + r + r + r + "b"},
        {"a\xEF\xBF\xBE" "b", "a" + r + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        // The element is created and set directly, so the raw bytes reach the tree without passing
        // through the XAML parser.
        auto block = markup::GetMarkupContext().Create("TextBlock");
        block->Set("Text", c.text);
        EXPECT_NE(markup::ToXaml(*block).find("Text=\"" + c.shown + "\""), std::string::npos) << markup::ToXaml(*block);
        const std::string svg = RenderSvg(*block);
        EXPECT_NE(svg.find(">" + c.shown + "</text>"), std::string::npos) << svg;
    }
}

TEST(RenderErrors, TextThatIsNotUtf8IsDrawnWithReplacementCharacters) {
    auto block = markup::GetMarkupContext().Create("TextBlock");
    // FF and FE never occur in UTF-8, so each becomes one replacement. The byte 01 is valid UTF-8
    // but not allowed in XML, so it is replaced too. Its literal ends before 2024, whose digits
    // would otherwise extend the escape.
    const std::string text = std::string("Sales \xFF\xFE ") + "\x01" + "2024";
    block->Set("Text", text);
    const std::string svg = RenderSvg(*block);
    EXPECT_NE(svg.find(">Sales \xEF\xBF\xBD\xEF\xBF\xBD \xEF\xBF\xBD" "2024</text>"), std::string::npos) << svg;
    EXPECT_EQ(block->GetText("Text"), text);  // the tree is not changed
    EXPECT_TRUE(Image(RenderPng(*block)).Ok());
    EXPECT_FALSE(RenderPdf(*block).empty());
}

TEST(RenderStreams, WriteTheSameBytesAndReportAFailingStream) {
    const auto tree = Parse(R"(<Border Width="30" Height="20" Background="#FF336699"/>)");
    std::ostringstream svg, png, pdf;
    RenderSvg(*tree, svg);
    RenderPng(*tree, png);
    RenderPdf(*tree, pdf);
    EXPECT_EQ(svg.str(), RenderSvg(*tree));
    const std::vector<std::uint8_t> bytes = RenderPng(*tree);
    EXPECT_EQ(png.str(), std::string(bytes.begin(), bytes.end()));
    // Only the signature is compared for the PDF, since a creation date can make two otherwise
    // equal files differ.
    EXPECT_EQ(pdf.str().substr(0, 5), "%PDF-");
    std::ofstream closed;  // never opened: every write fails
    EXPECT_THROW(RenderPng(*tree, closed), RenderError);
}

TEST(RenderLayout, ListsEveryElementWithItsRectangleInTreeOrder) {
    // The stack is as wide as its widest child and as high as both together, 50 x 30, and the
    // padding adds 10 on each side for 70 x 50. The narrower rectangle starts at 10 + (50 - 30) /
    // 2 = 20.
    const auto tree = Parse(
        R"(<Border Padding="10"><StackPanel><Rectangle Width="30" Height="10"/><Rectangle Width="50" Height="20"/></StackPanel></Border>)");
    const std::vector<ElementBounds> bounds = Layout(*tree);
    ASSERT_EQ(bounds.size(), 4u);
    // The entries point at the elements of the tree itself, a parent before its children, so the
    // tree must outlive the list.
    EXPECT_EQ(bounds[0].Element, tree.get());
    EXPECT_EQ(bounds[0].Bounds, (Rect{0, 0, 70, 50}));
    EXPECT_EQ(bounds[1].Bounds, (Rect{10, 10, 50, 30}));
    EXPECT_EQ(bounds[2].Bounds, (Rect{20, 10, 30, 10}));  // centred in the stack's width
    EXPECT_EQ(bounds[3].Bounds, (Rect{10, 20, 50, 20}));
    for (const ElementBounds& each : bounds) EXPECT_EQ(each.Visible, each.Bounds);  // nothing clips
}

TEST(RenderLayout, VisibleIsWhatThePictureAndEveryClipAboveLeave) {
    // A 40 px column holds a 60 px rectangle (cut by the column's slot); a ClipToBounds canvas
    // cuts what it holds to its own box, and its child's child too; the 100 px picture cuts the
    // right part of a 120 px wide stack.
    const auto tree = Parse(
        R"(<StackPanel Orientation="Horizontal">)"
        R"(<Grid><Grid.ColumnDefinitions><ColumnDefinition Width="40"/></Grid.ColumnDefinitions>)"
        R"(<Rectangle Width="60" Height="10" HorizontalAlignment="Left"/></Grid>)"
        R"(<Canvas Width="20" Height="20" ClipToBounds="True"><Border Canvas.Left="15"><Rectangle Width="10" Height="10"/></Border></Canvas>)"
        R"(<Rectangle Width="60" Height="5"/></StackPanel>)");
    RenderOptions options;
    options.Width = 100;
    options.Height = 30;
    const std::vector<ElementBounds> bounds = Layout(*tree, options);
    // The seven entries are the stack, the grid and its rectangle, the canvas, its border and that
    // border's rectangle, and the last rectangle. The column definition is not an element of the
    // layout and has no entry. The indices in the cases below depend on this order.
    ASSERT_EQ(bounds.size(), 7u);
    struct Case {
        std::size_t index;
        Rect bounds, visible;
    };
    // The children sit side by side, 40 + 20 + 60 = 120 px wide. The canvas ends at x = 60, so a
    // border from 55 to 65 keeps 5 px; the last rectangle runs from 60 to 120 and keeps 40 px
    // before the edge at 100. Bounds stay uncut in every row, and only Visible shrinks.
    const Case cases[] = {
        {1, {0, 0, 40, 30}, {0, 0, 40, 30}},    // the grid
        {2, {0, 10, 60, 10}, {0, 10, 40, 10}},  // cut to its 40 px column
        {3, {40, 5, 20, 20}, {40, 5, 20, 20}},  // the canvas
        {4, {55, 5, 10, 10}, {55, 5, 5, 10}},   // its border, half outside the canvas
        {5, {55, 5, 10, 10}, {55, 5, 5, 10}},   // and the border's child, cut by the canvas too
        {6, {60, 12, 60, 5}, {60, 12, 40, 5}},  // cut by the picture's right edge (12.5 rounds to 12)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(bounds[c.index].Bounds, c.bounds);
        EXPECT_EQ(bounds[c.index].Visible, c.visible);
    }
}

// A tree laid out once gives the rectangles of Layout and the very pictures of RenderSvg,
// RenderPng and RenderPdf, drawn at any scale and with any background after the layout.
TEST(LaidOutTree, MeasuresAndDrawsAsTheOneStepCallsDo) {
    const auto chart = CChartPie::Create();
    chart->Title()->Caption("Laid out once");
    for (const float percent : {50.0F, 30.0F, 20.0F}) chart->Slices()->Add()->Percent(percent);
    const markup::ElementPtr tree = chart->Xaml()->ChartMarkup();
    RenderOptions options;
    options.Width = 320;
    options.Height = 200;
    const LaidOutTree laid_out(*tree, options);
    const std::vector<ElementBounds> bounds = laid_out.Bounds(), fresh = Layout(*tree, options);
    ASSERT_EQ(bounds.size(), fresh.size());
    for (std::size_t i = 0; i < bounds.size(); ++i) {
        // Both lists were made from the same tree, so the element pointers themselves must be
        // equal.
        EXPECT_EQ(bounds[i].Element, fresh[i].Element);
        EXPECT_EQ(bounds[i].Bounds, fresh[i].Bounds);
        EXPECT_EQ(bounds[i].Visible, fresh[i].Visible);
    }
    // Only drawing options change in this copy; the size is still the one the tree was laid out
    // with.
    RenderOptions drawing = options;
    drawing.Scale = 2;
    drawing.Background = static_cast<int32_t>(0xFF102030);
    drawing.Title = "Laid out once";
    EXPECT_EQ(laid_out.Svg(drawing), RenderSvg(*tree, drawing));
    EXPECT_EQ(laid_out.Png(drawing), RenderPng(*tree, drawing));
    // Drawing again at scale 1 after the scaled pictures shows that a drawing leaves nothing
    // behind in the layout.
    EXPECT_EQ(laid_out.Png(options), RenderPng(*tree, options));
    // The two PDFs may be written in different seconds, so the creation date is cut from each
    // before they are compared. The text from the key up to the closing bracket goes and the
    // bracket stays; a file without the key is left as it is.
    const auto undated = [](std::vector<std::uint8_t> pdf) {
        std::string text(pdf.begin(), pdf.end());
        const std::size_t at = text.find("/CreationDate (D:");
        if (at != std::string::npos) text.erase(at, text.find(')', at) - at);
        return text;
    };
    EXPECT_EQ(undated(laid_out.Pdf(drawing)), undated(RenderPdf(*tree, drawing)));
    // The layout's own size stays: later options do not lay the tree out again.
    RenderOptions other_size = drawing;
    other_size.Width = 100;
    EXPECT_EQ(laid_out.Svg(other_size), laid_out.Svg(drawing));
    // The scale is checked at each drawing, so a layout made with good options still refuses a bad
    // one.
    drawing.Scale = 0;
    EXPECT_THROW(laid_out.Png(drawing), RenderError);
}

TEST(RenderThreads, SeveralThreadsRenderTheirOwnTreesAtOnce) {
    // Each thread builds its own chart, so the trees and the markup contexts are its own.
    const auto render_chart = [](std::string& svg, std::vector<std::uint8_t>& png) {
        auto pie = CChartPie::Create();
        pie->Title()->Caption("Budget");
        for (const char* caption : {"Rent", "Food", "Travel"}) pie->Slices()->Add()->Caption(caption);
        const markup::ElementPtr tree = pie->Xaml()->ChartMarkup();
        svg = RenderSvg(*tree);
        png = RenderPng(*tree);
    };
    std::string expected_svg;
    std::vector<std::uint8_t> expected_png;
    // The expected pictures are made before any thread starts; from then on they are only read, so
    // they need no lock.
    render_chart(expected_svg, expected_png);

    constexpr int kThreads = 6, kRounds = 10;
    // Each thread adds only to its own int, so the counts need no lock either. A vector of bool
    // would not do, as it packs neighbouring flags into shared words.
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    // The thread number is captured by value, because the loop changes t while earlier threads are
    // still running. Everything else is shared by reference.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                std::string svg;
                std::vector<std::uint8_t> png;
                render_chart(svg, png);
                if (svg != expected_svg || png != expected_png) ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    // All threads must be joined before the counts are read and before the locals they refer to go
    // out of scope.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace plotwick::render
