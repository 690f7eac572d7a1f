// The SVG writer on hand-built scenes: the exact document for a small one, and the escaping and
// number forms every document relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/render/details/svg_writer.hpp>

namespace plotwick::render::details {
namespace {

class FixedText final : public ShapedText {};

Path Box(double x, double y, double w, double h) {
    Path path;
    path.MoveTo({x, y});
    path.LineTo({x + w, y});
    path.LineTo({x + w, y + h});
    path.LineTo({x, y + h});
    path.Close();
    return path;
}

TEST(SvgWriter, WritesASmallSceneExactly) {
    auto text = std::make_shared<FixedText>();
    text->Style.Family = "Trebuchet MS";
    text->Style.Size = 10.666666666666666;
    text->Style.Weight = 700;
    text->Style.Style = markup::FontStyle_Italic;
    text->MeasuredFamily = "DejaVu Sans";
    text->Lines = {{"a < b & \"c\"", 50}};

    Path curve;
    curve.MoveTo({0, 0.5});
    curve.CubicTo({1.004, -2}, {3, 4.25}, {10, 10});
    curve.LineTo({10, 20});
    curve.LineTo({-5, 20});

    Scene scene;
    scene.width = 120.5;
    scene.height = 80;
    scene.ops.emplace_back(FillPath{Box(0, 0, 120.5, 80), Paint{255, 255, 255, 1}, false});
    scene.ops.emplace_back(PushClip{{10, 10, 100, 60}});
    scene.ops.emplace_back(PushOpacity{0.5, nullptr});
    scene.ops.emplace_back(FillPath{Box(10, 10, 20, 20), Paint{0x4a, 0x7e, 0xbb, 0.25}, true});
    scene.ops.emplace_back(StrokePath{curve, Paint{0, 0, 0, 1}, 1});
    scene.ops.emplace_back(StrokePath{curve, Paint{0xff, 0, 0, 0.5}, 2.5});
    scene.ops.emplace_back(PopOpacity{});
    scene.ops.emplace_back(DrawText{text, 0, {12.345, 30}, 1, Paint{0, 0, 0, 1}, markup::TextDecorations_Underline, {}});
    scene.ops.emplace_back(PopClip{});

    std::string svg;
    WriteSvg(scene, {"Sales <2024>", "Four & more"}, svg);
    EXPECT_EQ(svg,
              R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120.5" height="80" viewBox="0 0 120.5 80" role="img" stroke-miterlimit="10">
<title>Sales &lt;2024&gt;</title>
<desc>Four &amp; more</desc>
<path d="M0 0H120.5V80H0Z" fill="#ffffff"/>
<clipPath id="c1"><rect x="10" y="10" width="100" height="60"/></clipPath>
<g clip-path="url(#c1)">
<g opacity="0.5">
<path d="M10 10H30V30H10Z" fill="#4a7ebb" fill-opacity="0.25" fill-rule="evenodd"/>
<path d="M0 0.5C1-2 3 4.25 10 10V20H-5" fill="none" stroke="#000000"/>
<path d="M0 0.5C1-2 3 4.25 10 10V20H-5" fill="none" stroke="#ff0000" stroke-opacity="0.5" stroke-width="2.5"/>
</g>
<text x="12.35" y="30" font-family="'Trebuchet MS', 'DejaVu Sans', sans-serif" font-size="10.667" font-weight="700" font-style="italic" text-decoration="underline">a &lt; b &amp; &quot;c&quot;</text>
</g>
</svg>
)svg");
}

TEST(SvgWriter, TheFamilyListNamesTheFallbackOnceAndAGenericFamily) {
    struct Case {
        const char* asked;
        const char* measured;
        const char* list;
    };
    const Case cases[] = {
        {"Arial", "Liberation Sans", "'Arial', 'Liberation Sans', sans-serif"},
        {"Liberation Serif", "Liberation Serif", "'Liberation Serif', serif"},
        {"Courier New", "Liberation Mono", "'Courier New', 'Liberation Mono', monospace"},
        {"", "DejaVu Sans", "'DejaVu Sans', sans-serif"},
        {"Bob's \"Font\"", "", "'Bobs Font', sans-serif"},
        // Found by fuzzing: a family is text of the tree like any other, escaped and mended.
        {"A<B & C\x01\xCA", "", "'A&lt;B &amp; C\xEF\xBF\xBD\xEF\xBF\xBD', sans-serif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        auto text = std::make_shared<FixedText>();
        text->Style.Family = c.asked;
        text->MeasuredFamily = c.measured;
        text->Lines = {{"x", 5}};
        Scene scene;
        scene.ops.emplace_back(DrawText{text, 0, {0, 0}, 1, Paint{}, 0, {}});
        std::string svg;
        WriteSvg(scene, {}, svg);
        EXPECT_NE(svg.find(std::string("font-family=\"") + c.list + "\""), std::string::npos) << svg;
    }
}

TEST(SvgWriter, BaselinesAndOverlinesAreBarsAndSpacesArePreserved) {
    auto text = std::make_shared<FixedText>();
    text->Lines = {{" two  spaces", 50}};
    for (const int32_t decoration : {markup::TextDecorations_Baseline, markup::TextDecorations_OverLine}) {
        SCOPED_TRACE(decoration);
        Scene scene;
        scene.ops.emplace_back(DrawText{text, 0, {0, 10}, 2, Paint{0, 0, 0, 1}, decoration, {0, 9.5, 50, 1}});
        std::string svg;
        WriteSvg(scene, {}, svg);
        EXPECT_NE(svg.find(R"(<path d="M0 9.5H50V10.5H0Z"/>)"), std::string::npos) << svg;
        EXPECT_NE(svg.find(R"(font-size="24" xml:space="preserve"> two  spaces</text>)"), std::string::npos) << svg;
        EXPECT_EQ(svg.find("text-decoration"), std::string::npos);
    }
}

TEST(SvgWriter, TextXmlCannotHoldBecomesTheReplacementCharacter) {
    struct Case {
        std::string in, out;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "plain"},
        {"tab\tline\nreturn\r", "tab\tline\nreturn\r"},
        {std::string("nul\0end", 7), "nul" + r + "end"},
        {"bell\x07", "bell" + r},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"cut \xC3", "cut " + r},
        {"stray \x80\x80 x", "stray " + r + r + " x"},
        {"overlong \xC0\xAF", "overlong " + r + r},
        {"surrogate \xED\xA0\x80", "surrogate " + r + r + r},
        {"nonchar \xEF\xBF\xBE", "nonchar " + r},
        {"beyond \xF4\x90\x80\x80", "beyond " + r + r + r + r},
        // Found by fuzzing: bytes from 0xF8 up lead no sequence, whatever follows them. One
        // U+FFFD for each maximal ill-formed piece, as the XAML writer puts them.
        {"lead \xF9\xB1\xB1\xB1|\xF8\x88\x80\x80\x80|\xFF", "lead " + r + r + r + r + "|" + r + r + r + r + r + "|" + r},
        {"cut \xE2\x82(", "cut " + r + "("},
        {"nonchar \xEF\xBF\xBF", "nonchar " + r},
        {"<&>\"'", "&lt;&amp;&gt;&quot;'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string out;
        AppendXmlText(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(SvgWriter, NumbersAreShortAndNeverNegativeZeroOrNotANumber) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {12, 2, "12"},          {0.5, 2, "0.5"},       {-3.25, 2, "-3.25"},     {18.666666, 2, "18.67"},
        {18.666666, 3, "18.667"}, {-0.001, 2, "0"},     {1e6 + 0.125, 2, "1000000.13"}, {NAN, 2, "0"},
        {0.0049, 2, "0"},        {2.675, 1, "2.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string out;
        AppendNumber(out, c.value, c.decimals);
        EXPECT_EQ(out, c.text);
    }
}

}  // namespace
}  // namespace plotwick::render::details
