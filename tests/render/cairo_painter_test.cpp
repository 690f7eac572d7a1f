// A simplified polyline is painted piecewise for speed; the picture must be the one that a single
// stroke of the whole line gives, translucent or not, whichever way the line runs.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>  // std::abs
#include <string>
#include <vector>

#include <plotwick/render/details/cairo_painter.hpp>
#include <plotwick/render/details/scene.hpp>

namespace plotwick::render::details {
namespace {

// The premultiplied ARGB pixels of the scene painted on a transparent picture.
std::vector<uint32_t> Painted(const Scene& scene, unsigned threads = 8) {
    const int w = static_cast<int>(scene.width), h = static_cast<int>(scene.height);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    PaintScene(cr, scene, kMaxGroupPixels, threads);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    std::vector<uint32_t> out;
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < h; ++y)
        out.insert(out.end(), reinterpret_cast<const uint32_t*>(data + y * stride),
                   reinterpret_cast<const uint32_t*>(data + y * stride) + w);
    cairo_surface_destroy(surface);
    return out;
}

// The largest difference of any channel of any pixel.
int LargestDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    return largest;
}

// A zigzag of n points across the picture's width, every few points a sharp turn whose mitre
// reaches far, and stretches that cross back over the line drawn before.
Path Zigzag(std::size_t n, double width, double height, bool leftwards) {
    Path path;
    uint32_t state = 7u;
    for (std::size_t i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const double x = width * 0.05 + width * 0.9 * static_cast<double>(i) / static_cast<double>(n);
        const double y = i % 7 == 0 ? height * 0.5 : height * (0.1 + 0.8 * static_cast<double>(state >> 8) / 16777216.0);
        const Point p{leftwards ? width - x : x, y};
        if (i == 0) path.MoveTo(p); else path.LineTo(p);
    }
    return path;
}

TEST(PiecewiseStroke, PaintsWhatOneStrokeOfTheWholeLinePaints) {
    const struct Case {
        const char* name;
        double pen;
        double alpha;
        bool leftwards;
        bool clipped;  // inside a clip that cuts through the line
        bool group;    // inside a translucent group
    } cases[] = {
        {"thin opaque", 1, 1, false, false, false},
        {"thick translucent", 4, 0.5, false, false, false},
        {"drawn right to left", 2.5, 0.7, true, false, false},
        {"clipped", 1.5, 1, false, true, false},
        {"in a group", 3, 0.4, false, false, true},
        {"wider than the strips", 60, 0.5, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](bool in_runs) {
            Scene s;
            s.width = 400, s.height = 150;
            if (c.group) s.ops.emplace_back(PushOpacity{0.6, nullptr});
            if (c.clipped) s.ops.emplace_back(PushClip{{33.5, 20.25, 300, 100}});
            s.ops.emplace_back(StrokePath{Zigzag(3000, s.width, s.height, c.leftwards), {200, 30, 90, c.alpha}, c.pen, in_runs});
            if (c.clipped) s.ops.emplace_back(PopClip{});
            if (c.group) s.ops.emplace_back(PopOpacity{});
            return s;
        };
        const std::vector<uint32_t> whole = Painted(scene(false)), piecewise = Painted(scene(true));
        ASSERT_EQ(whole.size(), piecewise.size());
        EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [](uint32_t p) { return p != 0; }));
        // Cairo rounds the edge of a strip's clip a little differently at a pixel or two; a stroke
        // blended over its neighbour's would be off by a quarter of the colour (64).
        EXPECT_LE(LargestDifference(whole, piecewise), 4);
    }
}

// A long line's strips painted on several threads, each on its own surface over the same pixels:
// every pixel as one thread painting the strips in turn paints it, over whatever lies beneath.
TEST(PiecewiseStroke, StripsPaintedOnThreadsGiveTheSamePixelsAsOnOne) {
    const struct Case {
        const char* name;
        double pen;
        double alpha;
        bool leftwards;
        Rect clip;  // none when empty
        bool group;
    } cases[] = {
        {"thin opaque", 1, 1, false, {}, false},
        {"thick translucent", 4, 0.5, false, {}, false},
        {"drawn right to left", 2.5, 0.7, true, {}, false},
        {"in a clip of whole pixels", 1.5, 1, false, {33, 20, 300, 100}, false},
        {"in a clip through pixels", 1.5, 0.8, false, {33.5, 20.25, 300, 100}, false},
        {"in a group", 3, 0.4, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.width = 400, s.height = 150;
        // Something beneath the line, which its translucent pixels blend with.
        Path below;
        below.MoveTo({0, 40});
        below.LineTo({400, 40});
        below.LineTo({400, 110});
        below.LineTo({0, 110});
        below.Close();
        s.ops.emplace_back(FillPath{below, {20, 160, 40, 0.6}});
        const std::vector<uint32_t> beneath = Painted(s);
        if (c.group) s.ops.emplace_back(PushOpacity{0.6, nullptr});
        if (c.clip.Width > 0) s.ops.emplace_back(PushClip{c.clip});
        s.ops.emplace_back(StrokePath{Zigzag(6000, s.width, s.height, c.leftwards), {200, 30, 90, c.alpha}, c.pen, true});
        if (c.clip.Width > 0) s.ops.emplace_back(PopClip{});
        if (c.group) s.ops.emplace_back(PopOpacity{});
        const std::vector<uint32_t> one = Painted(s, 1);
        EXPECT_EQ(Painted(s, 8), one);
        std::size_t lined = 0;
        for (std::size_t i = 0; i < one.size(); ++i) lined += one[i] != beneath[i];
        EXPECT_GT(lined, 10000u);
    }
}

}  // namespace
}  // namespace plotwick::render::details
