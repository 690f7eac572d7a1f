#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Anti-aliased coverage of filled figures, in time linear in their edges' lengths and in the
// pixels, however many edges cross one another.
namespace plotwick::render::details {

// Whole device pixels: columns [left, right), rows [top, bottom).
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The signed area that directed edges of closed figures cover of each pixel of a box, summed
// over the edges: exact where no edge passes through a pixel, the sum of each figure's share
// where edges do.
class CoverageSum {
public:
    // subrows: rows summed apart within each pixel row, the fill rule applied to each before they
    // are averaged, so that figures that overlap within a pixel are told apart more finely.
    explicit CoverageSum(PixelBox box, int subrows = 1);

    // Adds the edge from (x0, y0) to (x1, y1), in device pixels.
    void Add(double x0, double y0, double x1, double y1);

    // Each row's coverage in bytes, as its distance from the fill rule's empty value: |a| up to
    // 1 for nonzero, a folded into 0..1 by twos for even-odd. Sets every sum back to 0.
    void Take(bool even_odd, std::uint8_t* coverage, int stride);

    const PixelBox& Box() const noexcept { return box_; }
    // Sums over another box of the same columns and no more rows, in this one's memory; the sums
    // must be 0, as Take leaves them.
    void Reuse(PixelBox box);

private:
    void AddPiece(double* cells, double xa, double xb, double cover);

    PixelBox box_;
    int subrows_;
    int width_;
    std::size_t row_cells_;
    std::vector<double> cells_;  // per row: differences whose running sum is each pixel's area
    std::vector<double> pixels_;  // one row's coverage, for Take
};

// Rows of 8-bit coverage, one byte a pixel of the box's columns; stride bytes from one row to the
// next. Valid only during the call.
using CoverageBand = std::function<void(int top, int rows, const std::uint8_t* coverage, int stride)>;

// The coverage of the figures that `edges` adds to a sum, for each pixel of the box, handed out in
// bands of rows from the top. edges is called once for each band of about max_cells pixels, so
// that the memory stays bounded whatever the box, on up to `threads` threads at once (it must
// only read what it shares); bands with no coverage are left out. The threads allocate nothing
// of their own, so that none of them takes a memory arena of the allocator (64 MiB of address
// space each).
void RasterizeCoverage(PixelBox box, bool even_odd, const std::function<void(CoverageSum&)>& edges,
                       const CoverageBand& band, std::size_t max_cells = std::size_t{1} << 20, unsigned threads = 1,
                       int subrows = 1);

}  // namespace plotwick::render::details
