#include <plotwick/render/details/png_writer.hpp>

#include <cairo.h>
#include <png.h>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>  // std::endian
#include <csetjmp>  // setjmp, for libpng's errors
#include <exception>
#include <thread>
#include <cstring>  // std::memcpy
#include <functional>
#include <memory>
#include <string>

#include <plotwick/core/details/helper_threads.hpp>

#include <plotwick/render/render.hpp>

namespace plotwick::render::details {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// One row of premultiplied native-endian ARGB words as straight RGBA bytes.
void Unpremultiply(const unsigned char* in, int width, unsigned char* out) {
    for (int x = 0; x < width; ++x, in += 4, out += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, in, 4);
        const uint32_t a = pixel >> 24;
        if (a == 255 && std::endian::native == std::endian::little) {
            // Opaque, as most of a chart is: the bytes B G R A of the word in memory become
            // R G B A, a byte swap (A R G B) turned by a byte.
            const uint32_t swapped = __builtin_bswap32(pixel);
            const uint32_t rgba = (swapped >> 8) | (swapped << 24);
            std::memcpy(out, &rgba, 4);
            continue;
        }
        if (a == 0) {
            std::memset(out, 0, 4);
            continue;
        }
        uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        if (a != 255) {
            r = (r * 255 + a / 2) / a;
            g = (g * 255 + a / 2) / a;
            b = (b * 255 + a / 2) / a;
        }
        out[0] = static_cast<unsigned char>(r);
        out[1] = static_cast<unsigned char>(g);
        out[2] = static_cast<unsigned char>(b);
        out[3] = static_cast<unsigned char>(a);
    }
}

// The compression level of both ways of writing.
constexpr int kLevel = 3;

void AppendBigEndian(std::vector<std::uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A PNG chunk: length, type, data and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    AppendBigEndian(out, static_cast<uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    AppendBigEndian(out, static_cast<uint32_t>(crc));
}

// The PNG signature and the IHDR chunk of an 8-bit RGBA picture, as libpng writes them at our settings.
std::vector<std::uint8_t> SignatureAndHeader(int width, int height) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, static_cast<uint32_t>(width));
    AppendBigEndian(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, deflate, adaptive filters, no interlace
    AppendChunk(out, "IHDR", header.data(), header.size());
    return out;
}

// One band of rows as deflate data that ends on a byte boundary (the last: the stream's end), with
// the Adler-32 of its rows as PNG filters them (filter type None).
struct Band {
    std::vector<std::uint8_t> deflated;
    uLong adler = 1;
    std::size_t bytes = 0;  // uncompressed
};

Band DeflateBand(const unsigned char* data, int stride, int width, int first_row, int rows, bool last) {
    Band band;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4 + 1);
    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw RenderError("writing the PNG failed: out of memory");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&z, &deflateEnd);
    // Room for the worst case, left unwritten: only the pages the stream reaches are ever touched,
    // where a zeroed vector of that size held about the band's size again, on each thread.
    const std::size_t room = deflateBound(&z, static_cast<uLong>(row.size()) * static_cast<uLong>(rows)) + 1024;
    const std::unique_ptr<unsigned char[]> out(new unsigned char[room]);
    z.next_out = out.get();
    z.avail_out = static_cast<uInt>(room);
    for (int y = first_row; y < first_row + rows; ++y) {
        row[0] = 0;  // filter None
        Unpremultiply(data + static_cast<std::ptrdiff_t>(y) * stride, width, row.data() + 1);
        band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
        band.bytes += row.size();
        z.next_in = row.data();
        z.avail_in = static_cast<uInt>(row.size());
        const bool end = y + 1 == first_row + rows;
        const int status = deflate(&z, end ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
        if (status == Z_STREAM_ERROR || z.avail_in != 0) throw RenderError("writing the PNG failed");
    }
    band.deflated.assign(out.get(), out.get() + (room - z.avail_out));
    return band;
}

std::vector<std::uint8_t> EncodeInBands(const unsigned char* data, int stride, int width, int height) {
    // Bands of about 4 MiB of pixels, compressed on up to eight threads at once.
    const int rows = std::max(1, static_cast<int>((std::size_t{4} << 20) / (static_cast<std::size_t>(width) * 4)));
    const int count = (height + rows - 1) / rows;
    std::vector<Band> bands(static_cast<std::size_t>(count));
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> errors(threads);
    const auto work = [&](unsigned worker) {
        try {
            for (int i = next++; i < count; i = next++)
                bands[static_cast<std::size_t>(i)] =
                    DeflateBand(data, stride, width, i * rows, std::min(rows, height - i * rows), i + 1 == count);
        } catch (...) {
            errors[worker] = std::current_exception();
        }
    };
    {
        std::vector<std::function<void()>> tasks;
        tasks.reserve(threads);
        for (unsigned t = 0; t < threads; ++t) tasks.emplace_back([&work, t] { work(t); });
        plotwick::details::HelperThreads helpers;
        helpers.Reserve(threads);
        for (unsigned t = 1; t < threads; ++t)
            if (!helpers.Start(tasks[t])) tasks[t]();
        tasks[0]();
    }
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);

    std::vector<std::uint8_t> out = SignatureAndHeader(width, height);
    // The zlib stream: its header (deflate, 32 KiB window, a middling level), the bands, and the
    // Adler-32 of all the filtered rows.
    const std::uint8_t stream_header[] = {0x78, 0x5E};
    AppendChunk(out, "IDAT", stream_header, sizeof stream_header);
    uLong adler = 1;
    for (const Band& band : bands) {
        AppendChunk(out, "IDAT", band.deflated.data(), band.deflated.size());
        adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.bytes));
    }
    std::vector<std::uint8_t> check;
    AppendBigEndian(check, static_cast<uint32_t>(adler));
    AppendChunk(out, "IDAT", check.data(), check.size());
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

