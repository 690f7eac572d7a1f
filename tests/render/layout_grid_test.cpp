// Grid sizing on plain data, and Grids of elements.
#include <cmath>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

#include <plotwick/render/details/grid_sizing.hpp>

#include "render/layout_test_support.hpp"

namespace plotwick::render::test {
namespace {

using details::GridAxis;
using details::GridTrack;
using markup::GridLength;

constexpr double kInf = std::numeric_limits<double>::infinity();

// "100,2*,Auto,*" as tracks; "*[10-40]" adds a minimum and a maximum.
std::vector<GridTrack> Tracks(const std::string& text) {
    std::vector<GridTrack> tracks;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        GridTrack track;
        if (const auto bracket = item.find('['); bracket != std::string::npos) {
            const auto dash = item.find('-', bracket);
            track.min = std::stod(item.substr(bracket + 1, dash - bracket - 1));
            track.max = std::stod(item.substr(dash + 1));
            item = item.substr(0, bracket);
        }
        if (item == "Auto") track.length = GridLength::Auto();
        else if (item.back() == '*') track.length = GridLength::Star(item.size() == 1 ? 1 : std::stod(item));
        else track.length = GridLength::Pixels(std::stod(item));
        tracks.push_back(track);
    }
    return tracks;
}

struct Content {
    int32_t first, count;
    double desired;
};

TEST(GridSizing, TracksInAFinalLength) {
    struct Case {
        const char* tracks;
        double available;  // measure length; infinity: stars act as Auto
        std::vector<Content> contents;
        double desired;
        double final_length;
        std::vector<double> sizes;
    } cases[] = {
        {"100,2*,3*", 600, {}, 100, 600, {100, 200, 300}},
        // Auto takes its content; the star the rest.
        {"Auto,*", 200, {{0, 1, 50}}, 50, 200, {50, 150}},
        // Pixel tracks do not grow with their content.
        {"50,*", 200, {{0, 1, 120}}, 50, 200, {50, 150}},
        // A star's minimum is kept and the other shares the rest: 150 and 50, not 100 each.
        {"*[150-1e300],*", 200, {}, 150, 200, {150, 50}},
        // A star's maximum is kept and the rest goes to the other.
        {"*[0-40],*", 200, {}, 0, 200, {40, 160}},
        // Unbounded: stars size to their content; arranged at that size they keep it.
        {"*,*", kInf, {{0, 1, 30}, {1, 1, 70}}, 100, 100, {30, 70}},
        // ...and arranged wider they share, never below their content: 150 each would do for both.
        {"*,*", kInf, {{0, 1, 30}, {1, 1, 70}}, 100, 300, {150, 150}},
        {"*,*", kInf, {{0, 1, 30}, {1, 1, 200}}, 230, 300, {100, 200}},
        // A child over two Auto tracks adds what it lacks in equal parts: 20 + (100 - 20) / 2 = 60.
        {"Auto,Auto", 500, {{0, 1, 20}, {0, 2, 100}}, 100, 500, {60, 40}},
        // ...within their maxima: the second holds at 10, the first takes the rest.
        {"Auto,Auto[0-10]", 500, {{0, 2, 100}}, 100, 500, {90, 10}},
        // Pixel and Auto beyond the final length leave stars nothing.
        {"150,*", 100, {}, 150, 100, {150, 0}},
        // Weights of 0 get nothing, unless every star weighs 0: then they share alike.
        {"0*,*", 200, {}, 0, 200, {0, 200}},
        {"0*,0*", 200, {}, 0, 200, {100, 100}},
        // Huge weights are relative, not summed into infinity.
        {"1e308*,1e308*", 200, {}, 0, 200, {100, 100}},
        // Auto content is held by the track's maximum; pixel sizes by their limits.
        {"Auto[0-30],80[0-60],20[40-1e300]", 500, {{0, 1, 90}}, 130, 500, {30, 60, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tracks) + " in " + std::to_string(c.final_length));
        const std::vector<GridTrack> tracks = Tracks(c.tracks);
        GridAxis axis(tracks, std::isinf(c.available));
        for (const Content& content : c.contents) axis.AddContent(content.first, content.count, content.desired);
        axis.FinishGroup();
        axis.ResolveStars(c.available);
        EXPECT_DOUBLE_EQ(axis.Desired(), c.desired);
        const std::vector<double> sizes = axis.Final(c.final_length);
        ASSERT_EQ(sizes.size(), c.sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) EXPECT_NEAR(sizes[i], c.sizes[i], 1e-9) << "track " << i;
    }
}

TEST(GridSizing, MeasureLengthOfARange) {
    const std::vector<GridTrack> tracks = Tracks("100,Auto,2*,*");
    GridAxis axis(tracks, false);
    axis.AddContent(1, 1, 40);
    axis.ResolveStars(400);  // 400 - 100 - 40 = 260 for 3 weights: 173.33 and 86.67
    EXPECT_DOUBLE_EQ(axis.MeasureLength(0, 1), 100);
    // A range with an Auto track and no star is measured unbounded, one with a star is not.
    EXPECT_EQ(axis.MeasureLength(0, 2), kInf);
    EXPECT_NEAR(axis.MeasureLength(1, 2), 40 + 260.0 * 2 / 3, 1e-9);
    EXPECT_NEAR(axis.MeasureLength(3, 1), 260.0 / 3, 1e-9);
    EXPECT_TRUE(axis.SpansStar(1, 2));
    EXPECT_FALSE(axis.SpansStar(0, 2));
    EXPECT_TRUE(axis.SpansAuto(0, 2));

    // Unbounded, the stars are Auto tracks.
    GridAxis open(tracks, true);
    EXPECT_FALSE(open.SpansStar(0, 4));
    EXPECT_EQ(open.MeasureLength(3, 1), kInf);
}

TEST(LayoutGrid, StarAndAutoColumns) {
    struct Case {
        const char* columns;
        std::vector<double> widths;
    } cases[] = {
        {"100,2*,3*", {100, 200, 300}},
        {"Auto,*", {60, 540}},  // the first column holds a 60 px rectangle
        {"Auto,Auto", {60, 140}},  // Grid.Column 2 is clamped to the last column
        {"*,*,*", {200, 200, 200}},
        {"Auto,2*,Auto", {60, 400, 140}},  // a 140 px rectangle in the last column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        std::string xaml = "<Grid><Grid.ColumnDefinitions>";
        std::stringstream in(c.columns);
        std::string width;
        while (std::getline(in, width, ',')) xaml += "<ColumnDefinition Width='" + width + "'/>";
        xaml += "</Grid.ColumnDefinitions>";
        xaml += "<Rectangle Width='60' HorizontalAlignment='Left' Grid.Column='0'/>";
        xaml += "<Rectangle Width='70' HorizontalAlignment='Left' Grid.Column='1'/>";
        xaml += "<Rectangle Width='140' HorizontalAlignment='Left' Grid.Column='2'/>";
        // A stretched rectangle in every column shows the column.
        for (size_t i = 0; i < c.widths.size(); ++i) xaml += "<Rectangle Grid.Column='" + std::to_string(i) + "'/>";
        xaml += "</Grid>";
        const auto node = LayoutTree(*Parse(xaml), 600, 50);
        double x = 0;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectRect(node.children[3 + i].bounds, {x, 0, c.widths[i], 50});
            x += c.widths[i];
        }
    }
}

