// PNGs of large pictures are compressed in bands on several threads: the file decodes to the
// pixels that the one-stream encoding gives. Middling ones are the bytes libpng writes.
#include <gtest/gtest.h>

#include <cairo.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>  // std::sin
#include <cstdint>
#include <cstring>  // std::memcpy
#include <vector>

#include <plotwick/render/details/png_writer.hpp>

namespace plotwick::render::details {
namespace {

// The decoded pixels of a PNG, premultiplied ARGB as cairo reads them; empty if it does not decode.
std::vector<uint32_t> Decoded(const std::vector<std::uint8_t>& png, int& width, int& height) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at = 0;
    } reader{&png};
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image) +
                                                                y * cairo_image_surface_get_stride(image));
            pixels.insert(pixels.end(), row, row + width);
        }
    }
    cairo_surface_destroy(image);
    return pixels;
}

// Whether the file's image data is one zlib stream that inflates, its check value included, to
// `bytes` bytes; PNG readers may stop before the check.
bool OneSoundStream(const std::vector<std::uint8_t>& png, std::size_t bytes) {
    std::vector<std::uint8_t> data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) data.insert(data.end(), &png[at + 8], &png[at + 8] + length);
        at += 12 + length;
    }
    std::vector<std::uint8_t> out(bytes + 1);
    z_stream z{};
    inflateInit(&z);
    z.next_in = data.data();
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = out.size() - z.avail_out;
    inflateEnd(&z);
    return status == Z_STREAM_END && produced == bytes && z.avail_in == 0;
}

TEST(PngWriter, ABandedFileDecodesToThePixelsOfOneStream) {
    // Over the banded size: 2100 x 2100, in bands of about 4 MiB of pixels. Gradients, noise and
    // translucent pixels, so that every band has its own content.
    const int w = 2100, h = 2100;
    ASSERT_GT(static_cast<std::size_t>(w) * h, kBandedPngPixels);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgba(gradient, 0, 1, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gradient, 1, 0, 0.5, 1, 0.3);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    uint32_t state = 3u;
    for (int y = 0; y < h; y += 3) {
        auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < w; x += 7) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    cairo_surface_mark_dirty(surface);

    const std::vector<std::uint8_t> banded = EncodePng(surface);
    const std::vector<std::uint8_t> single = EncodePng(surface, std::size_t{1} << 40);
    cairo_surface_destroy(surface);
    EXPECT_NE(banded, single);
    int bw = 0, bh = 0, sw = 0, sh = 0;
    const std::vector<uint32_t> from_bands = Decoded(banded, bw, bh), from_one = Decoded(single, sw, sh);
    ASSERT_EQ(from_bands.size(), static_cast<std::size_t>(w) * h);
    EXPECT_EQ(bw, w);
    EXPECT_EQ(bh, h);
    EXPECT_TRUE(from_bands == from_one);
    EXPECT_TRUE(OneSoundStream(banded, static_cast<std::size_t>(h) * (w * 4 + 1)));
    EXPECT_TRUE(OneSoundStream(single, static_cast<std::size_t>(h) * (w * 4 + 1)));
    // A picture of one band, too.
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    const std::vector<std::uint8_t> one_band = EncodePng(small, 0);
    const std::vector<std::uint8_t> plain = EncodePng(small);
    cairo_surface_destroy(small);
    int ow = 0, oh = 0;
    EXPECT_TRUE(Decoded(one_band, ow, oh) == Decoded(plain, ow, oh));
    EXPECT_EQ(ow, 3);
    // A stream cut short does not decode.
    std::vector<std::uint8_t> cut(banded.begin(), banded.begin() + static_cast<std::ptrdiff_t>(banded.size() / 2));
    EXPECT_TRUE(Decoded(cut, ow, oh).empty());
}

// A picture between the two sizes has its rows made on several threads and deflated in one go:
// the file must be the very bytes libpng writes, whatever the picture holds.
TEST(PngWriter, RowsMadeSideBySideGiveTheBytesLibpngWrites) {
    struct Case {
        const char* name;
        int width, height;
        bool noise;  // else a white picture with a translucent line across it
    } cases[] = {
        {"the least picture", 256, 256, false},
        {"a chart", 640, 480, false},
        {"an odd width, noisy", 1001, 333, true},
        {"the largest, noisy", 2048, 2048, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(static_cast<std::size_t>(c.width) * c.height, kOneStreamPngPixels);
        ASSERT_LE(static_cast<std::size_t>(c.width) * c.height, kBandedPngPixels);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgba(cr, 0.8, 0.1, 0.3, 0.6);
        cairo_set_line_width(cr, 3);
        for (int x = 0; x < c.width; x += 4) cairo_line_to(cr, x, c.height * (0.5 + 0.4 * std::sin(x * 0.05)));
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        if (c.noise) {
            uint32_t state = 5u;
            for (int y = 0; y < c.height; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
                for (int x = y % 3; x < c.width; x += 2) {
                    state = state * 1664525u + 1013904223u;
                    const uint32_t alpha = (state >> 24) | 1;  // premultiplied: no channel above alpha
                    row[x] = alpha << 24 | ((state >> 8) & 0xFF) * alpha / 255 << 16 | ((state >> 16) & 0xFF) * alpha / 255 << 8 |
                             (state & 0xFF) * alpha / 255;
                }
            }
            cairo_surface_mark_dirty(surface);
        }
        const std::vector<std::uint8_t> made = EncodePng(surface, kBandedPngPixels, 0);
        const std::vector<std::uint8_t> libpng = EncodePng(surface, kBandedPngPixels, std::size_t{1} << 40);
        cairo_surface_destroy(surface);
        EXPECT_TRUE(made == libpng) << made.size() << " bytes, libpng's " << libpng.size();
        EXPECT_GT(libpng.size(), 100u);
    }
}

}  // namespace
}  // namespace plotwick::render::details