// A zlib stream cut into IDAT chunks of 8192 bytes (libpng's buffer) as it comes, the last one
// holding what is left.
class IdatChunks {
public:
    explicit IdatChunks(std::vector<std::uint8_t>& out) : out_(out) {}

    // Where the stream goes on, and how much room is left there.
    unsigned char* Next() { return chunk_ + used_; }
    std::size_t Room() const { return kChunk - used_; }
    // Takes the bytes written at Next(); a full chunk goes out.
    void Wrote(std::size_t bytes) {
        used_ += bytes;
        if (used_ == kChunk) Emit();
    }
    void Put(std::uint8_t byte) {
        *Next() = byte;
        Wrote(1);
    }
    void Finish() {
        if (used_ != 0) Emit();
    }

private:
    static constexpr std::size_t kChunk = 8192;
    void Emit() {
        AppendChunk(out_, "IDAT", chunk_, used_);
        used_ = 0;
    }
    std::vector<std::uint8_t>& out_;
    unsigned char chunk_[kChunk];
    std::size_t used_ = 0;
};

// The bytes libpng writes for the picture at our settings, with the work it does one row after
// the other done side by side: while one band of rows (filter None) is deflated, a helper thread
// makes the next band and its Adler-32, so that only two bands are ever held besides the picture.
// The bands go into one raw stream at libpng's settings for them (our level, a 32 KiB window,
// memory level 8, the default strategy), which gives the stream libpng's row by row deflating
// gives; the zlib header and the Adler-32 around it, and the stream cut into IDAT chunks of 8192
// bytes but the last.
std::vector<std::uint8_t> EncodeAsOneStream(const unsigned char* data, int stride, int width, int height) {
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4 + 1;
    // Bands of about 256 KiB: small beside the picture, large enough that handing one to the
    // helper costs nothing beside deflating it.
    const std::size_t band_rows = std::max<std::size_t>(1, (std::size_t{256} << 10) / row_bytes);
    const std::size_t bands = (static_cast<std::size_t>(height) + band_rows - 1) / band_rows;
    const std::unique_ptr<unsigned char[]> buffers[2] = {  // each byte written before it is read
        std::unique_ptr<unsigned char[]>(new unsigned char[band_rows * row_bytes]),
        std::unique_ptr<unsigned char[]>(new unsigned char[band_rows * row_bytes])};
    uLong adlers[2] = {1, 1};
    const auto rows_in = [&](std::size_t band) {
        return std::min(band_rows, static_cast<std::size_t>(height) - band * band_rows);
    };
    const auto make = [&](std::size_t band) noexcept {
        unsigned char* const rows = buffers[band % 2].get();
        const std::size_t first = band * band_rows, count = rows_in(band);
        for (std::size_t y = 0; y < count; ++y) {
            unsigned char* const row = rows + y * row_bytes;
            row[0] = 0;  // filter None
            Unpremultiply(data + static_cast<std::ptrdiff_t>(first + y) * stride, width, row + 1);
        }
        adlers[band % 2] = adler32_z(1, rows, count * row_bytes);
    };
    std::size_t next = 0;
    std::function<void()> make_next = [&] { make(next); };

    std::vector<std::uint8_t> out = SignatureAndHeader(width, height);
    IdatChunks chunks(out);
    // The zlib header: deflate, 32 KiB window, a middling level.
    chunks.Put(0x78);
    chunks.Put(0x5E);

    z_stream z{};
    if (deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw RenderError("writing the PNG failed: out of memory");
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&z, &deflateEnd);
    uLong adler = 1;
    plotwick::details::HelperThreads helper;  // declared last: joined before what it uses goes
    helper.Reserve(1);
    make(0);
    for (std::size_t band = 0; band < bands; ++band) {
        if (band + 1 < bands) {
            next = band + 1;
            if (!helper.Start(make_next)) make_next();
        }
        const std::size_t bytes = rows_in(band) * row_bytes;
        adler = adler32_combine(adler, adlers[band % 2], static_cast<z_off_t>(bytes));
        const bool last = band + 1 == bands;
        z.next_in = buffers[band % 2].get();
        z.avail_in = static_cast<uInt>(bytes);
        int status;
        do {
            z.next_out = chunks.Next();
            z.avail_out = static_cast<uInt>(chunks.Room());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR) throw RenderError("writing the PNG failed");
            chunks.Wrote(chunks.Room() - z.avail_out);
        } while (z.avail_in != 0 || (last && status != Z_STREAM_END));
        helper.JoinAll();
    }
    for (int shift = 24; shift >= 0; shift -= 8) chunks.Put(static_cast<std::uint8_t>(adler >> shift));
    chunks.Finish();
    AppendChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(cairo_surface_t* surface, std::size_t banded_pixels, std::size_t one_stream_pixels) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels > banded_pixels && width > 0) return EncodeInBands(data, stride, width, height);
    if (pixels >= one_stream_pixels && width > 0) return EncodeAsOneStream(data, stride, width, height);

    std::vector<std::uint8_t> out;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 4);
    // libpng reports errors by longjmp; the error becomes an exception once its state is released.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        throw RenderError("writing the PNG failed: out of memory");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw RenderError("writing the PNG failed");
    }
    png_set_write_fn(png, &out, Append, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Measured on chart pictures: smaller and faster than the SUB filter, and than zlib level 1.
    png_set_compression_level(png, kLevel);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        Unpremultiply(data + static_cast<std::ptrdiff_t>(y) * stride, width, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace plotwick::render::details