TEST(LayoutGrid, StarRowInsideAStackPanelSizesToContent) {
    // The StackPanel measures its children unbounded downwards: the star row acts as Auto.
    const auto root = Parse(
        "<StackPanel>"
        "<Grid><Grid.RowDefinitions><RowDefinition/><RowDefinition Height='2*'/></Grid.RowDefinitions>"
        "<Rectangle Height='30' Grid.Row='0'/>"
        "<Rectangle Height='10' Grid.Row='1'/>"
        "</Grid>"
        "<Rectangle Height='5'/>"
        "</StackPanel>");
    const auto node = LayoutTree(*root, 100, 400);
    const auto& grid = node.children[0];
    ExpectRect(grid.bounds, {0, 0, 100, 40});
    ExpectRect(grid.children[0].bounds, {0, 0, 100, 30});
    ExpectRect(grid.children[1].bounds, {0, 30, 100, 10});
    ExpectRect(node.children[1].bounds, {0, 40, 100, 5});
}

TEST(LayoutGrid, CellsClampedToTheDefinitionsAndSpans) {
    const auto root = Parse(
        "<Grid>"
        "<Grid.ColumnDefinitions><ColumnDefinition Width='100'/><ColumnDefinition Width='50'/></Grid.ColumnDefinitions>"
        "<Grid.RowDefinitions><RowDefinition Height='20'/><RowDefinition Height='30'/></Grid.RowDefinitions>"
        "<Rectangle Grid.Column='7' Grid.Row='9'/>"
        "<Rectangle Grid.ColumnSpan='5'/>"
        "<Rectangle Grid.Column='1' Grid.RowSpan='2'/>"
        "</Grid>");
    const auto node = LayoutTree(*root, 400, 400);
    // 150 x 50 of tracks centred in nothing: a Grid under Stretch fills its slot, tracks from its top left.
    ExpectRect(node.bounds, {0, 0, 400, 400});
    ExpectRect(node.children[0].bounds, {100, 20, 50, 30});
    ExpectRect(node.children[1].bounds, {0, 0, 150, 20});
    ExpectRect(node.children[2].bounds, {100, 0, 50, 50});
}

