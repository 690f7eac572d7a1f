// The member tables. Each row names an object-model member, what its value is in a document and
// the call that applies it; a row's order is the order the reference lists it in.

#include <plotwick/document/members.hpp>

#include <plotwick/plotwick.hpp>

#include <plotwick/document/json_tree.hpp>
#include <plotwick/document/loader.hpp>

namespace plotwick::document {
namespace {

// A property set from a value read by Loader::KIND: target->NAME(loader.KIND(value)).
#define PLOTWICK_VALUE(CLASS, NAME, KIND, DOC)                                            \
    Member {                                                                              \
        .name = #NAME, .kind = ValueKind::KIND, .doc = DOC,                               \
        .apply = [](void* target, const JsonNode& value, Loader& loader) {                \
            static_cast<CLASS*>(target)->NAME(loader.KIND(value));                        \
        }                                                                                 \
    }

// A colour-with-transparency property: a colour for its base colour, or its own members.
#define PLOTWICK_TRANSPARENT_COLOR(CLASS, NAME, DOC)                                      \
    Member {                                                                              \
        .name = #NAME, .kind = ValueKind::TransparentColor, .doc = DOC,                   \
        .apply = [](void* target, const JsonNode& value, Loader& loader) {                \
            loader.TransparentColor(*static_cast<CLASS*>(target)->NAME(), value, kTransparentColor);         \
        },                                                                                \
        .object = &kTransparentColor                                                      \
    }

// A font property: the members change the font object the property holds.
#define PLOTWICK_FONT(CLASS, NAME, DOC)                                                   \
    Member {                                                                              \
        .name = #NAME, .kind = ValueKind::Font, .doc = DOC,                               \
        .apply = [](void* target, const JsonNode& value, Loader& loader) {                \
            loader.Font(static_cast<CLASS*>(target)->NAME(), value, kFont);                      \
        },                                                                                \
        .object = &kFont                                                                  \
    }

// An object-valued property: its members are applied to the live object.
#define PLOTWICK_OBJECT(CLASS, NAME, INFO, DOC)                                           \
    Member {                                                                              \
        .name = #NAME, .kind = ValueKind::Object, .doc = DOC,                             \
        .apply = [](void* target, const JsonNode& value, Loader& loader) {                \
            loader.Object(static_cast<CLASS*>(target)->NAME().get(), INFO, value);        \
        },                                                                                \
        .object = &INFO                                                                   \
    }

// A keyed member named after an enumeration member: target->CALL(KEY), then its members.
#define PLOTWICK_KEYED(CLASS, KEY, CALL, INFO, DOC)                                       \
    Member {                                                                              \
        .name = #KEY, .kind = ValueKind::Object, .doc = DOC,                              \
        .apply = [](void* target, const JsonNode& value, Loader& loader) {                \
            loader.Object(static_cast<CLASS*>(target)->CALL(KEY).get(), INFO, value);     \
        },                                                                                \
        .object = &INFO                                                                   \
    }

// Inside an unnamed namespace extern does not give external linkage; it only turns each line into
// a declaration without a definition. The address of a declared object is already a constant
// expression, so a constexpr table may hold &kFont or &kAxis wherever the definition stands, and
// tables could even refer to each other. Reading the contents in a constant expression would still
// need the definition first.
extern const ClassInfo kTransparentColor, kFont, kPage, kTitle, kLegend, kDataBorder, kDataBorders, kAxis,
    kSliceBorders, kSliceOther, kSlice, kSlices, kChartPie, kSeries, kSeriesCollection, kLineAxes,
    kLineStepCaptions, kChartLine, kBar, kBars, kBarAxis, kBarStepCaptions, kChartSingleBar;

// Enumerations.

constexpr EnumMember kArcUnitsMembers[] = {
    {"arcunits_Degrees", arcunits_Degrees}, {"arcunits_Radians", arcunits_Radians}, {"arcunits_Percent", arcunits_Percent}};
// Pairs the spelling used in a document with the enumerator's value. Loader::Enumeration hands the
// value back as a plain int32_t, so the caller has to cast it to ArcUnits itself, and the compiler
// does not notice if the table of another enumeration is passed.
constexpr EnumInfo kArcUnits{"ArcUnits", kArcUnitsMembers};

// Holds the enumerations that occur as values. The axis and border enumerators are absent because
// documents use them as member names, through the keyed rows and the step-caption rows. A new
// EnumInfo has to be added here to be returned by Enumerations().
constexpr const EnumInfo* kEnumerations[] = {&kArcUnits};

// Colours and fonts.

constexpr Param kRgbaParams[] = {
    {"R", ValueKind::Integer}, {"G", ValueKind::Integer}, {"B", ValueKind::Integer}, {"A", ValueKind::Integer}};

// Three ways to write one colour. SetRGBA covers what the other two rows set separately, so the
// order in the document decides: TransparencyPercent after SetRGBA replaces the transparency that
// came from A, while before it the value is overwritten.
constexpr Member kTransparentColorMembers[] = {
    PLOTWICK_VALUE(CTransparentColor, BaseColor, Color, "The colour without its transparency."),
    PLOTWICK_VALUE(CTransparentColor, TransparencyPercent, Single,
                   "0 opaque to 100 fully transparent; other values fail when the chart is built."),
    Member{.name = "SetRGBA",
           .kind = ValueKind::Method,
           .doc = "[R, G, B, A], each 0 to 255: the base colour from red, green and blue, the "
                  "transparency from A as alpha (255 opaque).",
           .apply =
               [](void* target, const JsonNode& value, Loader& loader) {
                   // Has to come before the loop, which indexes args without a check of its own.
                   // kRgbaParams has four entries, matching the size of bytes and the loop bound;
                   // the three must change together.
                   const auto& args = loader.Arguments(value, kRgbaParams);
                   // The bytes are collected first and the colour is touched only after all four
                   // have passed. With [255, 0, 300, 255] the loop fails at i = 2 and the colour
                   // keeps its former value.
                   uint8_t bytes[4];
                   for (std::size_t i = 0; i < 4; ++i) {
                       const int32_t byte = loader.Integer(args[i]);
                       // The range is tested on the 32-bit value, before narrowing, because a cast
                       // to uint8_t wraps: 256 would become 0 and -1 would become 255. FailAt adds
                       // the index as one more pointer segment, so the error for the third
                       // argument ends in /2.
                       if (byte < 0 || byte > 255)
                           loader.FailAt(std::to_string(i), "expected an integer from 0 to 255");
                       // FailAt does not return, so only 0 to 255 gets here and the cast loses
                       // nothing.
                       bytes[i] = static_cast<uint8_t>(byte);
                   }
                   // A runs the opposite way to TransparencyPercent: 255 is opaque here, whereas 0
                   // is opaque there.
                   static_cast<CTransparentColor*>(target)->SetRGBA(bytes[0], bytes[1], bytes[2], bytes[3]);
               },
           .params = kRgbaParams},
};
// constinit makes the compiler reject an initialiser that would need code at start-up. The table
// is therefore complete before any dynamic initialisation runs, and static objects of other
// translation units can use it whatever the order they are initialised in.
constinit const ClassInfo kTransparentColor{
    "CTransparentColor", "A colour with a transparency.", kTransparentColorMembers};

// Each apply function casts its void* to the class named in its row, and a cast from void* is
// unchecked. These rows may therefore only be run on a StdFont, and the same pairing of table and
// target type holds for every other table below.
constexpr Member kFontMembers[] = {
    PLOTWICK_VALUE(StdFont, Name, String, "Font family name, e.g. \"DejaVu Sans\"."),
    PLOTWICK_VALUE(StdFont, Size, Double, "Size in points."),
    PLOTWICK_VALUE(StdFont, Bold, Boolean, "Bold weight."),
    PLOTWICK_VALUE(StdFont, Italic, Boolean, "Italic style."),
    PLOTWICK_VALUE(StdFont, Underline, Boolean, "Underlined."),
    PLOTWICK_VALUE(StdFont, Strikethrough, Boolean, "Struck through."),
};
// Since the font is changed in place rather than replaced, two properties holding the same StdFont
// object would both show the change. One description serves the title, the legend, the numeric
// axes and the bar axis.
constinit const ClassInfo kFont{
    "StdFont", "A font. The members change the font object that the property holds; the others keep their values.",
    kFontMembers};

// Page, title and legend.

constexpr Member kPageMembers[] = {
    PLOTWICK_VALUE(CPage, ChartMarginLeftPx, Integer, "Space left of the chart frame, in pixels."),
    PLOTWICK_VALUE(CPage, ChartMarginTopPx, Integer, "Space above the chart frame, in pixels."),
    PLOTWICK_VALUE(CPage, ChartMarginRightPx, Integer, "Space right of the chart frame, in pixels."),
    PLOTWICK_VALUE(CPage, ChartMarginBottomPx, Integer, "Space below the chart frame, in pixels."),
    PLOTWICK_VALUE(CPage, ChartMarginLeftRightPx, Integer, "Sets the left and right margins."),
    PLOTWICK_VALUE(CPage, ChartMarginTopBottomPx, Integer, "Sets the top and bottom margins."),
    PLOTWICK_VALUE(CPage, ChartMarginPx, Integer, "Sets all four margins."),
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
// Shared by all three chart kinds. The group rows and the single-side rows write the same margins,
// so the later one in the document wins: ChartMarginPx 10 followed by ChartMarginLeftPx 30 gives
// 30 on the left and 10 elsewhere, while the reverse order gives 10 on all sides. The paddings
// follow the same rule.
constinit const ClassInfo kPage{"CPage", "The page behind the chart and the frame around it.", kPageMembers};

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

// PLOTWICK_BOX_SPACING expands to fourteen rows separated by commas, with none after the last, so
// the comma written here completes the list. Its second argument is joined to neighbouring string
// literals and so must itself be a literal: "title box" yields "Space left of the title box, in
// pixels."
constexpr Member kTitleMembers[] = {
    PLOTWICK_BOX_SPACING(CTitle, "title box"),
    PLOTWICK_VALUE(CTitle, BorderPx, Integer, "Thickness of the title box's border, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CTitle, BorderColor, "Colour of the title box's border."),
    PLOTWICK_VALUE(CTitle, BorderRoundnessPx, Integer, "Stored only: the title box has square corners."),
    PLOTWICK_TRANSPARENT_COLOR(CTitle, Backcolor, "Background of the title box (fully transparent at first)."),
    PLOTWICK_VALUE(CTitle, Caption, String, "The title text (\"New Chart\" at first)."),
    PLOTWICK_VALUE(CTitle, FontColor, Color, "Colour of the title text (used by the pie chart)."),
    PLOTWICK_FONT(CTitle, Font, "Font of the title text."),
};
// FontColor takes a bare colour through Loader::Color, while BorderColor and Backcolor are objects
// with a transparency. The members of CTransparentColor therefore apply to those two and not to
// the text colour.
constinit const ClassInfo kTitle{"CTitle", "The title box and its text.", kTitleMembers};

// The spacing rows are expanded again rather than shared with the title, because each expansion
// casts the target to its own class; the title's rows would treat a CLegend as a CTitle.
constexpr Member kLegendMembers[] = {
    PLOTWICK_BOX_SPACING(CLegend, "legend box"),
    PLOTWICK_FONT(CLegend, Font, "Font of the legend's rows."),
    PLOTWICK_VALUE(CLegend, BorderPx, Integer, "Thickness of the legend box's border, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CLegend, BorderColor, "Colour of the legend box's border."),
    PLOTWICK_VALUE(CLegend, BorderRoundnessPx, Integer, "Corner radius of the legend box, in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CLegend, Backcolor, "Background of the legend box (opaque white at first)."),
    PLOTWICK_VALUE(CLegend, Visible, Boolean, "Stored only: the legend is always built."),
};
// Reached from the pie and line tables only; the single-bar table has no Legend row, as its
// captions stand under the bars.
constinit const ClassInfo kLegend{"CLegend", "The legend box of a pie or line chart.", kLegendMembers};

// Plot-area borders and axes.

constexpr Member kDataBorderMembers[] = {
    PLOTWICK_VALUE(CDataBorder, Visible, Boolean, "Whether this side is drawn."),
    PLOTWICK_VALUE(CDataBorder, WidthPx, Integer, "Line thickness in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CDataBorder, Color, "Line colour."),
};
// Color means something different here than one level up. On a single side it is a getter for a
// CTransparentColor whose members are then applied; on CDataBorders it is a setter taking a bare
// colour, with the transparency in a separate row.
constinit const ClassInfo kDataBorder{"CDataBorder", "One border line of the plot area.", kDataBorderMembers};

// In a keyed row the enumerator serves twice, as the text of the member name and as the argument
// of the call, so the member border_Top always leads to DataBorder(border_Top). The pointer taken
// with get() stays usable during Loader::Object because the temporary that owns it lives until the
// end of the full expression.
constexpr Member kDataBordersMembers[] = {
    PLOTWICK_VALUE(CDataBorders, Visible, Boolean, "Shows or hides all four sides."),
    PLOTWICK_VALUE(CDataBorders, WidthPx, Integer, "Sets the thickness of all four sides."),
    PLOTWICK_VALUE(CDataBorders, Color, Color, "Sets the base colour of all four sides."),
    PLOTWICK_VALUE(CDataBorders, TransparencyPercent, Single, "Sets the transparency of all four sides."),
    PLOTWICK_KEYED(CDataBorders, border_Top, DataBorder, kDataBorder, "The top side (DataBorder(border_Top))."),
    PLOTWICK_KEYED(CDataBorders, border_Right, DataBorder, kDataBorder, "The right side."),
    PLOTWICK_KEYED(CDataBorders, border_Bottom, DataBorder, kDataBorder, "The bottom side (visible at first)."),
    PLOTWICK_KEYED(CDataBorders, border_Left, DataBorder, kDataBorder, "The left side (visible at first)."),
};
// For example, WidthPx 1 followed by border_Left with WidthPx 3 leaves the left side at 3 and the
// others at 1. With the two swapped, the group setter runs last and all four sides end at 1.
constinit const ClassInfo kDataBorders{
    "CDataBorders",
    "The four border lines of the plot area. The group setters write into every side at the moment they "
    "are applied; a side's own members applied later win.",
    kDataBordersMembers};

// Steps counts intervals, not captions: Steps 4 gives 5 places for ticks and captions. A list of
// step captions meant to cover the whole axis therefore needs 5 items.
constexpr Member kAxisMembers[] = {
    PLOTWICK_VALUE(CAxis, MinValue, Double, "Value at the start of the axis (0 at first)."),
    PLOTWICK_VALUE(CAxis, MaxValue, Double, "Value at the end of the axis (100 at first)."),
    PLOTWICK_VALUE(CAxis, Steps, Integer, "Number of intervals; ticks and captions sit at Steps + 1 places."),
    PLOTWICK_VALUE(CAxis, MagnitudePx, Integer, "Length of the axis in pixels (100 at first)."),
    PLOTWICK_VALUE(CAxis, TickMagnitudePx, Integer, "Tick length in pixels."),
    PLOTWICK_VALUE(CAxis, TickPenPx, Integer, "Tick thickness in pixels."),
    PLOTWICK_TRANSPARENT_COLOR(CAxis, TickColor, "Tick colour."),
    PLOTWICK_VALUE(CAxis, GridLinePx, Integer, "Grid line thickness in pixels (0 at first: no grid lines)."),
    PLOTWICK_TRANSPARENT_COLOR(CAxis, GridLineColor, "Grid line colour."),
    PLOTWICK_VALUE(CAxis, DisplayFormat, String,
                   "Format pattern of the step captions: \"0\", \"0.0\", \"#,##0\", \"0%\", dates as \"mmm d\"."),
    PLOTWICK_FONT(CAxis, CaptionFont, "Font of the step captions."),
    PLOTWICK_VALUE(CAxis, CaptionColor, Color, "Colour of the step captions."),
};
// Describes both axes of the line chart and the value axis of the single-bar chart, so a row added
// or changed here takes effect in all three places.
constinit const ClassInfo kAxis{"CAxis", "A numeric axis: range, steps, length, ticks, grid lines and captions.",
                                kAxisMembers};

// Pie chart.

constexpr Member kSliceBordersMembers[] = {
    PLOTWICK_TRANSPARENT_COLOR(CSliceBorders, Color, "Outline colour of the slices and of the pie's rim."),
    PLOTWICK_VALUE(CSliceBorders, WidthPx, Integer, "Outline thickness in pixels."),
};
// One outline object serves the whole pie, which is why the table for a single slice has no border
// rows.
constinit const ClassInfo kSliceBorders{"CSliceBorders", "The outline shared by all slices.", kSliceBordersMembers};

// The order is the order of the arguments in a document and must match the indices used in the
// apply function below. The third field tells which enumeration p_Units draws on, and has to be
// the same table that is given to Loader::Enumeration.
constexpr Param kThresholdParams[] = {
    {"p_Threshold", ValueKind::Single}, {"p_Units", ValueKind::Enumeration, &kArcUnits}};

// The threshold is a method rather than two properties because the number means nothing without
// its unit: 5 in arcunits_Percent is an arc of 18 degrees, but in arcunits_Degrees it is 5.
constexpr Member kSliceOtherMembers[] = {
    PLOTWICK_VALUE(CSliceOther, MinimumNonCombinedSlices, Integer, "Least number of slices kept apart (3 at first)."),
    PLOTWICK_VALUE(CSliceOther, Enabled, Boolean, "Whether small slices are combined."),
    Member{.name = "SetThreshold",
           .kind = ValueKind::Method,
           .doc = "[p_Threshold, p_Units]: a slice whose arc in p_Units is at most p_Threshold is combined.",
           .apply =
               [](void* target, const JsonNode& value, Loader& loader) {
                   // Checked against the two parameters first, since args[0] and args[1] are then
                   // read without a size test.
                   const auto& args = loader.Arguments(value, kThresholdParams);
                   // Both arguments are read in statements of their own, before the call. C++
                   // leaves the order in which call arguments are evaluated open, so this fixes
                   // that a bad threshold is reported ahead of a bad unit, and a failure in either
                   // leaves the former setting in place.
                   const float threshold = loader.Single(args[0]);
                   // The cast undoes the widening to int32_t; the values in kArcUnits are ArcUnits
                   // enumerators to begin with.
                   const auto units = static_cast<ArcUnits>(loader.Enumeration(args[1], kArcUnits));
                   static_cast<CSliceOther*>(target)->SetThreshold(threshold, units);
               },
           .params = kThresholdParams},
    PLOTWICK_VALUE(CSliceOther, Caption, String, "Caption of the combined slice (\"Other\" at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CSliceOther, FillColor, "Fill of the combined slice."),
};
// Belongs to the collection and is reached through OtherSlice, not through Items, so it is no
// element of the slice list in a document.
constinit const ClassInfo kSliceOther{"CSliceOther", "How small slices are combined into one \"Other\" slice.",
                                      kSliceOtherMembers};

// Degrees, Radians and Percent are three units for the same arc, not three independent values, so
// a document needs one of them and the last one written decides. Degrees 90 and Percent 25
// describe the same quarter circle. The members are applied after Add, so an AddedID in the
// document replaces the number that Add assigned.
constexpr Member kSliceMembers[] = {
    PLOTWICK_VALUE(CSlice, AddedID, Integer, "Sequence number of adding; set by Add."),
    PLOTWICK_VALUE(CSlice, Caption, String, "Text of the slice's legend row (\"Slice n\" at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CSlice, FillColor, "Fill of the slice (a palette colour at first)."),
    PLOTWICK_VALUE(CSlice, Degrees, Single, "The slice's arc in degrees."),
    PLOTWICK_VALUE(CSlice, Radians, Single, "The slice's arc in radians."),
    PLOTWICK_VALUE(CSlice, Percent, Single, "The slice's arc in percent of the circle."),
};
// The Items row refers to this description twice: .object states what an item looks like, and the
// apply function passes it on to be applied to each item. Both must name the same one, or the
// stated members would differ from the accepted ones.
constinit const ClassInfo kSlice{"CSlice", "One slice, made by Slices.Add.", kSliceMembers};

// Csv sits among the columns although its value is a path, because the list holds the keys of the
// source object, and each key needs just a name and a description.
constexpr CsvColumn kSliceRowsRequired[] = {{"Csv", "Path of the CSV file, relative to the document's folder."}};
constexpr CsvColumn kSliceRowsOptional[] = {{"Caption", "Column of the slice captions."}};
// Alternatives for the size of a slice. The first three are arcs as they stand, while Share
// depends on the whole column: values 2, 3 and 5 add up to 10 and give 20, 30 and 50 percent, so
// no slice's arc is known until the last row has been read.
constexpr CsvColumn kSliceRowsOneOf[] = {
    {"Percent", "Column of the arcs in percent."},
    {"Degrees", "Column of the arcs in degrees."},
    {"Radians", "Column of the arcs in radians."},
    {"Share", "Column of non-negative values, each slice getting its percentage of their sum."},
};
// The lists are given by position: required, optional, then alternatives. All three have the same
// element type, so swapping two of them would still compile and change which keys a document must
// have.
constexpr CsvSourceInfo kSliceRows{"SliceRows", kSliceRowsRequired, kSliceRowsOptional, kSliceRowsOneOf};

constexpr Member kSlicesMembers[] = {
    PLOTWICK_OBJECT(CSlices, Borders, kSliceBorders, "The outline of the slices."),
    PLOTWICK_OBJECT(CSlices, OtherSlice, kSliceOther, "The combined \"Other\" slice."),
    Member{.name = "Items",
           .kind = ValueKind::Items,
           .doc = "The slices, each made with Add and then given its members; or one slice per CSV row.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.SliceItems(*static_cast<CSlices*>(target), value, kSlice, kSliceRows); },
           .object = &kSlice,
           .csv = &kSliceRows},
};
constinit const ClassInfo kSlices{"CSlices", "The slices of the pie, in drawing order.", kSlicesMembers};

// The object rows change what the chart already holds instead of assigning a new object, so
// members a document leaves out keep their present values.
constexpr Member kChartPieMembers[] = {
    PLOTWICK_VALUE(CChartPie, DiameterPx, Integer, "Width and height of the pie in pixels (100 at first)."),
    PLOTWICK_VALUE(CChartPie, Doughnut, Boolean, "Whether the pie has a hole in the middle."),
    PLOTWICK_OBJECT(CChartPie, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartPie, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartPie, Legend, kLegend, "Legend box."),
    PLOTWICK_OBJECT(CChartPie, Slices, kSlices, "The slices."),
};
// As the root of a pie document this is applied to the chart itself. The rows cast straight from
// void* to CChartPie, so the pointer must have been made from a CChartPie*, not from a pointer to
// a base class.
constinit const ClassInfo kChartPie{"CChartPie", "A pie chart.", kChartPieMembers};

// Line chart.

constexpr CsvColumn kPointRowsRequired[] = {
    {"Csv", "Path of the CSV file, relative to the document's folder."},
    {"X", "Column of the X values (numbers or ISO 8601 dates)."},
    {"Y", "Column of the Y values (numbers or ISO 8601 dates)."},
};
// X and Y are both required, and the empty lists mean there is nothing optional and nothing to
// choose between.
constexpr CsvSourceInfo kPointRows{"PointRows", kPointRowsRequired, {}, {}};

// DataPoints has .csv but no .object, because a written point is a pair of numbers and has no
// members of its own.
constexpr Member kSeriesMembers[] = {
    PLOTWICK_VALUE(CSeries, Caption, String, "Legend text of the series (\"Series n\" at first)."),
    Member{.name = "DataPoints",
           .kind = ValueKind::DataPoints,
           .doc = "The points: [x, y] pairs added in order, or one point per CSV row.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.DataPoints(*static_cast<CSeries*>(target)->DataPoints(), value, kPointRows); },
           .csv = &kPointRows},
    PLOTWICK_TRANSPARENT_COLOR(CSeries, LineColor, "Colour of the line (a palette colour at first)."),
    PLOTWICK_VALUE(CSeries, LinePx, Integer, "Line thickness in pixels (3 at first)."),
};
// The CSV source belongs to each series, so two series of one chart can read different files, or
// different columns of the same file.
constinit const ClassInfo kSeries{"CSeries", "One line of the chart, made by Series.Add.", kSeriesMembers};

// Unlike the items of slices and bars, these have no .csv: a CSV row stands for a point, not for a
// series, so the source is found one level down in DataPoints.
constexpr Member kSeriesCollectionMembers[] = {
    Member{.name = "Items",
           .kind = ValueKind::Items,
           .doc = "The series, each made with Add and then given its members.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.SeriesItems(*static_cast<CSeriesCollection*>(target), value, kSeries); },
           .object = &kSeries},
};
// A document writes the list inside an Items member rather than directly under Series, so the
// first series' points are at Series/Items/0/DataPoints below the chart.
constinit const ClassInfo kSeriesCollection{"CSeriesCollection", "The series of the line chart.",
                                            kSeriesCollectionMembers};

// The target of these rows is the chart, since Axes is a call on CChartLine that takes the axis as
// its argument. Only the object that the call returns is treated as a CAxis.
constexpr Member kLineAxesMembers[] = {
    PLOTWICK_KEYED(CChartLine, axis_X, Axes, kAxis, "The X axis, along the bottom of the plot area."),
    PLOTWICK_KEYED(CChartLine, axis_Y, Axes, kAxis, "The Y axis, along the left of the plot area."),
};
// A level that exists in documents but not as a class of its own, hence the dotted name. Going
// into it does not change the target.
constinit const ClassInfo kLineAxes{"CChartLine.Axes", "The two axes, by me_Axis member name.", kLineAxesMembers};

// The target is left unnamed because the captions are not set on the chart: the row only tells the
// loader which axis the list is for. AXIS is both turned into the member name and passed as the
// value, so it must be the plain enumerator.
#define PLOTWICK_STEP_CAPTIONS(AXIS, DOC)                                                 \
    Member {                                                                              \
        .name = #AXIS, .kind = ValueKind::Captions, .doc = DOC,                           \
        .apply = [](void*, const JsonNode& value, Loader& loader) {                       \
            loader.StepCaptions(AXIS, value);                                             \
        }                                                                                 \
    }

// The two lists run in different directions: item 0 is the leftmost caption on the X axis but the
// topmost on the Y axis.
constexpr Member kLineStepCaptionsMembers[] = {
    PLOTWICK_STEP_CAPTIONS(axis_X, "Captions of the X axis steps, from the left."),
    PLOTWICK_STEP_CAPTIONS(axis_Y, "Captions of the Y axis steps, from the top."),
};
// A list may be shorter than the axis. With Steps 5 there are 6 captions, so a list of three
// replaces the first three and the other three keep their formatted values.
constinit const ClassInfo kLineStepCaptions{
    "CChartLine.StepCaptions",
    "Replaces step i's caption of an axis by item i where there is one, through a BeforeAxisStepCaption "
    "handler.",
    kLineStepCaptionsMembers};

// Axes and StepCaptions are written out because PLOTWICK_OBJECT would call a getter without
// arguments and move on to its result. Here the chart itself is passed on as the target, which is
// what the rows of kLineAxes cast to.
constexpr Member kChartLineMembers[] = {
    PLOTWICK_OBJECT(CChartLine, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartLine, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartLine, Legend, kLegend, "Legend box."),
    PLOTWICK_OBJECT(CChartLine, DataBorders, kDataBorders, "Border lines of the plot area."),
    PLOTWICK_OBJECT(CChartLine, Series, kSeriesCollection, "The series."),
    Member{.name = "Axes",
           .kind = ValueKind::Object,
           .doc = "The axes by name: Axes(axis_X) and Axes(axis_Y).",
           .apply = [](void* target, const JsonNode& value, Loader& loader) { loader.Object(target, kLineAxes, value); },
           .object = &kLineAxes},
    Member{.name = "StepCaptions",
           .kind = ValueKind::Object,
           .doc = "Step captions to show in place of the formatted values, per axis.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.Object(target, kLineStepCaptions, value); },
           .object = &kLineStepCaptions},
};
// Order matters only where two rows write the same thing, as with the group setters of
// DataBorders; the sections of the chart can otherwise be written in the order that reads best.
constinit const ClassInfo kChartLine{"CChartLine", "A line chart of one or more series.", kChartLineMembers};

// Single-bar chart.

constexpr Member kBarMembers[] = {
    PLOTWICK_VALUE(CBar, Value, Double, "The bar's value on the value axis."),
    PLOTWICK_VALUE(CBar, Caption, String, "Text under the bar."),
    PLOTWICK_TRANSPARENT_COLOR(CBar, BorderColor, "Outline colour (black at 50 % transparency at first)."),
    PLOTWICK_VALUE(CBar, BorderWidthPx, Integer, "Outline thickness in pixels (2 at first)."),
    PLOTWICK_TRANSPARENT_COLOR(CBar, FillColor, "Fill of the bar (a palette colour at first)."),
};
// Border and fill are also covered by the group setters of CBars, which write into the same bars;
// whichever is applied later stands.
constinit const ClassInfo kBar{"CBar", "One bar, made by Bars.Add.", kBarMembers};

// Value is a plain required column, with no choice of units as for slices, because a bar's value
// is read on the value axis as it is.
constexpr CsvColumn kBarRowsRequired[] = {
    {"Csv", "Path of the CSV file, relative to the document's folder."},
    {"Value", "Column of the bar values (numbers or ISO 8601 dates)."},
};
constexpr CsvColumn kBarRowsOptional[] = {{"Caption", "Column of the bar captions."}};
// The last list is empty as there are no alternative columns; a source needs Csv and Value and may
// add Caption.
constexpr CsvSourceInfo kBarRows{"BarRows", kBarRowsRequired, kBarRowsOptional, {}};

// The border and fill rows reach only bars that exist already, so they belong after Items in a
// document; written before it, they find no bars from that list. MaxBarWidthPx and
// MarginLeftRightPx are different in kind: a single bar has no such member, so they are settings
// of the whole row.
constexpr Member kBarsMembers[] = {
    PLOTWICK_VALUE(CBars, BorderWidthPx, Integer, "Sets the outline thickness of every bar added so far."),
    PLOTWICK_VALUE(CBars, BorderColor, Color, "Sets the outline colour of every bar added so far."),
    PLOTWICK_VALUE(CBars, BorderTransparencyPercent, Single, "Sets the outline transparency of every bar added so far."),
    PLOTWICK_VALUE(CBars, FillColor, Color, "Sets the fill colour of every bar added so far."),
    PLOTWICK_VALUE(CBars, FillTransparencyPercent, Single, "Sets the fill transparency of every bar added so far."),
    PLOTWICK_VALUE(CBars, MaxBarWidthPx, Integer, "Widest a bar is drawn, in pixels; 0 or less: no limit."),
    PLOTWICK_VALUE(CBars, MarginLeftRightPx, Integer, "Space left and right of each bar, in pixels."),
    Member{.name = "Items",
           .kind = ValueKind::Items,
           .doc = "The bars, each made with Add and then given its members; or one bar per CSV row.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.BarItems(*static_cast<CBars*>(target), value, kBar, kBarRows); },
           .object = &kBar,
           .csv = &kBarRows},
};
// Take three bars where the second sets BorderWidthPx 5. A group BorderWidthPx 1 after Items
// leaves all three at 1; before Items it touches none of them, so the second has 5 and the others
// their initial 2.
constinit const ClassInfo kBars{
    "CBars", "The bars, left to right. The group setters write into the bars present when they are applied.",
    kBarsMembers};

// Despite its name this is no CAxis: it has no range, steps or ticks, only the look of the
// captions and the bars themselves. The caption texts come from each bar's Caption.
constexpr Member kBarAxisMembers[] = {
    PLOTWICK_FONT(CBarAxis, CaptionFont, "Font of the bar captions."),
    PLOTWICK_VALUE(CBarAxis, CaptionColor, Color, "Colour of the bar captions."),
    PLOTWICK_OBJECT(CBarAxis, Bars, kBars, "The bars."),
};
// Adds a level to the path, so a document reaches the bars at BarAxis/Bars/Items below the chart.
constinit const ClassInfo kBarAxis{"CBarAxis", "The row of bars and their captions.", kBarAxisMembers};

// Only axis_Y is offered, since the horizontal side is a row of bars with captions of their own.
// The row uses the same loader call as the line chart's.
constexpr Member kBarStepCaptionsMembers[] = {
    PLOTWICK_STEP_CAPTIONS(axis_Y, "Captions of the value axis steps, from the top."),
};
// Kept apart from the line chart's description so that axis_X is not listed as a member here. The
// chart is passed on as the target, but the caption row ignores it, so no cast depends on its
// type.
constinit const ClassInfo kBarStepCaptions{
    "CChartSingleBar.StepCaptions",
    "Replaces step i's caption of the value axis by item i where there is one, through a "
    "BeforeAxisStepCaption handler.",
    kBarStepCaptionsMembers};

// The value axis has a getter of its own, so it is an ordinary object row, whereas the line chart
// needs a keyed level to tell its two axes apart.
constexpr Member kChartSingleBarMembers[] = {
    PLOTWICK_OBJECT(CChartSingleBar, Page, kPage, "Page and chart frame."),
    PLOTWICK_OBJECT(CChartSingleBar, Title, kTitle, "Title box."),
    PLOTWICK_OBJECT(CChartSingleBar, DataBorders, kDataBorders, "Border lines of the plot area."),
    PLOTWICK_OBJECT(CChartSingleBar, ValueAxis, kAxis, "The vertical value axis."),
    PLOTWICK_OBJECT(CChartSingleBar, BarAxis, kBarAxis, "The bars and their captions."),
    Member{.name = "StepCaptions",
           .kind = ValueKind::Object,
           .doc = "Step captions to show in place of the formatted values.",
           .apply = [](void* target, const JsonNode& value,
                       Loader& loader) { loader.Object(target, kBarStepCaptions, value); },
           .object = &kBarStepCaptions},
};
constinit const ClassInfo kChartSingleBar{"CChartSingleBar", "A chart of one row of bars over a value axis.",
                                          kChartSingleBarMembers};

// Ties the name of each chart kind to the description its document starts from. A new kind needs
// an entry here as well as in kClasses, and a place in LoadedChart to hold the chart.
constexpr ChartInfo kCharts[] = {
    {"CChartPie", &kChartPie}, {"CChartLine", &kChartLine}, {"CChartSingleBar", &kChartSingleBar}};

// Lists every ClassInfo declared above, charts first. The apply functions name their descriptions
// directly and do not look them up here, so a class left out still compiles but would be absent
// from what Classes() returns.
constexpr const ClassInfo* kClasses[] = {
    &kChartPie, &kChartLine, &kChartSingleBar, &kPage, &kTitle, &kLegend, &kSlices, &kSlice, &kSliceBorders,
    &kSliceOther, &kSeriesCollection, &kSeries, &kLineAxes, &kLineStepCaptions, &kAxis, &kDataBorders,
    &kDataBorder, &kBarAxis, &kBars, &kBar, &kBarStepCaptions, &kTransparentColor, &kFont};

#undef PLOTWICK_VALUE
#undef PLOTWICK_TRANSPARENT_COLOR
#undef PLOTWICK_FONT
#undef PLOTWICK_OBJECT
#undef PLOTWICK_KEYED
#undef PLOTWICK_BOX_SPACING
#undef PLOTWICK_STEP_CAPTIONS

}  // namespace

// These three functions are how the tables leave the unnamed namespace. Each returns a view of an
// array with static storage, so nothing is copied or allocated, and the spans and the pointers in
// them stay valid for the whole run.
std::span<const ChartInfo> Charts() noexcept { return kCharts; }
std::span<const ClassInfo* const> Classes() noexcept { return kClasses; }
std::span<const EnumInfo* const> Enumerations() noexcept { return kEnumerations; }

}  // namespace plotwick::document
