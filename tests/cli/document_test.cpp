// Chart documents against the C++ calls they stand for: the same XAML from both.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <plotwick/plotwick.hpp>

#include "command.hpp"

namespace plotwick::cli::testing {
namespace {

using markup::ToXaml;

// One chart written twice: as the JSON text given to the program and as C++ calls. The expected
// side is a function, not a finished string, so its chart is built when the test calls it and not
// while the static table is being set up. The name appears in the trace of a failing case.
struct Case {
    const char* name;
    const char* document;
    std::function<std::string()> expected;  // the same chart made in C++
};

// Builds the expected markup for the first entry of kCases. The calls follow the order of the
// document's keys, which matters wherever a later call overrides part of an earlier one.
std::string PieWithPageAndTitle() {
    auto chart = CChartPie::Create();
    chart->DiameterPx(240);
    chart->Doughnut(true);
    // The group setter has to come first: called second, it would put the left margin back to 5.
    chart->Page()->ChartMarginPx(5);
    chart->Page()->ChartMarginLeftPx(0);  // after the group setter: 0, 5, 5, 5
    chart->Page()->ChartBackcolor()->BaseColor(Rgb(0xF0, 0xF0, 0xF0));
    chart->Page()->ChartBackcolor()->TransparencyPercent(20);
    // The document gives this colour as the plain number 65280, which is 0x00FF00, where the
    // backcolor above uses a "#F0F0F0" string. Both spellings must end in the same BaseColor call.
    chart->Page()->PageBackcolor()->BaseColor(0x00FF00);
    chart->Title()->Caption("Sales");
    chart->Title()->Font()->Name("DejaVu Sans");
    chart->Title()->Font()->Size(12);
    chart->Title()->Font()->Bold(false);
    chart->Title()->Font()->Italic(true);
    chart->Title()->FontColor(Rgb(0x12, 0x34, 0x56));
    chart->Legend()->MarginTopBottomPx(2);
    // A call with several arguments is an array in the document: [10, 20, 30, 128] becomes these
    // four, in the same order.
    chart->Legend()->Backcolor()->SetRGBA(10, 20, 30, 128);
    chart->Slices()->Add()->Percent(100);
    return ToXaml(chart->Xaml()->ChartMarkup());
}

// Serves two documents that differ only in spelling: the threshold's unit as "arcunits_Percent" or
// as 2, and the last slice's fill as 255 or as an object with "#FF0000". A change here has to be
// made in both documents.
std::string PieWithOtherSlice() {
    auto chart = CChartPie::Create();
    auto slices = chart->Slices();
    slices->Borders()->WidthPx(2);
    slices->Borders()->Color()->BaseColor(Rgb(0x80, 0x80, 0x80));
    slices->OtherSlice()->Enabled(true);
    slices->OtherSlice()->SetThreshold(10, arcunits_Percent);
    slices->OtherSlice()->MinimumNonCombinedSlices(2);
    slices->OtherSlice()->Caption("Rest");
    // With a threshold of 10 percent, East at 5 is the one item here that lies below it.
    const std::pair<const char*, float> items[] = {{"North", 40}, {"South", 35}, {"East", 5}, {"West", 20}};
    for (const auto& [caption, percent] : items) {
        auto slice = slices->Add();
        slice->Caption(caption);
        slice->Percent(percent);
    }
    auto degrees = slices->Add();
    // The last slice is given in degrees to cover the second unit: 36 of 360 degrees is 10 percent
    // of the circle, exactly the threshold.
    degrees->Degrees(36);
    // Numeric colours keep red in the lowest byte, so 0x0000FF is 255 in one document and
    // "#FF0000" in the other. A string lists red first, a number lists it last.
    degrees->FillColor()->BaseColor(0x0000FF);
    return ToXaml(chart->Xaml()->ChartMarkup());
}

// Covers the parts of a document addressed by enumeration name, such as axis_X and border_Top,
// together with two series and replaced step captions.
std::string LineWithAxesBordersAndCaptions() {
    auto chart = CChartLine::Create();
    auto x = chart->Axes(axis_X);
    x->MinValue(0);
    x->MaxValue(4);
    x->Steps(4);
    x->MagnitudePx(200);
    x->CaptionFont()->Size(9);
    auto y = chart->Axes(axis_Y);
    y->MaxValue(50);
    y->Steps(5);
    y->GridLinePx(1);
    y->GridLineColor()->BaseColor(Rgb(0xDD, 0xDD, 0xDD));
    y->DisplayFormat("0.0");
    chart->DataBorders()->Visible(true);
    // Same order as the document's keys: visibility for the borders together, then the top one
    // off, then the width.
    chart->DataBorders()->DataBorder(border_Top)->Visible(false);
    chart->DataBorders()->WidthPx(2);
    auto rain = chart->Series()->Add();
    rain->Caption("Rain");
    rain->LinePx(2);
    // Each point is a pair in the document: [0, 20] is Add(0, 20).
    rain->DataPoints()->Add(0, 20);
    rain->DataPoints()->Add(1, 32.5);
    rain->DataPoints()->Add(4, 12);
    auto sun = chart->Series()->Add();
    // "#FFA500" in the document: red FF moves to the low byte and blue 00 to the high one, giving
    // 0x00A5FF.
    sun->LineColor()->BaseColor(0x00A5FF);
    sun->DataPoints()->Add(0, 5);
    sun->DataPoints()->Add(4, 45);
    const std::vector<std::string> months = {"Jan", "Feb", "Mar"};
    // The handler holds months by reference, so the vector is declared first and outlives the
    // subscription. Steps 0 to 2 of the X axis get a month; for step 3 or above, or on another
    // axis, the caption is left as it came in. The subscription stays in a variable until the
    // markup has been made.
    auto subscription = chart->BeforeAxisStepCaption().Subscribe([&](me_Axis axis, int32_t step, std::string& caption) {
        if (axis == axis_X && step >= 0 && static_cast<std::size_t>(step) < months.size()) caption = months[static_cast<std::size_t>(step)];
    });
    return ToXaml(chart->Xaml()->ChartMarkup());
}

// The bars' group setter reaches the bars present when it is applied.
std::string BarWithGroupSetter(bool setter_first) {
    auto chart = CChartSingleBar::Create();
    auto bars = chart->BarAxis()->Bars();
    bars->MaxBarWidthPx(30);
    // No bar exists yet, so the colour reaches none of the three added below. The value is
    // "#996633" with its bytes in reverse order.
    if (setter_first) bars->FillColor(0x336699);
    const std::pair<const char*, double> items[] = {{"Q1", 3}, {"Q2", 7.5}, {"Q3", 5}};
    for (const auto& [caption, value] : items) {
        auto bar = bars->Add();
        bar->Value(value);
        bar->Caption(caption);
    }
    // Bars are counted from one: Bar(3) is Q3, whose item in the document carries the
    // BorderWidthPx of 0.
    bars->Bar(3)->BorderWidthPx(0);
    // Here the three bars are present and take the colour. The two variants differ only in the
    // place of this call, as the two documents differ only in the place of FillColor relative to
    // Items.
    if (!setter_first) bars->FillColor(0x336699);
    chart->BarAxis()->CaptionColor(0x0000FF);
    chart->ValueAxis()->MaxValue(10);
    chart->ValueAxis()->Steps(5);
    chart->ValueAxis()->DisplayFormat("#,##0.0");
    chart->DataBorders()->DataBorder(border_Right)->Visible(true);
    chart->DataBorders()->DataBorder(border_Right)->Color()->TransparencyPercent(50);
    const std::vector<std::string> captions = {"top", "second"};
    // The axis is not checked here, whereas the documents name axis_Y. Steps 0 and 1 get the two
    // texts; further steps keep their own caption.
    auto subscription = chart->BeforeAxisStepCaption().Subscribe([&](me_Axis, int32_t step, std::string& caption) {
        if (step >= 0 && static_cast<std::size_t>(step) < captions.size()) caption = captions[static_cast<std::size_t>(step)];
    });
    return ToXaml(chart->Xaml()->ChartMarkup());
}

// The standard input test takes entry 0 and compares it with PieWithPageAndTitle, so that pair
// must stay first. Keys within a document are part of the case: moving one can change the chart.
const Case kCases[] = {
    {"pie: page, title and legend, group setter then side",
     R"({"Chart": "CChartPie", "DiameterPx": 240, "Doughnut": true,
         "Page": {"ChartMarginPx": 5, "ChartMarginLeftPx": 0,
                  "ChartBackcolor": {"BaseColor": "#F0F0F0", "TransparencyPercent": 20}, "PageBackcolor": 65280},
         "Title": {"Caption": "Sales", "Font": {"Name": "DejaVu Sans", "Size": 12, "Bold": false, "Italic": true},
                   "FontColor": "#123456"},
         "Legend": {"MarginTopBottomPx": 2, "Backcolor": {"SetRGBA": [10, 20, 30, 128]}},
         "Slices": {"Items": [{"Percent": 100}]}})",
     PieWithPageAndTitle},
    {"pie: other slice, threshold by enumeration name, arcs in two units",
     R"({"Chart": "CChartPie",
         "Slices": {"Borders": {"WidthPx": 2, "Color": "#808080"},
                    "OtherSlice": {"Enabled": true, "SetThreshold": [10, "arcunits_Percent"],
                                   "MinimumNonCombinedSlices": 2, "Caption": "Rest"},
                    "Items": [{"Caption": "North", "Percent": 40}, {"Caption": "South", "Percent": 35},
                              {"Caption": "East", "Percent": 5}, {"Caption": "West", "Percent": 20},
                              {"Degrees": 36, "FillColor": 255}]}})",
     PieWithOtherSlice},
    {"pie: threshold units by value",
     R"({"Chart": "CChartPie",
         "Slices": {"Borders": {"WidthPx": 2, "Color": "#808080"},
                    "OtherSlice": {"Enabled": true, "SetThreshold": [10, 2], "MinimumNonCombinedSlices": 2, "Caption": "Rest"},
                    "Items": [{"Caption": "North", "Percent": 40}, {"Caption": "South", "Percent": 35},
                              {"Caption": "East", "Percent": 5}, {"Caption": "West", "Percent": 20},
                              {"Degrees": 36, "FillColor": {"BaseColor": "#FF0000"}}]}})",
     PieWithOtherSlice},
    {"line: keyed axes and borders, series, step captions",
     R"({"Chart": "CChartLine",
         "Axes": {"axis_X": {"MinValue": 0, "MaxValue": 4, "Steps": 4, "MagnitudePx": 200, "CaptionFont": {"Size": 9}},
                  "axis_Y": {"MaxValue": 50, "Steps": 5, "GridLinePx": 1, "GridLineColor": "#DDDDDD", "DisplayFormat": "0.0"}},
         "DataBorders": {"Visible": true, "border_Top": {"Visible": false}, "WidthPx": 2},
         "Series": {"Items": [{"Caption": "Rain", "LinePx": 2, "DataPoints": [[0, 20], [1, 32.5], [4, 12]]},
                              {"LineColor": "#FFA500", "DataPoints": [[0, 5], [4, 45]]}]},
         "StepCaptions": {"axis_X": ["Jan", "Feb", "Mar"]}})",
     LineWithAxesBordersAndCaptions},
    {"bar: a group setter after the items reaches them all",
     R"({"Chart": "CChartSingleBar",
         "BarAxis": {"Bars": {"MaxBarWidthPx": 30,
                              "Items": [{"Value": 3, "Caption": "Q1"}, {"Value": 7.5, "Caption": "Q2"},
                                        {"Value": 5, "Caption": "Q3", "BorderWidthPx": 0}],
                              "FillColor": "#996633"},
                     "CaptionColor": "#FF0000"},
         "ValueAxis": {"MaxValue": 10, "Steps": 5, "DisplayFormat": "#,##0.0"},
         "DataBorders": {"border_Right": {"Visible": true, "Color": {"TransparencyPercent": 50}}},
         "StepCaptions": {"axis_Y": ["top", "second"]}})",
     [] { return BarWithGroupSetter(false); }},
    {"bar: a group setter before the items reaches none (order is the document's)",
     R"({"Chart": "CChartSingleBar",
         "BarAxis": {"Bars": {"MaxBarWidthPx": 30, "FillColor": "#996633",
                              "Items": [{"Value": 3, "Caption": "Q1"}, {"Value": 7.5, "Caption": "Q2"},
                                        {"Value": 5, "Caption": "Q3", "BorderWidthPx": 0}]},
                     "CaptionColor": "#FF0000"},
         "ValueAxis": {"MaxValue": 10, "Steps": 5, "DisplayFormat": "#,##0.0"},
         "DataBorders": {"border_Right": {"Visible": true, "Color": {"TransparencyPercent": 50}}},
         "StepCaptions": {"axis_Y": ["top", "second"]}})",
     [] { return BarWithGroupSetter(true); }},
};