TEST(LayoutGrid, NoDefinitionsIsOneCellAndContentWiderThanAPixelColumnIsClipped) {
    const auto one = LayoutTree(*Parse("<Grid><Rectangle Width='30' Height='30'/><Rectangle/></Grid>"), 90, 60);
    ExpectRect(one.children[0].bounds, {30, 15, 30, 30});
    ExpectRect(one.children[1].bounds, {0, 0, 90, 60});

    const auto root = Parse(
        "<Grid HorizontalAlignment='Left' VerticalAlignment='Top'>"
        "<Grid.ColumnDefinitions><ColumnDefinition Width='40'/><ColumnDefinition Width='Auto'/></Grid.ColumnDefinitions>"
        "<Rectangle Width='100' Height='10'/>"
        "<Rectangle Width='25' Height='10' Grid.Column='1'/>"
        "</Grid>");
    const auto node = LayoutTree(*root, 400, 400);
    ExpectRect(node.bounds, {0, 0, 65, 10});
    // The 100 px rectangle keeps its size, from the column's left edge (a Stretch element that
    // does not fit is not centred), and is clipped to the column.
    ExpectRect(node.children[0].bounds, {0, 0, 100, 10});
    ASSERT_TRUE(node.children[0].clip);
    ExpectRect(*node.children[0].clip, {0, 0, 40, 10});
    ExpectRect(node.children[1].bounds, {40, 0, 25, 10});
}

TEST(LayoutGrid, AutoColumnBesideAStarRowLearnsItsWidthBeforeTheStarColumn) {
    // Group 2 (Auto column, star row) is measured before the star column is resolved, so the
    // star column gets what the Auto column leaves: 300 - 80 = 220.
    const auto root = Parse(
        "<Grid>"
        "<Grid.ColumnDefinitions><ColumnDefinition Width='Auto'/><ColumnDefinition/></Grid.ColumnDefinitions>"
        "<Grid.RowDefinitions><RowDefinition/></Grid.RowDefinitions>"
        "<Rectangle Width='80'/>"
        "<Rectangle Grid.Column='1'/>"
        "</Grid>");
    const auto node = LayoutTree(*root, 300, 100);
    ExpectRect(node.children[0].bounds, {0, 0, 80, 100});
    ExpectRect(node.children[1].bounds, {80, 0, 220, 100});
}

TEST(LayoutGrid, WrappedTextInAnAutoRowLearnsItsColumnFirst) {
    // A star column and an Auto row: the text's cell is in group 3 within an Auto row, so the
    // column is resolved (60 px) before the text is measured; it wraps to two lines of 12 px and
    // the Auto row is 24 px high, leaving 100 - 24 = 76 px to the star row.
    const auto root = Parse(
        "<Grid>"
        "<Grid.RowDefinitions><RowDefinition Height='Auto'/><RowDefinition/></Grid.RowDefinitions>"
        "<TextBlock Text='one two three' FontSize='10' TextWrapping='Wrap'/>"
        "<Rectangle Grid.Row='1'/>"
        "</Grid>");
    const auto node = LayoutTree(*root, 60, 100);
    ASSERT_EQ(TextOf(node.children[0])->Lines.size(), 2u);
    ExpectRect(node.children[0].bounds, {0, 0, 60, 24});
    ExpectRect(node.children[1].bounds, {0, 24, 60, 76});
}

}  // namespace
}  // namespace plotwick::render::test
