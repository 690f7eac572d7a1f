// A polyline of far more points than pixels is drawn from fewer points; the picture must stay
// the one that every point gives.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>  // std::abs
#include <memory>
#include <string>
#include <vector>

#include <plotwick/markup/geometry.hpp>
#include <plotwick/markup/markup_context.hpp>
#include <plotwick/render/render.hpp>

namespace plotwick::render {
namespace {

// A random walk across a 250 x 400 canvas, a thousand points to each pixel column, as a long
// measured series drawn in a small chart is.
markup::ElementPtr RandomWalk(int32_t count, const char* stroke, double thickness) {
    auto points = std::make_shared<markup::PointList>();
    points->points.reserve(static_cast<std::size_t>(count));
    uint32_t seed = 12345u;
    double y = 200;
    for (int32_t i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        y += static_cast<double>(seed >> 24) / 64.0 - 2.0;
        if (y < 20 || y > 380) y = 200;
        points->points.push_back({250.0 * i / count, y});
    }
    const auto canvas = markup::GetMarkupContext().Parse(R"(<Canvas Width="250" Height="400" Background="#FFFFFFFF"/>)");
    auto line = markup::GetMarkupContext().Parse(std::string(R"(<Polyline StrokeThickness=")") + std::to_string(thickness) +
                                                 R"(" Stroke=")" + stroke + R"("/>)");
    line->Set("Points", std::shared_ptr<const markup::PointList>(std::move(points)));
    canvas->Children().Add(line);
    return canvas;
}

// Decoded premultiplied ARGB pixels of a PNG.
std::vector<uint32_t> Pixels(const std::vector<std::uint8_t>& png) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } reader{&png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::copy_n(r->bytes->data() + r->at, length, data);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    std::vector<uint32_t> out;
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), reinterpret_cast<const uint32_t*>(data + y * stride),
                       reinterpret_cast<const uint32_t*>(data + y * stride) + w);
    }
    cairo_surface_destroy(surface);
    return out;
}

struct Difference {
    int largest = 0;         // of any channel, 0 to 255
    std::size_t pixels = 0;  // that differ at all
    std::size_t visible = 0; // that differ by more than 1/8 of the range
};

Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    Difference d;
    for (std::size_t i = 0; i < a.size(); ++i) {
        int largest = 0;
        for (int shift = 0; shift < 32; shift += 8)
            largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
        d.largest = std::max(d.largest, largest);
        d.pixels += largest > 0;
        d.visible += largest > 32;
    }
    return d;
}

TEST(PolylineSimplification, AHugeRandomWalkLooksAsEveryPointDrawn) {
    struct Case {
        const char* name;
        const char* stroke;
        double thickness;
    };
    const Case cases[] = {{"thin opaque", "#FF0000FF", 1}, {"thick translucent", "#804A7EBB", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tree = RandomWalk(250'000, c.stroke, c.thickness);
        RenderOptions every;
        every.Simplify = false;
        const std::vector<std::uint8_t> simplified_png = RenderPng(*tree);
        const std::vector<std::uint8_t> full_png = RenderPng(*tree, every);
        const std::vector<uint32_t> simplified = Pixels(simplified_png), full = Pixels(full_png);
        ASSERT_EQ(simplified.size(), 250u * 400u);
        ASSERT_EQ(full.size(), simplified.size());
        const Difference d = Compare(simplified, full);
        RecordProperty(std::string(c.name) + " largest", d.largest);
        RecordProperty(std::string(c.name) + " pixels", static_cast<int>(d.pixels));
        // Differences stay at the anti-aliased fringe of the line and at the odd miter tip of a
        // sharp turn: measured 13,845 and 8,709 of the 100,000 pixels, 262 and 91 of them by more
        // than 32 of 255, none by more than 195.
        EXPECT_LE(d.largest, 220) << d.pixels << " pixels differ, " << d.visible << " visibly";
        EXPECT_LE(d.visible, 400u) << "largest " << d.largest << ", " << d.pixels << " pixels differ";
        EXPECT_LT(d.pixels, 20'000u) << "largest " << d.largest;
        // And the file is small: measured a twentieth of the one with every point.
        EXPECT_LT(RenderSvg(*tree).size() * 15, RenderSvg(*tree, every).size());
    }
}

// A series that runs far beyond the picture, as one beyond its axes' range does: every format
// leaves out the segments that no pixel shows, and keeps the ones that reach into the picture.
TEST(PolylineSimplification, SegmentsFarOutsideThePictureAreLeftOut) {
    auto points = std::make_shared<markup::PointList>();
    for (int i = 0; i < 5000; ++i) points->points.push_back({10.0 * i, i % 2 == 0 ? 50.0 : 70.0});
    const auto canvas = markup::GetMarkupContext().Parse(R"(<Canvas Width="200" Height="100"/>)");
    auto line = markup::GetMarkupContext().Parse(R"(<Polyline StrokeThickness="1" Stroke="#FF0000FF"/>)");
    line->Set("Points", std::shared_ptr<const markup::PointList>(points));
    canvas->Children().Add(line);
    // Up to the first point beyond 200 + 7 (the longest mitre of a 1 px line and 2 px more).
    std::string kept = "M0 50 10 70";
    for (int i = 2; i <= 21; ++i) {
        kept += ' ';
        kept += std::to_string(10 * i);
        kept += i % 2 == 0 ? " 50" : " 70";
    }
    const std::string svg = RenderSvg(*canvas);
    EXPECT_NE(svg.find(R"(<path d=")" + kept + R"(" fill="none")"), std::string::npos) << svg;
    RenderOptions every;
    every.Simplify = false;
    EXPECT_NE(RenderSvg(*canvas, every).find(" 49990 70"), std::string::npos);
    // The picture is the one of the points that show.
    auto shown = std::make_shared<markup::PointList>();
    shown->points.assign(points->points.begin(), points->points.begin() + 22);
    const auto near_canvas = markup::GetMarkupContext().Parse(R"(<Canvas Width="200" Height="100"/>)");
    auto near_line = markup::GetMarkupContext().Parse(R"(<Polyline StrokeThickness="1" Stroke="#FF0000FF"/>)");
    near_line->Set("Points", std::shared_ptr<const markup::PointList>(shown));
    near_canvas->Children().Add(near_line);
    EXPECT_EQ(Pixels(RenderPng(*canvas)), Pixels(RenderPng(*near_canvas)));
    EXPECT_EQ(Pixels(RenderPng(*canvas)), Pixels(RenderPng(*canvas, every)));
}

}  // namespace
}  // namespace plotwick::render