// Runs the program on each document and compares its standard output, character for character,
// with the markup built in this process. Each case overwrites the same chart.json. A nonzero exit
// code ends the whole test, so later cases do not run, while a difference in text lets the loop go
// on.
TEST(DocumentTest, GivesTheXamlOfTheSameCalls) {
    TempDir dir;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        dir.Write("chart.json", c.document);
        const Outcome outcome = RunPlotwick({"xaml", "chart.json", "--quiet"}, dir.Path());  // warnings are not the point here
        ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outcome.out, c.expected());
    }
}

// The "-" argument stands for standard input, and the text to feed it is passed by pointer. No
// file is written to the folder, so the chart can only come from that text.
TEST(DocumentTest, ReadsTheDocumentFromStandardInput) {
    TempDir dir;
    const std::string document = kCases[0].document;
    const Outcome outcome = RunPlotwick({"xaml", "-"}, dir.Path(), &document);
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(outcome.out, PieWithPageAndTitle());
}

// A XAML file goes through the kit's parser: writing it back gives the same text.
TEST(DocumentTest, RoundTripsXamlInput) {
    TempDir dir;
    const std::string xaml = PieWithOtherSlice();
    dir.Write("pie.xaml", xaml);
    // Both names are relative to the folder passed as the second argument, where the result is
    // read back. The output is XAML again because of the name given after -o.
    const Outcome outcome = RunPlotwick({"render", "pie.xaml", "-o", "again.xaml"}, dir.Path());
    ASSERT_EQ(outcome.exit_code, 0) << outcome.err;
    EXPECT_EQ(ReadFile(dir / "again.xaml"), xaml);
}

TEST(DocumentTest, VersionIsTheProjectVersion) {
    TempDir dir;
    const Outcome outcome = RunPlotwick({"--version"}, dir.Path());
    EXPECT_EQ(outcome.exit_code, 0);
    // The version is printed alone on one line, so the expected text is the macro's string plus a
    // line break and nothing else.
    EXPECT_EQ(outcome.out, std::string(PLOTWICK_PROJECT_VERSION) + "\n");
}

}  // namespace
}  // namespace plotwick::cli::testing
