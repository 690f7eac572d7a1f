#include <gtest/gtest.h>

#include <string>

#include <plotwick/markup/enum_values.hpp>
#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/markup/markup_error.hpp>
#include <plotwick/markup/xaml_writer.hpp>

namespace plotwick::markup {
namespace {

constexpr const char* kNamespace = "xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\"";

TEST(XamlParser, SliceFragmentKeepsItsDataText) {
    const std::string data = "M 50,50 L 150,50 L 120.71068,120.71068  L 121,121 L 50.00000,150.00000 Z";
    const ElementPtr path = GetMarkupContext().Parse(
        "<Path Name='Slice1' Stroke='#FF000000' StrokeThickness='1px' Fill='#FF4A7EBB' Data='" + data + "' />\r\n");
    EXPECT_EQ(ToXaml(path),
              std::string("<Path ") + kNamespace +
                  " Name=\"Slice1\" Stroke=\"#FF000000\" StrokeThickness=\"1\" Fill=\"#FF4A7EBB\" Data=\"" + data +
                  "\" />\n");

    const PathGeometry& geometry = path->GetPathData("Data");
    ASSERT_EQ(geometry.figures.size(), 1u);
    const PathFigure& figure = geometry.figures[0];
    EXPECT_EQ(figure.start, (Point{50, 50}));
    ASSERT_EQ(figure.segments.size(), 4u);
    EXPECT_EQ(figure.segments[1].End(), (Point{120.71068, 120.71068}));
    EXPECT_EQ(figure.segments[3].End(), (Point{50, 150}));
    EXPECT_TRUE(figure.closed);
}

TEST(XamlParser, PolylineFragmentWithPropertyElementPoints) {
    const ElementPtr polyline = GetMarkupContext().Parse(
        "<Polyline Stroke='#FF3366CC' StrokeThickness='3'><Polyline.Points> 0 100,  50 75, "
        "</Polyline.Points></Polyline>");
    EXPECT_EQ(ToXaml(polyline), std::string("<Polyline ") + kNamespace +
                                    " Stroke=\"#FF3366CC\" StrokeThickness=\"3\" Points=\" 0 100,  50 75, \" />\n");
    const std::vector<Point> expected = {{0, 100}, {50, 75}};
    EXPECT_EQ(polyline->GetPoints("Points").points, expected);
}

TEST(XamlParser, GridSkeletonAndUniformGrid) {
    MarkupContext& context = GetMarkupContext();
    const ElementPtr grid =
        context.Parse("<Grid><Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/></Grid.ColumnDefinitions></Grid>");
    ASSERT_EQ(grid->ColumnDefinitions().Count(), 1);
    EXPECT_EQ(grid->ColumnDefinitions().Item(0)->GetGridLength("Width"), GridLength::Auto());

    const ElementPtr bars = context.Parse("<UniformGrid ClipToBounds='True' Rows='1' Columns='12'></UniformGrid>");
    bars->Set("HorizontalAlignment", HorizontalAlignment_Stretch);
    bars->Collection("Children").Add(context.Create("Rectangle"));
    EXPECT_EQ(ToXaml(bars), std::string("<UniformGrid ") + kNamespace +
                                " ClipToBounds=\"True\" Rows=\"1\" Columns=\"12\" HorizontalAlignment=\"Stretch\">\n"
                                "  <Rectangle />\n"
                                "</UniformGrid>\n");
}

TEST(XamlParser, WriterOutputParsesBackToTheSameText) {
    const std::string xaml =
        "<Border xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
        "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Background=\"{x:Null}\" Margin=\"1,-2,3,4\" "
        "CornerRadius=\"5,5,5,5\">\n"
        "  <StackPanel Orientation=\"Vertical\">\n"
        "    <TextBlock Text=\"a &amp; b&#xD;&#xA;\" FontStyle=\"Italic\" TextDecorations=\"Underline\" "
        "TextAlignment=\"Right\" />\n"
        "    <Canvas Width=\"100.5\" Height=\"100\">\n"
        "      <Ellipse Width=\"200\" Height=\"200\" Canvas.Left=\"-50\" Canvas.Top=\"-50\" Fill=\"#FFFFFFFF\" />\n"
        "    </Canvas>\n"
        "  </StackPanel>\n"
        "</Border>\n";
    EXPECT_EQ(ToXaml(GetMarkupContext().Parse(xaml)), xaml);
}

TEST(XamlParser, BadFragmentsSayWhy) {
    struct Case {
        const char* xaml;
        const char* message_part;
    };
    const Case cases[] = {
        {"<Path Data='M 0,0 L 1,1' ", "XAML: unclosed token at offset 0"},
        {"<Paht />", "unknown element 'Paht' at offset 1"},
        {"<Path Dta='M 0,0' />", "Dta"},
        {"<Path Data='M 0,0 j 1,1' />", "Path.Data: unknown command 'j' at offset 6"},
        {"<Polyline Points='0 0, 1' />", "Polyline.Points"},
        {"<Border HorizontalAlignment='Middle' />", "Left, Center, Right, Stretch"},
        {"<Border Width='wide' />", "Width"},
        {"<Border Background='#12345' />", "Background"},
        {"", "XAML: no element found at offset 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xaml);
        try {
            GetMarkupContext().Parse(c.xaml);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos) << e.what();
        }
    }
}

// Character data is the element's text however it is written: split by comments, CDATA
// sections and references, it is joined again; text only of blanks is none.
TEST(XamlParser, JoinsTextAcrossCommentsCdataAndReferences) {
    struct Case {
        const char* xaml;
        const char* text;
    };
    const Case cases[] = {
        {"<TextBlock>Sales<!-- note --> and <![CDATA[costs]]> total</TextBlock>", "Sales and costs total"},
        {"<TextBlock>a<!-- --> <![CDATA[b]]></TextBlock>", "a b"},
        {"<TextBlock>R&amp;D &#x2014; 4 &lt; 5<?pi?></TextBlock>", "R&D \xE2\x80\x94 4 < 5"},
        {"<TextBlock><TextBlock.Text>one<!-- -->two</TextBlock.Text></TextBlock>", "onetwo"},
        {"<TextBlock>a\r\nb</TextBlock>", "a\nb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xaml);
        EXPECT_EQ(GetMarkupContext().Parse(c.xaml)->GetText("Text"), c.text);
    }
    EXPECT_FALSE(GetMarkupContext().Parse("<TextBlock> <!-- --> \n </TextBlock>")->Has("Text"));

    const ElementPtr polyline =
        GetMarkupContext().Parse("<Polyline><Polyline.Points>0 0,<!-- c --> 10 5</Polyline.Points></Polyline>");
    EXPECT_EQ(polyline->GetPoints("Points").points, (std::vector<Point>{{0, 0}, {10, 5}}));
}

// The text content keeps the place among the properties where it was written first.
TEST(XamlParser, TextContentKeepsItsPlaceAmongTheProperties) {
    const ElementPtr text = GetMarkupContext().Parse(
        "<TextBlock FontSize='12'>Sales<TextBlock.FontWeight>Bold</TextBlock.FontWeight> total</TextBlock>");
    EXPECT_EQ(ToXaml(text), std::string("<TextBlock ") + kNamespace +
                                " FontSize=\"12\" Text=\"Sales total\" FontWeight=\"Bold\" />\n");
}

// What XML 1.0 refuses is refused, with the reason and the byte offset where it is.
TEST(XamlParser, RefusesWhatXmlRefuses) {
    struct Case {
        std::string xaml;
        std::string message;
    };
    const Case cases[] = {
        {"<TextBlock>a&#0;b</TextBlock>", "XAML: reference to invalid character number at offset 12"},
        {"<TextBlock Text='&#x1;' />", "XAML: reference to invalid character number at offset 17"},
        {"<TextBlock Text='&#xD800;' />", "XAML: reference to invalid character number at offset 17"},
        {"<TextBlock Text='&nbsp;' />", "XAML: undefined entity at offset 0"},
        {"<Border Width='1' Height='2' Width='3' />", "XAML: duplicate attribute at offset 29"},
        {"<Border /><Border />", "XAML: junk after document element at offset 10"},
        {"<Border />trailing", "XAML: junk after document element at offset 10"},
        {"leading<Border />", "XAML: not well-formed (invalid token) at offset 7"},
        {"<TextBlock Text='a<b' />", "XAML: not well-formed (invalid token) at offset 18"},
        {"<TextBlock>\x01</TextBlock>", "XAML: not well-formed (invalid token) at offset 11"},
        {"<TextBlock>\xC3\x28</TextBlock>", "XAML: not well-formed (invalid token) at offset 11"},
        {"<TextBlock>a]]>b</TextBlock>", "XAML: not well-formed (invalid token) at offset 14"},
        {"<Border><!-- a -- b --></Border>", "XAML: not well-formed (invalid token) at offset 17"},
        {"<Border></Grid>", "XAML: mismatched tag at offset 10"},
        {"<Border>", "XAML: no element found at offset 8"},
        {" <?xml version='1.0'?><Border />", "XAML: XML or text declaration not at start of entity at offset 1"},
        {"<!DOCTYPE Border [<!ENTITY a 'aaaa'>]><Border />",
         "XAML: a document type declaration is not allowed at offset 17"},
        {"<Border><Border.Child Width='1'><Border /></Border.Child></Border>",
         "Border.Child: a property element takes no attribute, not 'Width' at offset 9"},
        {"<Border><Rectangle /><Rectangle.Fill>Red</Rectangle.Fill></Border>",
         "Border cannot contain a Rectangle.Fill at offset 22"},
        {"<Border><ColumnDefinition /></Border>", "Border.Child takes an element, not a ColumnDefinition at offset 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xaml);
        try {
            GetMarkupContext().Parse(c.xaml);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

std::string Utf16(std::string_view ascii, bool big_endian) {
    std::string text = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : ascii) {
        text += big_endian ? '\0' : c;
        text += big_endian ? c : '\0';
    }
    return text;
}

// A declared or marked encoding is honoured: the tree is the one the UTF-8 text gives, and
// offsets count the input's own bytes. An encoding the parser cannot read is named.
TEST(XamlParser, ReadsTheEncodingTheTextDeclares) {
    MarkupContext& context = GetMarkupContext();
    const std::string utf8 = "<TextBlock Text='caf\xC3\xA9' FontSize='12' />";
    const std::string expected = ToXaml(context.Parse(utf8));
    struct Case {
        const char* name;
        std::string xaml;
    };
    const Case same[] = {
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8},
        {"UTF-8 declared", "<?xml version='1.0' encoding='utf-8'?>" + utf8},
        {"ISO-8859-1", "<?xml version='1.0' encoding='ISO-8859-1'?><TextBlock Text='caf\xE9' FontSize='12' />"},
        {"UTF-16LE", Utf16("<TextBlock Text='caf\xE9' FontSize='12' />", false)},
        {"UTF-16BE", Utf16("<TextBlock Text='caf\xE9' FontSize='12' />", true)},
    };
    for (const Case& c : same) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToXaml(context.Parse(c.xaml)), expected);
    }

    const Case refused[] = {
        {"XAML: the encoding 'windows-1252' is none of UTF-8, UTF-16, ISO-8859-1 and US-ASCII at offset 30",
         "<?xml version='1.0' encoding='windows-1252'?><Border />"},
        {"XAML: encoding specified in XML declaration is incorrect at offset 30",
         "<?xml version='1.0' encoding='UTF-16'?><Border />"},
        {"XAML: not well-formed (invalid token) at offset 58",
         "<?xml version='1.0' encoding='US-ASCII'?><TextBlock Text='\xC3\xA9' />"},
        // Offsets in bytes of the UTF-16 text: the byte order mark, then two bytes a character.
        {"Border.Width: 'wide' is not a number at offset 32", Utf16("<Border Width='wide' />", false)},
        {"unknown element 'Paht' at offset 4", Utf16("<Paht />", true)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        try {
            context.Parse(c.xaml);
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), std::string(c.name));
        }
    }
}

// A huge bad value is quoted by its start only, so that the message stays short; the cut does not
// split a UTF-8 character.
TEST(XamlParser, AHugeBadValueIsQuotedByItsStart) {
    struct Case {
        std::string value;
        std::string quoted;
    };
    const std::string sixty(60, 'w');
    const Case cases[] = {
        {sixty, sixty},
        {sixty + "w", sixty + "..."},
        {std::string(1'000'000, 'w'), sixty + "..."},
        {std::string(59, 'w') + "\xC3\xA9w", std::string(59, 'w') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.size());
        try {
            GetMarkupContext().Parse("<Border Width='" + c.value + "' />");
            ADD_FAILURE() << "no error";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), "Border.Width: '" + c.quoted + "' is not a number at offset 15");
        }
    }
}

}  // namespace
}  // namespace plotwick::markup
