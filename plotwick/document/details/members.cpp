// The member tables. Each row names an object-model member, what its value is in a document, the
// chart kinds it changes and the call that applies it; a row's order is the order the reference
// lists it in.

#include <plotwick/document/details/members.hpp>

#include <charconv>  // std::to_chars, std::from_chars
#include <cmath>
#include <cstdio>  // std::snprintf
#include <optional>
#include <string>

#include <plotwick/plotwick.hpp>
#include <plotwick/render/render.hpp>  // kMaxPictureSide

#include <plotwick/document/details/applier.hpp>
#include <plotwick/document/details/chart_kinds.hpp>

namespace plotwick::document::details {
namespace {

// A property set from a value read by Applier::KIND: target.NAME(applier.KIND(value)).
#define PLOTWICK_VALUE(CLASS, NAME, KIND, DOC, ...)                                                   \
    Member<CLASS> {                                                                                   \
        {.name = #NAME, .kind = ValueKind::KIND, .doc = DOC __VA_OPT__(, ) __VA_ARGS__},              \
            [](CLASS& target, JsonValue value, Applier& applier) { target.NAME(applier.KIND(value)); } \
    }

// A colour-with-transparency property: a colour for its base colour, or its own members.
#define PLOTWICK_TRANSPARENT_COLOR(CLASS, NAME, DOC, ...)                                                         \
    Member<CLASS> {                                                                                               \
        {.name = #NAME, .kind = ValueKind::TransparentColor, .doc = DOC, .object = &kTransparentColor __VA_OPT__(, ) \
             __VA_ARGS__},                                                                                        \
            [](CLASS& target, JsonValue value, Applier& applier) {                                                \
                applier.TransparentColor(*target.NAME(), value, kTransparentColor);                               \
            }                                                                                                     \
    }

// A font property: the members change the font object the property holds.
#define PLOTWICK_FONT(CLASS, NAME, DOC, ...)                                                                   \
    Member<CLASS> {                                                                                            \
        {.name = #NAME, .kind = ValueKind::Font, .doc = DOC, .object = &kFont __VA_OPT__(, ) __VA_ARGS__},     \
            [](CLASS& target, JsonValue value, Applier& applier) { applier.Font(target.NAME(), value, kFont); } \
    }

// An object-valued property: its members are applied to the live object.
#define PLOTWICK_OBJECT(CLASS, NAME, INFO, DOC, ...)                                                              \
    Member<CLASS> {                                                                                               \
        {.name = #NAME, .kind = ValueKind::Object, .doc = DOC, .object = &INFO __VA_OPT__(, ) __VA_ARGS__},       \
            [](CLASS& target, JsonValue value, Applier& applier) { applier.Object(*target.NAME(), INFO, value); } \
    }

// A keyed member named after an enumeration member: target.CALL(KEY), then its members.
#define PLOTWICK_KEYED(CLASS, KEY, CALL, INFO, DOC, ...)                                                             \
    Member<CLASS> {                                                                                                  \
        {.name = #KEY, .kind = ValueKind::Object, .doc = DOC, .object = &INFO __VA_OPT__(, ) __VA_ARGS__},           \
            [](CLASS& target, JsonValue value, Applier& applier) { applier.Object(*target.CALL(KEY), INFO, value); } \
    }

// Declared ahead of their definitions because the tables refer to one another: a member row stores
// the address of its value's class, such as &kFont, and that address is a constant before the
// object's initializer has been seen. A new class table needs a line here only if a row above its
// definition points to it.
extern const Class<FitRequest> kFit;
extern const Class<CTransparentColor> kTransparentColor;
extern const Class<StdFont> kFont;
extern const Class<CPage> kPage;
extern const Class<CTitle> kTitle;
extern const Class<CLegend> kLegend;
extern const Class<CDataBorder> kDataBorder;
extern const Class<CDataBorders> kDataBorders;
extern const Class<CAxis> kAxis;
extern const Class<CSliceBorders> kSliceBorders;
extern const Class<CSliceOther> kSliceOther;
extern const Class<CSlice> kSlice;
extern const Class<CSlices> kSlices;
extern const Class<CChartPie> kChartPie;
extern const Class<CSeries> kSeries;
extern const Class<CSeriesCollection> kSeriesCollection;
// Three tables share the C++ type CChartLine because "Axes" and "StepCaptions" are objects in a
// document but not objects of the chart. Their rows receive the chart itself and call it with an
// axis as the key.
extern const Class<CChartLine> kLineAxes;
extern const Class<CChartLine> kLineStepCaptions;
extern const Class<CChartLine> kChartLine;
extern const Class<CBar> kBar;
extern const Class<CBars> kBars;
extern const Class<CBarAxis> kBarAxis;
extern const Class<CChartSingleBar> kBarStepCaptions;
extern const Class<CChartSingleBar> kChartSingleBar;

// Enumerations.

constexpr EnumMember kArcUnitsMembers[] = {
    {"arcunits_Degrees", arcunits_Degrees}, {"arcunits_Radians", arcunits_Radians}, {"arcunits_Percent", arcunits_Percent}};
// Pairs the names written in a document with the enumerators. The SetThreshold row casts the
// number it gets back to ArcUnits, so this list must hold ArcUnits values and nothing else.
constexpr EnumInfo kArcUnits{"ArcUnits", kArcUnitsMembers};

// Filled by hand and returned by Enumerations(). An enumeration used by a row but left out here
// would still be applied, yet not reported.
constexpr const EnumInfo* kEnumerations[] = {&kArcUnits};

// Colours and fonts.

constexpr Param kRgbaParams[] = {{"R", ValueKind::Integer, nullptr, 0, 255},
                                  {"G", ValueKind::Integer, nullptr, 0, 255},
                                  {"B", ValueKind::Integer, nullptr, 0, 255},
                                  {"A", ValueKind::Integer, nullptr, 0, 255}};

// Fit, a member of every chart: applied after the rest of the document, whatever its place.

constexpr Member<FitRequest> kFitMembers[] = {
    Member<FitRequest>{{.name = "Width", .kind = ValueKind::Integer, .doc = "Width of the picture in pixels (640 unless given)."},
                       [](FitRequest& target, JsonValue value, Applier& applier) {
                           // Writes into the request, not into a chart. A size left out of the
                           // document keeps what the request held before, so giving Width alone
                           // leaves the height at its default.
                           target.width = applier.Integer(value, 1, render::kMaxPictureSide);
                       }},
    Member<FitRequest>{{.name = "Height", .kind = ValueKind::Integer, .doc = "Height of the picture in pixels (400 unless given)."},
                       [](FitRequest& target, JsonValue value, Applier& applier) {
                           target.height = applier.Integer(value, 1, render::kMaxPictureSide);
                       }},
};
// The definitions of the class tables are constinit, so the build fails if an initializer would
// need run-time code. That lets the tables point to one another without depending on the order in
// which they are initialized.
constinit const Class<FitRequest> kFit{
    "Fit",
    "Chooses what the document leaves open, once the rest of it is applied: the axes' range, steps and "
    "caption format from the data, and the pixel sizes (MagnitudePx, DiameterPx, the bars' widths) so that "
    "the chart fills a picture of this size. Members the document sets stand.",
    kFitMembers};

// The chart parameter is unnamed because the row does not touch the chart: it hands the value and
// kFit's table to the applier, which makes the same row fit for each chart class. The typed call
// that changes the chart is ChartRow::Fit.
#define PLOTWICK_FIT(CLASS)                                                                                            \
    Member<CLASS> {                                                                                                    \
        {.name = "Fit",                                                                                                \
         .kind = ValueKind::ObjectOrTrue,                                                                              \
         .doc = "true: fit the chart to a 640 x 400 picture, after the rest of the document; or the picture's size.", \
         .object = &kFit},                                                                                             \
            [](CLASS&, JsonValue value, Applier& applier) { applier.Fit(value, kFit); }                               \
    }

// BaseColor and TransparencyPercent each set one half of the colour, SetRGBA sets both. With
// members applied in the order written, a SetRGBA after the other two replaces them, and one
// before them is adjusted by them.
constexpr Member<CTransparentColor> kTransparentColorMembers[] = {
    PLOTWICK_VALUE(CTransparentColor, BaseColor, Color, "The colour without its transparency."),
    PLOTWICK_VALUE(CTransparentColor, TransparencyPercent, Single,
                   "0 opaque to 100 fully transparent; other values fail when the chart is built.", .percent = true),
    Member<CTransparentColor>{
        {.name = "SetRGBA",
         .kind = ValueKind::Method,
         .doc = "[R, G, B, A], each 0 to 255: the base colour from red, green and blue, the "
                "transparency from A as alpha (255 opaque).",
         .params = kRgbaParams},
        [](CTransparentColor& target, JsonValue value, Applier& applier) {
            // One argument for each entry of kRgbaParams, in that order. The same array sits in
            // the row's .params, so what is described and what is read stay in step; change both
            // uses together.
            const auto args = applier.Arguments(value, kRgbaParams);
            // The bounds 0 and 255 belong to the cast: they keep the number within uint8_t, where
            // an unchecked 256 would turn into 0 and 257 into 1.
            const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(applier.Integer(args[i], 0, 255)); };
            target.SetRGBA(byte(0), byte(1), byte(2), byte(3));
        }},
};
// Reached through PLOTWICK_TRANSPARENT_COLOR, which passes this table to the applier along with
// the colour object. A row added here therefore becomes available in each colour property declared
// with that macro.
constinit const Class<CTransparentColor> kTransparentColor{
    "CTransparentColor", "A colour with a transparency.", kTransparentColorMembers};

constexpr Member<StdFont> kFontMembers[] = {
    PLOTWICK_VALUE(StdFont, Name, String, "Font family name, e.g. \"DejaVu Sans\"."),
    PLOTWICK_VALUE(StdFont, Size, Double, "Size in points."),
    PLOTWICK_VALUE(StdFont, Bold, Boolean, "Bold weight."),
    PLOTWICK_VALUE(StdFont, Italic, Boolean, "Italic style."),
    PLOTWICK_VALUE(StdFont, Underline, Boolean, "Underlined."),
    PLOTWICK_VALUE(StdFont, Strikethrough, Boolean, "Struck through."),
};
// PLOTWICK_FONT passes on what the property returns as it is, while the object and colour macros
// dereference it first. Keep that difference when adding a font property: the applier's Font takes
// the holder, not the font.
constinit const Class<StdFont> kFont{
    "StdFont", "A font. The members change the font object that the property holds; the others keep their values.",
    kFontMembers};

// Page, title and legend.

// The members that change fewer chart kinds than their class reaches, with the reason.
#define PLOTWICK_NOT_PIE_MARGIN .charts = kLineChart | kBarChart, .unused = "the pie chart's frame takes no margin"
// Expands to two designated initializers. C++ wants designators in the order the fields are
// declared, so in a row these come before .inner, .bound or .advice. The mask names the line chart
// alone: the pie chart's table has no DataBorders at all, so it needs no mention.
#define PLOTWICK_NOT_BAR_VISIBLE .charts = kLineChart, .unused = "the bar chart hides a side only when its WidthPx is 0"
// The limit depends on the side, not on the class: all four sides share kDataBorder, so its Color
// row cannot say it. The rows of the top, right and bottom sides carry this array in .inner, and
// the left side's row does not.
constexpr InnerEffect kNotLeftSide[] = {
    {"Color", kLineChart, "the bar chart draws every side in the colour of border_Left"}};

// Rows for a group and for single sides write the same values, so the order in the document
// decides. ChartMarginPx 10 followed by ChartMarginLeftPx 40 leaves 40 on the left and 10 on the
// other sides; the other way round, all four end at 10.
constexpr Member<CPage> kPageMembers[] = {
    PLOTWICK_VALUE(CPage, ChartMarginLeftPx, Integer, "Space left of the chart frame, in pixels.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginTopPx, Integer, "Space above the chart frame, in pixels.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginRightPx, Integer, "Space right of the chart frame, in pixels.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginBottomPx, Integer, "Space below the chart frame, in pixels.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginLeftRightPx, Integer, "Sets the left and right margins.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginTopBottomPx, Integer, "Sets the top and bottom margins.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartMarginPx, Integer, "Sets all four margins.", PLOTWICK_NOT_PIE_MARGIN),
    PLOTWICK_VALUE(CPage, ChartPaddingLeftPx, Integer, "Space inside the chart frame, left, in pixels."),
    PLOTWICK_VALUE(CPage, ChartPaddingTopPx, Integer, "Space inside the chart frame, top, in pixels."),
    PLOTWICK_VALUE(CPage, ChartPaddingRightPx, Integer, "Space inside the chart frame, right, in pixels."),
    PLOTWICK_VALUE(CPage, ChartPaddingBottomPx, Integer, "Space inside the chart frame, bottom, in pixels."),
    PLOTWICK_VALUE(CPage, ChartPaddingLeftRightPx, Integer, "Sets the left and right paddings."),
    PLOTWICK_VALUE(CPage, ChartPaddingTopBottomPx, Integer, "Sets the top and bottom paddings."),
    PLOTWICK_VALUE(CPage, ChartPaddingPx, Integer, "Sets all four paddings."),
    PLOTWICK_TRANSPARENT_COLOR(CPage, PageBackcolor, "Background of the page around the chart frame."),
    PLOTWICK_TRANSPARENT_COLOR(CPage, ChartBorderColor, "Colour of the chart frame's border."),
    PLOTWICK_TRANSPARENT_COLOR(CPage, ChartBackcolor, "Background inside the chart frame."),
    PLOTWICK_VALUE(CPage, ChartBorderPx, Integer, "Thickness of the chart frame's border, in pixels."),
    PLOTWICK_VALUE(CPage, ChartBorderRoundnessPx, Integer, "Corner radius of the chart frame, in pixels."),
};
constinit const Class<CPage> kPage{"CPage", "The page behind the chart and the frame around it.", kPageMembers};

// The margins and paddings that the title and legend boxes share.
#define PLOTWICK_BOX_SPACING(CLASS, BOX)                                                              \
    PLOTWICK_VALUE(CLASS, MarginLeftPx, Integer, "Space left of the " BOX ", in pixels."),            \
        PLOTWICK_VALUE(CLASS, MarginTopPx, Integer, "Space above the " BOX ", in pixels."),           \
        PLOTWICK_VALUE(CLASS, MarginRightPx, Integer, "Space right of the " BOX ", in pixels."),      \
        PLOTWICK_VALUE(CLASS, MarginBottomPx, Integer, "Space below the " BOX ", in pixels."),        \
        PLOTWICK_VALUE(CLASS, MarginLeftRightPx, Integer, "Sets the left and right margins."),        \
        PLOTWICK_VALUE(CLASS, MarginTopBottomPx, Integer, "Sets the top and bottom margins."),        \
        PLOTWICK_VALUE(CLASS, MarginPx, Integer, "Sets all four margins."),                           \
        PLOTWICK_VALUE(CLASS, PaddingLeftPx, Integer, "Space inside the " BOX ", left, in pixels."),  \
        PLOTWICK_VALUE(CLASS, PaddingTopPx, Integer, "Space inside the " BOX ", top, in pixels."),    \
        PLOTWICK_VALUE(CLASS, PaddingRightPx, Integer, "Space inside the " BOX ", right, in pixels."), \
        PLOTWICK_VALUE(CLASS, PaddingBottomPx, Integer, "Space inside the " BOX ", bottom, in pixels."), \
        PLOTWICK_VALUE(CLASS, PaddingLeftRightPx, Integer, "Sets the left and right paddings."),      \
        PLOTWICK_VALUE(CLASS, PaddingTopBottomPx, Integer, "Sets the top and bottom paddings."),      \
        PLOTWICK_VALUE(CLASS, PaddingPx, Integer, "Sets all four paddings.")

// A row whose .charts is kNoChart still has its setter: the value is stored in the title object,
// and .unused gives the reason why no chart shows it. FontColor is narrowed in the same way to the
// pie chart.
constexpr Member<CTitle> kTitleMembers[] = {
    PLOTWICK_BOX_SPACING(CTitle, "title box"),
    PLOTWICK_VALUE(CTitle, BorderPx, Integer, "Thickness of the title box's border, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CTitle, BorderColor, "Colour of the title box's border."),
    PLOTWICK_VALUE(CTitle, BorderRoundnessPx, Integer, "Corner radius of the title box, in pixels: stored only.", .charts = kNoChart,
                   .unused = "the title box has square corners"),
    PLOTWICK_TRANSPARENT_COLOR(CTitle, Backcolor, "Background of the title box (fully transparent at first)."),
    PLOTWICK_VALUE(CTitle, Caption, String, "The title text (\"New Chart\" at first)."),
    PLOTWICK_VALUE(CTitle, FontColor, Color, "Colour of the title text.", .charts = kPieChart,
                   .unused = "only the pie chart colours its title text"),
    PLOTWICK_FONT(CTitle, Font, "Font of the title text."),
};
// Shared by the pie, line and bar charts, like kPage. ChartRow::Title reads the Caption set here
// as the title of the loaded chart.
constinit const Class<CTitle> kTitle{"CTitle", "The title box and its text.", kTitleMembers};

// The box spacing rows come from the macro shared with the title, with the words "legend box"
// joined into their texts by the preprocessor. The BOX argument must therefore be a string
// literal.
constexpr Member<CLegend> kLegendMembers[] = {
    PLOTWICK_BOX_SPACING(CLegend, "legend box"),
    PLOTWICK_FONT(CLegend, Font, "Font of the legend's rows."),
    PLOTWICK_VALUE(CLegend, BorderPx, Integer, "Thickness of the legend box's border, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CLegend, BorderColor, "Colour of the legend box's border."),
    PLOTWICK_VALUE(CLegend, BorderRoundnessPx, Integer, "Corner radius of the legend box, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CLegend, Backcolor, "Background of the legend box (opaque white at first)."),
    PLOTWICK_VALUE(CLegend, Visible, Boolean, "Whether the legend is shown: stored only.", .charts = kNoChart,
                   .unused = "the legend is always shown"),
};
// The root tables of the pie and line charts have a Legend row and the bar chart's has none, so no
// mask is needed to keep the legend from bar documents.
constinit const Class<CLegend> kLegend{"CLegend", "The legend box of a pie or line chart.", kLegendMembers};

// Plot-area borders and axes.

constexpr Member<CDataBorder> kDataBorderMembers[] = {
    PLOTWICK_VALUE(CDataBorder, Visible, Boolean, "Whether this side is drawn.", PLOTWICK_NOT_BAR_VISIBLE),
    PLOTWICK_VALUE(CDataBorder, WidthPx, Integer, "Line thickness in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CDataBorder, Color, "Line colour."),
};
// One table for four objects: PLOTWICK_KEYED picks the side through DataBorder(KEY) and then
// applies these rows to it.
constinit const Class<CDataBorder> kDataBorder{"CDataBorder", "One border line of the plot area.", kDataBorderMembers};

// Color has two forms. Here it is a plain colour that goes to the base colour of the four sides,
// with TransparencyPercent as a separate member; inside a side it is a colour object that carries
// its own transparency. In the keyed rows the document's name and the enumerator come from the
// same macro argument, so they cannot drift apart.
constexpr Member<CDataBorders> kDataBordersMembers[] = {
    PLOTWICK_VALUE(CDataBorders, Visible, Boolean, "Shows or hides all four sides.", PLOTWICK_NOT_BAR_VISIBLE),
    PLOTWICK_VALUE(CDataBorders, WidthPx, Integer, "Sets the thickness of all four sides."),
    PLOTWICK_VALUE(CDataBorders, Color, Color, "Sets the base colour of all four sides."),
    PLOTWICK_VALUE(CDataBorders, TransparencyPercent, Single, "Sets the transparency of all four sides.", .percent = true),
    PLOTWICK_KEYED(CDataBorders, border_Top, DataBorder, kDataBorder, "The top side (DataBorder(border_Top)).", .inner = kNotLeftSide),
    PLOTWICK_KEYED(CDataBorders, border_Right, DataBorder, kDataBorder, "The right side.", .inner = kNotLeftSide),
    PLOTWICK_KEYED(CDataBorders, border_Bottom, DataBorder, kDataBorder, "The bottom side (visible at first).",
                   .inner = kNotLeftSide),
    PLOTWICK_KEYED(CDataBorders, border_Left, DataBorder, kDataBorder, "The left side (visible at first)."),
};
constinit const Class<CDataBorders> kDataBorders{
    "CDataBorders",
    "The four border lines of the plot area. The group setters write into every side at the moment they "
    "are applied; a side's own members applied later win.",
    kDataBordersMembers};

// A quote that opens a literal text of a format pattern and is never closed: the pattern shows
// everything after it as text.
std::string UnclosedQuote(JsonValue value) {
    // Text() is empty for a value that is not a string, so such a value passes through the loop
    // without advice.
    const std::string_view pattern = value.Text();
    // Looks at the pattern outside quoted texts; a quoted text is jumped over in one step. For the
    // pattern 0 "kg the quote has index 2, no second quote follows, and the advice names byte 3,
    // counted from 1.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Outside quotes a backslash takes the next character out of consideration, so an escaped
        // quote opens nothing. A backslash at the very end moves the index past the pattern, which
        // simply ends the loop.
        if (pattern[i] == '\\') {
            ++i;  // the next character stands for itself
        } else if (pattern[i] == '"') {
            // The search goes straight to the next quote: within a quoted text a backslash does
            // not protect a quote, unlike outside.
            const std::size_t close = pattern.find('"', i + 1);
            if (close == std::string_view::npos)
                return "the quote at byte " + std::to_string(i + 1) + " is not closed, so all that follows it shows as text";
            // Stops on the closing quote, and the loop's own step then passes it. Without this the
            // closing quote would be taken for the opening of another text.
            i = close;
        }
    }
    // An empty text means there is nothing to advise; the thickness advice of kSeriesMembers
    // follows the same rule.
    return {};
}

// Holds a pointer to a member of Limits, not a number. The table stays constant while the limit
// itself comes from whichever Limits object the pointer is applied to.
constexpr Bound kStepsBound{&Limits::steps, "steps"};
// Counted in bytes, so a character outside ASCII in a format pattern takes up more than one.
constexpr Bound kFormatBound{&Limits::format_bytes, "bytes"};

// One table for the line chart's two axes and the bar chart's value axis. No row compares MinValue
// with MaxValue, since either may be written first and the other may still follow; equal values
// come to light when a build fails, and AxisCulprit then names MaxValue.
constexpr Member<CAxis> kAxisMembers[] = {
    PLOTWICK_VALUE(CAxis, MinValue, Double, "Value at the start of the axis (0 at first)."),
    PLOTWICK_VALUE(CAxis, MaxValue, Double, "Value at the end of the axis (100 at first)."),
    PLOTWICK_VALUE(CAxis, Steps, Integer, "Number of intervals; ticks and captions sit at Steps + 1 places.",
                   .bound = &kStepsBound),
    PLOTWICK_VALUE(CAxis, MagnitudePx, Integer, "Length of the axis in pixels (100 at first)."),
    PLOTWICK_VALUE(CAxis, TickMagnitudePx, Integer, "Tick length in pixels."),
    PLOTWICK_VALUE(CAxis, TickPenPx, Integer, "Tick thickness in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CAxis, TickColor, "Tick colour."),
    PLOTWICK_VALUE(CAxis, GridLinePx, Integer, "Grid line thickness in pixels (0 at first: no grid lines)."),
    PLOTWICK_TRANSPARENT_COLOR(CAxis, GridLineColor, "Grid line colour."),
    PLOTWICK_VALUE(CAxis, DisplayFormat, String,
                   "Format pattern of the step captions: \"0\", \"0.0\", \"#,##0\", \"0%\", dates as \"mmm d\".",
                   .bound = &kFormatBound, .advice = &UnclosedQuote),
    PLOTWICK_FONT(CAxis, CaptionFont, "Font of the step captions."),
    PLOTWICK_VALUE(CAxis, CaptionColor, Color, "Colour of the step captions."),
};
// Reached under three paths: /Axes/axis_X, /Axes/axis_Y and /ValueAxis. LineCulprit and BarCulprit
// spell the same paths, so renaming a row that leads here means changing them too.
constinit const Class<CAxis> kAxis{"CAxis", "A numeric axis: range, steps, length, ticks, grid lines and captions.",
                                kAxisMembers};

// Pie chart.

constexpr Member<CSliceBorders> kSliceBordersMembers[] = {
    PLOTWICK_TRANSPARENT_COLOR(CSliceBorders, Color, "Outline colour of the slices and of the pie's rim."),
    PLOTWICK_VALUE(CSliceBorders, WidthPx, Integer, "Outline thickness in pixels."),
};
constinit const Class<CSliceBorders> kSliceBorders{"CSliceBorders", "The outline shared by all slices.", kSliceBordersMembers};

// In the order of SetThreshold's parameters. The second entry also carries kArcUnits, the list its
// name is looked up in.
constexpr Param kThresholdParams[] = {
    {"p_Threshold", ValueKind::Single}, {"p_Units", ValueKind::Enumeration, &kArcUnits}};

// SetThreshold is a method row because the number means nothing without its unit: the two come
// together as one array. With [5, arcunits_Percent], a slice of 5 percent is combined and one of
// 5.1 is not.
constexpr Member<CSliceOther> kSliceOtherMembers[] = {
    PLOTWICK_VALUE(CSliceOther, MinimumNonCombinedSlices, Integer, "Least number of slices kept apart (3 at first)."),
    PLOTWICK_VALUE(CSliceOther, Enabled, Boolean, "Whether small slices are combined."),
    Member<CSliceOther>{
        {.name = "SetThreshold",
         .kind = ValueKind::Method,
         .doc = "[p_Threshold, p_Units]: a slice whose arc in p_Units is at most p_Threshold is combined.",
         .params = kThresholdParams},
        [](CSliceOther& target, JsonValue value, Applier& applier) {
            const auto args = applier.Arguments(value, kThresholdParams);
            // Read in a statement of its own, so the threshold is read before the unit. Inside one
            // argument list C++ leaves the order of the two reads open.
            const float threshold = applier.Single(args[0]);
            // The cast is valid because kArcUnits holds nothing but ArcUnits enumerators.
            target.SetThreshold(threshold, static_cast<ArcUnits>(applier.Enumeration(args[1], kArcUnits)));
        }},
    PLOTWICK_VALUE(CSliceOther, Caption, String, "Caption of the combined slice (\"Other\" at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CSliceOther, FillColor, "Fill of the combined slice."),
};
constinit const Class<CSliceOther> kSliceOther{"CSliceOther", "How small slices are combined into one \"Other\" slice.",
                                      kSliceOtherMembers};

// Degrees, Radians and Percent are three ways to write one arc: 90 degrees is the same as 25
// percent. A slice that gives several ends with the one applied last.
constexpr Member<CSlice> kSliceMembers[] = {
    PLOTWICK_VALUE(CSlice, AddedID, Integer, "Sequence number of adding; set by Add."),
    PLOTWICK_VALUE(CSlice, Caption, String, "Text of the slice's legend row (\"Slice n\" at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CSlice, FillColor, "Fill of the slice (a palette colour at first)."),
    PLOTWICK_VALUE(CSlice, Degrees, Single, "The slice's arc in degrees."),
    PLOTWICK_VALUE(CSlice, Radians, Single, "The slice's arc in radians."),
    PLOTWICK_VALUE(CSlice, Percent, Single, "The slice's arc in percent of the circle."),
};
constinit const Class<CSlice> kSlice{"CSlice", "One slice, made by Slices.Add.", kSliceMembers};

constexpr CsvColumn kSliceRowsRequired[] = {{"Csv", "Path of the CSV file, relative to the document's folder."}};
constexpr CsvColumn kSliceRowsOptional[] = {{"Caption", "Column of the slice captions."}};
// Alternatives for the same thing, the arc of a slice. The first three can be used row by row;
// Share needs the sum of the whole column before any arc is known. Shares of 1, 1 and 2 add up to
// 4 and give 25, 25 and 50 percent.
constexpr CsvColumn kSliceRowsOneOf[] = {
    {"Percent", "Column of the arcs in percent."},
    {"Degrees", "Column of the arcs in degrees."},
    {"Radians", "Column of the arcs in radians."},
    {"Share", "Column of non-negative values, each slice getting its percentage of their sum."},
};
// The lists are positional: required columns, optional columns, then the alternatives. kPointRows
// and kBarRows leave empty braces where they have none.
constexpr CsvSourceInfo kSliceRows{"SliceRows", kSliceRowsRequired, kSliceRowsOptional, kSliceRowsOneOf};

// The Items row names kSlice and kSliceRows twice, once as data that describes the member and once
// in the call that applies it. Both places must name the same tables, or the description and the
// behaviour part ways.
constexpr Member<CSlices> kSlicesMembers[] = {
    PLOTWICK_OBJECT(CSlices, Borders, kSliceBorders, "The outline of the slices."),
    PLOTWICK_OBJECT(CSlices, OtherSlice, kSliceOther, "The combined \"Other\" slice."),
    Member<CSlices>{
        {.name = "Items",
         .kind = ValueKind::Items,
         .doc = "The slices, each made with Add and then given its members; or one slice per CSV row.",
         .object = &kSlice,
         .csv = &kSliceRows,
         .counted = Counted::Slices},
        [](CSlices& target, JsonValue value, Applier& applier) { applier.SliceItems(target, value, kSlice, kSliceRows); }},
};
constinit const Class<CSlices> kSlices{"CSlices", "The slices of the pie, in drawing order.", kSlicesMembers};

// The pie chart has neither axes nor DataBorders nor StepCaptions, which is why the shared tables
// mask out so few of their rows.
constexpr Member<CChartPie> kChartPieMembers[] = {
    PLOTWICK_VALUE(CChartPie, DiameterPx, Integer, "Width and height of the pie in pixels (100 at first)."),
    PLOTWICK_VALUE(CChartPie, Doughnut, Boolean, "Whether the pie has a hole in the middle."),
    PLOTWICK_OBJECT(CChartPie, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartPie, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartPie, Legend, kLegend, "Legend box."),
    PLOTWICK_OBJECT(CChartPie, Slices, kSlices, "The slices."),
    PLOTWICK_FIT(CChartPie),
};
// Serves as a template argument of ChartRow, taken by reference, so it has to be an object with
// static storage and not a temporary.
constinit const Class<CChartPie> kChartPie{"CChartPie", "A pie chart.", kChartPieMembers};

// Line chart.

constexpr CsvColumn kPointRowsRequired[] = {
    {"Csv", "Path of the CSV file, relative to the document's folder."},
    {"X", "Column of the X values (numbers or ISO 8601 dates)."},
    {"Y", "Column of the Y values (numbers or ISO 8601 dates)."},
};
// No optional columns and no alternatives: a point needs both coordinates, so X and Y are both in
// the required list.
constexpr CsvSourceInfo kPointRows{"PointRows", kPointRowsRequired, {}, {}};

// The rows for Caption and LinePx go through setters, but DataPoints fills a collection the series
// already holds, so its row passes that collection on.
constexpr Member<CSeries> kSeriesMembers[] = {
    PLOTWICK_VALUE(CSeries, Caption, String, "Legend text of the series (\"Series n\" at first)."),
    Member<CSeries>{
        {.name = "DataPoints",
         .kind = ValueKind::DataPoints,
         .doc = "The points: [x, y] pairs added in order, or one point per CSV row.",
         .csv = &kPointRows,
         .counted = Counted::Points},
        [](CSeries& target, JsonValue value, Applier& applier) {
            // Dereferenced because the applier adds to the live collection of this series.
            // kPointRows must be the table that the row's .csv names.
            applier.DataPoints(*target.DataPoints(), value, kPointRows);
        }},
    PLOTWICK_TRANSPARENT_COLOR(CSeries, LineColor, "Colour of the line (a palette colour at first)."),
    PLOTWICK_VALUE(CSeries, LinePx, Integer, "Line thickness in pixels (3 at first).",
                   .advice = [](JsonValue value) -> std::string {
                       // Zero gives no advice, and neither does a value that is not a number,
                       // since Number() yields 0 for it.
                       return value.Number() < 0 ? "a negative thickness draws neither the line nor its legend swatch" : "";
                   }),
};
constinit const Class<CSeries> kSeries{"CSeries", "One line of the chart, made by Series.Add.", kSeriesMembers};

// This Items row has no .csv, unlike those of slices and bars: series are written out one by one,
// and a CSV file comes in one level lower, through the DataPoints of a series.
constexpr Member<CSeriesCollection> kSeriesCollectionMembers[] = {
    Member<CSeriesCollection>{
        {.name = "Items",
         .kind = ValueKind::Items,
         .doc = "The series, each made with Add and then given its members.",
         .object = &kSeries,
         .counted = Counted::Series},
        [](CSeriesCollection& target, JsonValue value, Applier& applier) { applier.SeriesItems(target, value, kSeries); }},
};
constinit const Class<CSeriesCollection> kSeriesCollection{"CSeriesCollection", "The series of the line chart.",
                                            kSeriesCollectionMembers};

// Axes is a call with a key, so the target must be the chart: the macro turns axis_X into
// target.Axes(axis_X) and applies kAxis to the result.
constexpr Member<CChartLine> kLineAxesMembers[] = {
    PLOTWICK_KEYED(CChartLine, axis_X, Axes, kAxis, "The X axis, along the bottom of the plot area."),
    PLOTWICK_KEYED(CChartLine, axis_Y, Axes, kAxis, "The Y axis, along the left of the plot area."),
};
constinit const Class<CChartLine> kLineAxes{"CChartLine.Axes", "The two axes, by me_Axis member name.", kLineAxesMembers};

// The target is unused because the captions do not belong to a chart object. The row gives the
// applier the axis and the list, and ChartRow::StepCaptions is what hooks such lists into the
// chart.
#define PLOTWICK_STEP_CAPTIONS(CLASS, AXIS, DOC)                                                                \
    Member<CLASS> {                                                                                             \
        {.name = #AXIS, .kind = ValueKind::Captions, .doc = DOC},                                               \
            [](CLASS&, JsonValue value, Applier& applier) { applier.StepCaptions(AXIS, value); }                \
    }

// Item 0 of axis_X belongs to the leftmost step and item 0 of axis_Y to the topmost, so the Y list
// reads downwards, against the direction in which the values rise.
constexpr Member<CChartLine> kLineStepCaptionsMembers[] = {
    PLOTWICK_STEP_CAPTIONS(CChartLine, axis_X, "Captions of the X axis steps, from the left."),
    PLOTWICK_STEP_CAPTIONS(CChartLine, axis_Y, "Captions of the Y axis steps, from the top."),
};
constinit const Class<CChartLine> kLineStepCaptions{
    "CChartLine.StepCaptions",
    "Replaces step i's caption of an axis by item i where there is one, through a BeforeAxisStepCaption "
    "handler.",
    kLineStepCaptionsMembers};

// Axes and StepCaptions are written out in place of PLOTWICK_OBJECT because that macro calls a
// getter without arguments and dereferences the result. Here the chart itself is passed on to a
// second table for the same type.
constexpr Member<CChartLine> kChartLineMembers[] = {
    PLOTWICK_OBJECT(CChartLine, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartLine, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartLine, Legend, kLegend, "Legend box."),
    PLOTWICK_OBJECT(CChartLine, DataBorders, kDataBorders, "Border lines of the plot area."),
    PLOTWICK_OBJECT(CChartLine, Series, kSeriesCollection, "The series."),
    Member<CChartLine>{
        {.name = "Axes", .kind = ValueKind::Object, .doc = "The axes by name: Axes(axis_X) and Axes(axis_Y).", .object = &kLineAxes},
        [](CChartLine& target, JsonValue value, Applier& applier) { applier.Object(target, kLineAxes, value); }},
    Member<CChartLine>{
        {.name = "StepCaptions",
         .kind = ValueKind::Object,
         .doc = "Step captions to show in place of the formatted values, per axis.",
         .object = &kLineStepCaptions},
        [](CChartLine& target, JsonValue value, Applier& applier) { applier.Object(target, kLineStepCaptions, value); }},
    PLOTWICK_FIT(CChartLine),
};
// The root of a line document; ChartRow passes it to applier.Root together with a newly created
// chart.
constinit const Class<CChartLine> kChartLine{"CChartLine", "A line chart of one or more series.", kChartLineMembers};

// Single-bar chart.

constexpr Member<CBar> kBarMembers[] = {
    PLOTWICK_VALUE(CBar, Value, Double, "The bar's value on the value axis."),
    PLOTWICK_VALUE(CBar, Caption, String, "Text under the bar."),
    PLOTWICK_TRANSPARENT_COLOR(CBar, BorderColor, "Outline colour (black at 50 % transparency at first)."),
    PLOTWICK_VALUE(CBar, BorderWidthPx, Integer, "Outline thickness in pixels (2 at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CBar, FillColor, "Fill of the bar (a palette colour at first)."),
};
// Value is a plain double. Dates are mentioned for the CSV column, not for this member.
constinit const Class<CBar> kBar{"CBar", "One bar, made by Bars.Add.", kBarMembers};

constexpr CsvColumn kBarRowsRequired[] = {
    {"Csv", "Path of the CSV file, relative to the document's folder."},
    {"Value", "Column of the bar values (numbers or ISO 8601 dates)."},
};
// A bar without a caption column is still valid, because Caption stands apart from the required
// Csv and Value.
constexpr CsvColumn kBarRowsOptional[] = {{"Caption", "Column of the bar captions."}};
constexpr CsvSourceInfo kBarRows{"BarRows", kBarRowsRequired, kBarRowsOptional, {}};

// The setters marked "so far" depend on their place. FillColor written before Items finds no bars
// and changes nothing; written after Items it recolours each of them, including a bar that had set
// its own FillColor.
constexpr Member<CBars> kBarsMembers[] = {
    PLOTWICK_VALUE(CBars, BorderWidthPx, Integer, "Sets the outline thickness of every bar added so far."),
    PLOTWICK_VALUE(CBars, BorderColor, Color, "Sets the outline colour of every bar added so far."),
    PLOTWICK_VALUE(CBars, BorderTransparencyPercent, Single, "Sets the outline transparency of every bar added so far.",
                   .percent = true),
    PLOTWICK_VALUE(CBars, FillColor, Color, "Sets the fill colour of every bar added so far."),
    PLOTWICK_VALUE(CBars, FillTransparencyPercent, Single, "Sets the fill transparency of every bar added so far.",
                   .percent = true),
    PLOTWICK_VALUE(CBars, MaxBarWidthPx, Integer, "Widest a bar is drawn, in pixels; 0 or less: no limit."),
    PLOTWICK_VALUE(CBars, MarginLeftRightPx, Integer, "Space left and right of each bar, in pixels."),
    Member<CBars>{
        {.name = "Items",
         .kind = ValueKind::Items,
         .doc = "The bars, each made with Add and then given its members; or one bar per CSV row.",
         .object = &kBar,
         .csv = &kBarRows,
         .counted = Counted::Bars},
        [](CBars& target, JsonValue value, Applier& applier) { applier.BarItems(target, value, kBar, kBarRows); }},
};
constinit const Class<CBars> kBars{
    "CBars", "The bars, left to right. The group setters write into the bars present when they are applied.",
    kBarsMembers};

// Bars sit one level below the axis, so their items have the path /BarAxis/Bars/Items in a
// document.
constexpr Member<CBarAxis> kBarAxisMembers[] = {
    PLOTWICK_FONT(CBarAxis, CaptionFont, "Font of the bar captions."),
    PLOTWICK_VALUE(CBarAxis, CaptionColor, Color, "Colour of the bar captions."),
    PLOTWICK_OBJECT(CBarAxis, Bars, kBars, "The bars."),
};
constinit const Class<CBarAxis> kBarAxis{"CBarAxis", "The row of bars and their captions.", kBarAxisMembers};

// There is no row for axis_X: the text under a bar is the bar's own Caption.
constexpr Member<CChartSingleBar> kBarStepCaptionsMembers[] = {
    PLOTWICK_STEP_CAPTIONS(CChartSingleBar, axis_Y, "Captions of the value axis steps, from the top."),
};
constinit const Class<CChartSingleBar> kBarStepCaptions{
    "CChartSingleBar.StepCaptions",
    "Replaces step i's caption of the value axis by item i where there is one, through a "
    "BeforeAxisStepCaption handler.",
    kBarStepCaptionsMembers};

// ValueAxis is a property without a key, so the ordinary object macro suits it and no table like
// kLineAxes is needed. The bar chart has no Legend row.
constexpr Member<CChartSingleBar> kChartSingleBarMembers[] = {
    PLOTWICK_OBJECT(CChartSingleBar, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartSingleBar, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartSingleBar, DataBorders, kDataBorders, "Border lines of the plot area."),
    PLOTWICK_OBJECT(CChartSingleBar, ValueAxis, kAxis, "The vertical value axis."),
    PLOTWICK_OBJECT(CChartSingleBar, BarAxis, kBarAxis, "The bars and their captions."),
    Member<CChartSingleBar>{
        {.name = "StepCaptions",
         .kind = ValueKind::Object,
         .doc = "Step captions to show in place of the formatted values.",
         .object = &kBarStepCaptions},
        [](CChartSingleBar& target, JsonValue value, Applier& applier) { applier.Object(target, kBarStepCaptions, value); }},
    PLOTWICK_FIT(CChartSingleBar),
};
constinit const Class<CChartSingleBar> kChartSingleBar{"CChartSingleBar", "A chart of one row of bars over a value axis.",
                                          kChartSingleBarMembers};

// Kept by hand, and the source of Classes(). A table missing here still works wherever a row
// points to it, but whoever lists the classes does not see it. The pointers are to ClassInfo, the
// part of a Class that does not depend on the chart type.
constexpr const ClassInfo* kClasses[] = {
    &kChartPie, &kChartLine, &kChartSingleBar, &kPage, &kTitle, &kLegend, &kSlices, &kSlice, &kSliceBorders,
    &kSliceOther, &kSeriesCollection, &kSeries, &kLineAxes, &kLineStepCaptions, &kAxis, &kDataBorders,
    &kDataBorder, &kBarAxis, &kBars, &kBar, &kBarStepCaptions, &kTransparentColor, &kFont, &kFit};

// The chart kinds.

// A value as a description says it: four significant digits at most, no exponent for ordinary
// magnitudes, and OLE Automation dates as ISO dates.
std::string ShortNumber(double value) {
    // 64 bytes are ample: fixed notation is used up to magnitude 15, which is 16 digits and a
    // sign, and small values get at most 8 decimals.
    char buffer[64];
    // The power of ten of the first digit: 1234.6 gives 3, 12.3456 gives 1 and 0.012346 gives -2.
    // Zero has no logarithm and is treated as magnitude 0.
    const double magnitude = value == 0 ? 0 : std::floor(std::log10(std::fabs(value)));
    std::to_chars_result result;
    // Outside this range plain digits would be long rows of zeros. 0.00001 has magnitude -5 and is
    // still written out, while 0.000002 has -6 and becomes 2e-06. Infinity also comes this way and
    // prints as inf.
    if (magnitude > 15 || magnitude < -5) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
    } else {
        // Enough decimals for four digits from the first non-zero one: 12.3456 gets 2 and prints
        // 12.35, 0.012346 gets 5 and prints 0.01235. The count does not go below 0, so whole
        // numbers keep their digits and 123456.7 prints 123457. With 0.0 as the first argument,
        // max returns 0 for a NaN and the cast to int stays defined.
        const int decimals = static_cast<int>(std::max(0.0, 3 - magnitude));
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    }
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    std::string text(buffer, result.ptr);
    // Zeros are cut only behind a decimal point: the zeros of 100 are part of the number, and in
    // 1.5e+20 the last zero belongs to the exponent. 2.500 becomes 2.5.
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        while (text.back() == '0') text.pop_back();
        // A whole number such as 2.000 has been cut down to "2." by now. The loop stops at the
        // point at the latest, so the text cannot run empty.
        if (text.back() == '.') text.pop_back();
    }
    // Negative zero is formatted as -0.000 and trimmed to -0; the sign would only puzzle a reader.
    return text == "-0" ? "0" : text;
}

// An OLE Automation date (days since 1899-12-30, the time as the fraction) as "2024-01-31", with
// "12:00" when it has a time of day.
std::string DateText(double ole_date) {
    // Keeps the conversion to integers below within range: casting an infinity, a NaN or a huge
    // double to an integer is undefined in C++. Such a value is shown as a plain number.
    if (!std::isfinite(ole_date) || std::fabs(ole_date) > 3e6) return ShortNumber(ole_date);
    // Splits the number into a day and a time: 45322.5 has day 45322 and a remainder of 0.5, which
    // is 720 minutes.
    const double day = std::floor(ole_date);
    // Rounded to whole minutes because a day fraction is rarely exact in binary; cutting off could
    // show 11:59 for noon.
    const auto minutes = static_cast<int>(std::lround((ole_date - day) * 24 * 60));
    // Days from 1970-01-01 to civil date (H. Hinnant's civil_from_days).
    const int64_t z = static_cast<int64_t>(day) - 25569 + 719468;
    // Days are grouped in blocks of 400 years, 146097 days each. C++ division rounds towards zero,
    // so a negative z is shifted first to round down: z = -1 gives era -1 and, in the next line,
    // day 146096 of that block.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The year within the block, from 0 to 399. The terms take out the leap days before dividing
    // by 365. For day 45322, z is 739221, era 5 and doe 8736, and this gives (8736 - 5) / 365 =
    // 23.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // The day within a year that starts on 1 March, so a leap day falls at the end and moves no
    // other month. In the example 8736 - (8395 + 5) = 336.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The month counted from March as 0, using the fact that five months from March on have 153
    // days: (5 * 336 + 2) / 153 = 10, which is January.
    const int64_t mp = (5 * doy + 2) / 153;
    // Takes off the days of the months before and counts from 1: 336 - 306 + 1 = 31.
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    // Turns the count from March back into calendar numbers: 0 to 9 become 3 to 12, while 10 and
    // 11 become 1 and 2.
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close a year that began in the previous March, so they need one more:
    // 23 + 5 * 400 + 1 = 2024, which makes the example 2024-01-31.
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char buffer[48];
    int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                               static_cast<long long>(m), static_cast<long long>(d));
    // Midnight is shown as the bare date. The upper limit keeps out 1440, which rounding yields in
    // the last half minute of a day and which would print as 24:00. For 720 the text ends in
    // 12:00.
    if (minutes > 0 && minutes < 24 * 60)
        length += std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), " %02d:%02d",
                                minutes / 60, minutes % 60);
    return std::string(buffer, static_cast<std::size_t>(length));
}

// Prints min and max without looking at range.empty, so a caller checks first: the line and bar
// summaries test it, and the pie summary comes here with more than eight shares added.
std::string RangeText(std::string_view what, const Range& range, bool dates) {
    const auto text = [&](double value) { return dates ? DateText(value) : ShortNumber(value); };
    return std::string(what) + " from " + text(range.min) + " to " + text(range.max);
}

// Zero takes the plural, as in "0 slices". A word with one form is passed twice, as LineSummary
// does with "series".
std::string CountText(std::size_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The collection of that name of an element, or nullptr.
const markup::ElementCollection* CollectionOf(const markup::Element& element, std::string_view name) {
    // The pointer returned owns nothing; it is good for as long as the element keeps its
    // collection. If two collections had the same name, the first would be taken.
    for (const auto& collection : element.Collections())
        if (collection->Name() == name) return collection.get();
    return nullptr;
}

// The child of a collection at a position, or nullptr.
const markup::Element* ItemOf(const markup::Element* element, std::string_view collection, int32_t index) {
    // A null element gives null, so lookups can be nested without a test after each step. The
    // index is checked against the upper end only; callers pass positions of 0 or more.
    const markup::ElementCollection* items = element ? CollectionOf(*element, collection) : nullptr;
    return items && index < items->Count() ? items->Item(index).get() : nullptr;
}

// Passes null through like ItemOf. Has is asked first, so an element without a child ends the walk
// quietly.
const markup::Element* ContentOf(const markup::Element* element) {
    if (!element || !element->Has("Child")) return nullptr;
    return element->GetElement("Child").get();
}

// The rows of a pie chart's legend, as its tree shows them after combining: the caption and
// the percentage of each displayed slice. nullopt when the tree is not a pie chart's.
std::optional<std::vector<std::pair<std::string, double>>> PieLegend(const markup::Element& tree) {
    // Page, frame, column, layout grid, legend box (the grid's first child), its list, its grid.
    const markup::Element* grid = ItemOf(ContentOf(ContentOf(&tree)), "Children", 1);
    // Goes from the layout grid to its first child, then to that box's content, then to the first
    // child of that. A tree of another shape yields null at some step, and the null travels on to
    // the check of cells.
    const markup::Element* rows = ItemOf(ContentOf(ItemOf(grid, "Children", 0)), "Children", 0);
    const markup::ElementCollection* cells = rows ? CollectionOf(*rows, "Children") : nullptr;
    // A legend row is three cells, so another count means this is not the expected grid. A grid
    // with no cells passes and gives an empty legend, which is different from nullopt: the caller
    // then does not fall back to the chart.
    if (!cells || cells->Count() % 3 != 0) return std::nullopt;
    std::vector<std::pair<std::string, double>> legend;
    // Visits the first cell of each row. Because the count is a multiple of three, i + 1 and i + 2
    // exist whenever i does.
    for (int32_t i = 0; i < cells->Count(); i += 3) {
        const markup::Element& caption = *cells->Item(i + 1);
        const markup::Element& percent = *cells->Item(i + 2);
        // One cell without text discards the whole legend, so that the caller reads the slices
        // from the chart and does not describe a part of them.
        if (!caption.Has("Text") || !percent.Has("Text")) return std::nullopt;
        const std::string& text = percent.GetText("Text");
        double value = 0;
        // Reads the number at the start of the text and stops at the first character that is not
        // part of it, such as a space or percent sign, whatever the locale. If no number stands at
        // the start, value stays 0.
        std::from_chars(text.data(), text.data() + text.size(), value);
        legend.emplace_back(caption.GetText("Text"), value);
    }
    return legend;
}

// The slices as the legend shows them: each with its caption when they are few, else their count
// and the range of their shares.
std::string PieSummary(const CChartPie& chart, const Facts&, const markup::Element* tree) {
    std::optional<std::vector<std::pair<std::string, double>>> legend;
    // The tree is preferred because its legend shows slices after small ones were combined. The
    // chart's own collection, used when there is no usable tree, lists them uncombined, so the two
    // ways can give different counts.
    if (tree) legend = PieLegend(*tree);
    if (!legend) {
        // Gives the optional an empty list to fill; using it through the arrow without a value
        // would be undefined.
        legend.emplace();
        try {
            for (int32_t i = 1; i <= chart.Slices()->Count(); ++i)
                legend->emplace_back(chart.Slices()->Slice(i)->Caption(), chart.Slices()->Slice(i)->Percent());
        } catch (const RuntimeError&) {
            legend->clear();  // an arc too large to convert: leave the slices out
        }
    }
    std::string text = "Pie chart of " + CountText(legend->size(), "slice", "slices");
    // Without slices there are no shares to give a range for, so the sentence ends after the
    // count.
    if (legend->empty()) return text + ".";
    constexpr std::size_t kNamed = 8;  // more read as a list nobody follows
    // Eight slices are still named, nine are summed up. Two slices read as "Pie chart of 2 slices:
    // A 25 %, B 75 %."
    if (legend->size() <= kNamed) {
        text += ":";
        for (std::size_t i = 0; i < legend->size(); ++i)
            text += (i ? ", " : " ") + (*legend)[i].first + " " + ShortNumber((*legend)[i].second) + " %";
        return text + ".";
    }
    // Nine slices between 2 and 30 percent read as "Pie chart of 9 slices, each from 2 to 30 % of
    // the circle."
    Range shares;
    for (const auto& [caption, percent] : *legend) shares.Add(percent);
    return text + ", " + RangeText("each", shares, false) + " % of the circle.";
}

// The points' count and ranges, read when a description is asked for, not while loading.
std::string LineSummary(const CChartLine& chart, const Facts& facts, const markup::Element*) {
    std::size_t points = 0;
    Range x, y;
    const int32_t count = chart.Series()->Count();
    // The collections of the object model count from 1, so the loop runs to count inclusive. The
    // same holds for slices and bars.
    for (int32_t i = 1; i <= count; ++i) {
        const auto values = plotwick::details::DataPointsAccess::Values(*chart.Series()->Item(i)->DataPoints());
        // Adds up the points of the separate series, while x and y span all of them together: one
        // range per axis, not per series.
        points += values.size();
        for (const plotwick::details::PointValue& point : values) {
            x.Add(point.X);
            y.Add(point.Y);
        }
    }
    std::string text = "Line chart of " + CountText(static_cast<std::size_t>(count), "series", "series") + " with " +
                       CountText(points, "point", "points");
    // X and Y are added in pairs, so x.empty speaks for both. facts.dates has X at 0 and Y at 1,
    // and chooses between ISO dates and plain numbers for each axis separately.
    if (!x.empty) text += ", " + RangeText("X", x, facts.dates[0]) + ", " + RangeText("Y", y, facts.dates[1]);
    return text + ".";
}

std::string BarSummary(const CChartSingleBar& chart, const Facts&, const markup::Element*) {
    const auto bars = chart.BarAxis()->Bars();
    std::string text = "Bar chart of " + CountText(static_cast<std::size_t>(bars->Count()), "bar", "bars");
    Range values;
    for (int32_t i = 1; i <= bars->Count(); ++i) values.Add(bars->Bar(i)->Value());
    // A chart without bars has no range, and its sentence is "Bar chart of 0 bars."
    if (!values.empty) text += ", " + RangeText("values", values, false);
    return text + ".";
}

// The members that explain a run-time error of a build, from the chart's state.

// An axis whose step value is 0 cannot place a value: error 11, or 6 for its minimum.
std::optional<Culprit> AxisCulprit(const CAxis& axis, const std::string& at, const RuntimeError& error) {
    // Other errors have causes that the axis's range and steps do not explain, so no member is
    // blamed for them.
    if (error.Number() != RuntimeError::DivisionByZero && error.Number() != RuntimeError::Overflow) return std::nullopt;
    // Checked before the range: with no steps to divide by, the step value fails whatever MinValue
    // and MaxValue are. The path is built from the caller's prefix, for example
    // /Axes/axis_Y/Steps.
    if (axis.Steps() <= 0) return Culprit{at + "/Steps", "an axis that places values needs Steps of 1 or more"};
    if (axis.MinValue() == axis.MaxValue()) return Culprit{at + "/MaxValue", "an axis that places values needs MaxValue other than MinValue"};
    // This axis is not the cause. The empty result is what lets LineCulprit go on to the next
    // axis.
    return std::nullopt;
}

std::optional<Culprit> PieCulprit(const CChartPie& chart, const RuntimeError& error) {
    // Both conditions are needed: the same error number with slices present has some other cause,
    // and naming the slice list would mislead.
    if (error.Number() == RuntimeError::ObjectNotSet && chart.Slices()->Count() == 0)
        return Culprit{"/Slices/Items", "a pie chart needs a slice"};
    return std::nullopt;
}

std::optional<Culprit> LineCulprit(const CChartLine& chart, const RuntimeError& error) {
    // X is asked first, so when both axes would explain the error the X axis is named, and Y comes
    // up once X is put right.
    if (auto x = AxisCulprit(*chart.Axes(axis_X), "/Axes/axis_X", error)) return x;
    return AxisCulprit(*chart.Axes(axis_Y), "/Axes/axis_Y", error);
}

std::optional<Culprit> BarCulprit(const CChartSingleBar& chart, const RuntimeError& error) {
    return AxisCulprit(*chart.ValueAxis(), "/ValueAxis", error);
}

// The row of a chart class; the casts of the held chart happen only here, for its own class.
template <class Chart, const Class<Chart>& kRoot,
          std::string (*kSummary)(const Chart&, const Facts&, const markup::Element*),
          std::optional<Culprit> (*kCulprit)(const Chart&, const RuntimeError&)>
struct ChartRow {
    // The held chart is a pointer to void, so the compiler cannot check this cast. It is correct
    // only when the state's chart was made by Apply of the same row; a row must not be used with
    // the state of another kind.
    static const Chart& Of(const LoadedState& state) { return *static_cast<const Chart*>(state.chart.get()); }

    // Returns the chart as a shared pointer to void. Such a pointer keeps the deleter of the type
    // it was made with, so the chart is destroyed properly although its type is no longer visible.
    static std::shared_ptr<void> Apply(JsonValue document, Applier& applier) {
        std::shared_ptr<Chart> chart = Chart::Create();
        applier.Root(*chart, kRoot, document);
        return chart;
    }
    static markup::ElementPtr Markup(const LoadedState& state) { return Of(state).Xaml()->ChartMarkup(); }
    static std::string Title(const LoadedState& state) { return Of(state).Title()->Caption(); }
    // The tree may be null. The pie summary makes use of it, the line and bar summaries read the
    // chart alone.
    static std::string Summary(const LoadedState& state, const markup::Element* tree) {
        return kSummary(Of(state), state.facts, tree);
    }
    static std::optional<Culprit> CulpritOf(const LoadedState& state, const RuntimeError& error) {
        return kCulprit(Of(state), error);
    }
    static Subscription StepCaptions(const LoadedState& state,
                                     std::shared_ptr<const std::array<std::vector<std::string>, 2>> captions) {
        // The state is const, but the chart it points to is not, and subscribing changes the
        // chart. Fit casts in the same way for the same reason.
        auto& chart = *static_cast<Chart*>(state.chart.get());
        return chart.BeforeAxisStepCaption().Subscribe(
            [captions = std::move(captions)](me_Axis axis, int32_t step, std::string& caption) {
                // List 0 is for axis_X and list 1 for any other axis, which for a bar chart means
                // its value axis.
                const auto& list = (*captions)[axis == axis_X ? 0 : 1];
                // A step without an item keeps the caption the chart has formatted. With Steps 5
                // and two items, steps 0 and 1 are replaced and 2 to 5 stay. An item that is an
                // empty string does count and blanks its caption.
                if (step >= 0 && static_cast<std::size_t>(step) < list.size()) caption = list[static_cast<std::size_t>(step)];
            });
    }

    static void Fit(const LoadedState& state, const fit::FitOptions& options) {
        // The namespace must be written out: inside this struct a plain Fit means the static
        // member itself. The same goes for Diagnose.
        fit::Fit(*static_cast<Chart*>(state.chart.get()), options);
    }
    static std::vector<fit::Finding> Diagnose(const LoadedState& state, const fit::Picture& picture,
                                              const markup::ElementPtr* tree, const std::vector<render::ElementBounds>* layout) {
        // A tree is of use here only together with its layout; with one of them missing, the
        // overload that takes the chart and the picture alone is called.
        if (tree && layout) return fit::Diagnose(Of(state), *tree, *layout, picture);
        return fit::Diagnose(Of(state), picture);
    }

    // Erases the chart type into a row of function pointers, in the order ChartKind declares them.
    // For a class without BeforeAxisStepCaption the entry is nullptr, so a caller must test it
    // before the call. The test has to be if constexpr: the branch not taken is not instantiated,
    // and so StepCaptions is not compiled for a class whose event does not exist.
    static constexpr ChartKind Row(std::string_view name, uint8_t bit, std::string_view noun) {
        if constexpr (requires(Chart& chart) { chart.BeforeAxisStepCaption(); })
            return ChartKind{name, bit, noun, &kRoot, &Apply, &Markup, &Title, &Summary, &CulpritOf, &StepCaptions, &Fit, &Diagnose};
        else
            return ChartKind{name, bit, noun, &kRoot, &Apply, &Markup, &Title, &Summary, &CulpritOf, nullptr, &Fit, &Diagnose};
    }
};

// A new chart kind needs a root table, a summary, a culprit function and a row here. Its bit is
// the same one the .charts masks use, so it must differ from the others, and the existing masks
// have to be gone through for the new kind.
constexpr ChartKind kChartKinds[] = {
    ChartRow<CChartPie, kChartPie, PieSummary, PieCulprit>::Row("CChartPie", kPieChart, "a pie chart"),
    ChartRow<CChartLine, kChartLine, LineSummary, LineCulprit>::Row("CChartLine", kLineChart, "a line chart"),
    ChartRow<CChartSingleBar, kChartSingleBar, BarSummary, BarCulprit>::Row("CChartSingleBar", kBarChart, "a bar chart"),
};

#undef PLOTWICK_VALUE
#undef PLOTWICK_TRANSPARENT_COLOR
#undef PLOTWICK_FONT
#undef PLOTWICK_OBJECT
#undef PLOTWICK_KEYED
#undef PLOTWICK_BOX_SPACING
#undef PLOTWICK_STEP_CAPTIONS
#undef PLOTWICK_NOT_PIE_MARGIN
#undef PLOTWICK_NOT_BAR_VISIBLE
#undef PLOTWICK_FIT

}  // namespace

// The spans of these three functions look at constant arrays with static storage, so they can be
// kept for the life of the program without copying.
std::span<const ChartKind> ChartKinds() noexcept { return kChartKinds; }
std::span<const ClassInfo* const> Classes() noexcept { return kClasses; }
std::span<const EnumInfo* const> Enumerations() noexcept { return kEnumerations; }

}  // namespace plotwick::document::details
