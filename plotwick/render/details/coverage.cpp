/*
 * Computes how much of each pixel closed figures cover, as bytes, without sorting edges or finding
 * where they cross. Add cuts an edge into one piece per subrow, and AddPiece records each piece as
 * differences between neighbouring cells; Take then runs a sum along each subrow, applies the fill
 * rule and averages the subrows into pixel rows. RasterizeCoverage splits a box into bands, lets
 * each worker fill a CoverageSum of its own, and passes the finished bands on from top to bottom.
 * A sum's memory serves band after band, which works because Take leaves the cells at 0.
 */
#include <plotwick/render/details/coverage.hpp>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include <plotwick/core/details/helper_threads.hpp>

namespace plotwick::render::details {
// A row has spare cells because AddPiece also writes to the cell after the last column it touches,
// up to index width_.
CoverageSum::CoverageSum(PixelBox box, int subrows)
    : box_(box),
      subrows_(std::max(1, subrows)),
      width_(std::max(0, box.right - box.left)),
      row_cells_(static_cast<std::size_t>(width_) + 2),
      cells_(row_cells_ * static_cast<std::size_t>(std::max(0, box.bottom - box.top)) * static_cast<std::size_t>(subrows_),
             0.0),
      pixels_(static_cast<std::size_t>(width_)) {}

void CoverageSum::Reuse(PixelBox box) {
    // The width must match because row_cells_ was derived from it; fewer rows merely leave the end
    // of cells_ unused.
    if (box.right - box.left != width_ ||
        static_cast<std::size_t>(std::max(0, box.bottom - box.top)) * static_cast<std::size_t>(subrows_) * row_cells_ >
            cells_.size())
        throw std::logic_error("CoverageSum::Reuse: the box does not fit the sum's memory");
    box_ = box;
}

void CoverageSum::Add(double x0, double y0, double x1, double y1) {
    if (!(y0 != y1)) return;  // level, or not a number
    const double winding = y1 > y0 ? 1 : -1;
    if (y1 < y0) std::swap(x0, x1), std::swap(y0, y1);
    // In subrows from the box's top.
    y0 = (y0 - box_.top) * subrows_, y1 = (y1 - box_.top) * subrows_;
    const double top = std::max(y0, 0.0);
    const double bottom = std::min(y1, static_cast<double>(box_.bottom - box_.top) * subrows_);
    // A y that is not a number makes the comparison false and ends here as well.
    if (!(bottom > top) || !std::isfinite(x0) || !std::isfinite(x1)) return;
    const double slope = (x1 - x0) / (y1 - y0);
    // Columns relative to the box.
    x0 -= box_.left;
    int row = static_cast<int>(std::floor(top));
    // x is worked out from the edge's real start, not the clipped one, so cutting at the box's top
    // does not bend the edge.
    double ya = top, xa = x0 + (ya - y0) * slope;
    double* cells = cells_.data() + static_cast<std::size_t>(row) * row_cells_;
    for (; ya < bottom; ++row, cells += row_cells_) {
        const double yb = std::min(bottom, row + 1.0);
        const double xb = x0 + (yb - y0) * slope;
        AddPiece(cells, xa, xb, winding * (yb - ya));
        ya = yb, xa = xb;
    }
}

// One row's piece of an edge, from xa to xb (relative to the box), of signed height cover. Within
// one column, a piece covers the part of its pixel right of its middle, and the rest of its cover
// carries to every pixel further right; a piece across columns is taken column by column.
void CoverageSum::AddPiece(double* cells, double xa, double xb, double cover) {
    double lo = std::min(xa, xb), hi = std::max(xa, xb);
    if (hi <= 0) {  // left of the box: every pixel of the row lies to its right
        cells[0] += cover;
        return;
    }
    if (lo >= width_) return;
    double column = std::floor(lo);
    if (column + 1 >= hi) {
        if (column < 0) {
            cells[0] += cover;
            return;
        }
        // From x 2.25 to 2.75 with cover 1, column 2 gets 1 * (3 - 2.5) = 0.5 and cell 3 the other
        // 0.5, so the running sum is 0.5 at column 2 and 1 from column 3 on.
        const double inside = cover * (column + 1 - (lo + hi) / 2);
        const auto i = static_cast<std::size_t>(column);
        cells[i] += inside;
        cells[i + 1] += cover - inside;
        return;
    }
    // hi - lo is above 0 here, as a piece within a single column has already returned. From -1 to
    // 3 with cover 1, per_x is 0.25 and the running sums become 0.375, 0.625, 0.875 and then 1.
    const double per_x = cover / (hi - lo);
    if (column < 0) {  // the part left of the box carries to all of it
        cells[0] += per_x * -lo;
        lo = 0, column = 0;
    }
    const double end = std::min(hi, static_cast<double>(width_));
    auto i = static_cast<std::size_t>(column);
    for (double x = lo; x < end; ++i) {
        const double next = std::min(column + 1, hi);
        const double part = per_x * (next - x);
        const double inside = part * (column + 1 - (x + next) / 2);
        cells[i] += inside;
        cells[i + 1] += part - inside;
        x = next, column += 1;
    }
}

void CoverageSum::Take(bool even_odd, std::uint8_t* coverage, int stride) {
    const int rows = box_.bottom - box_.top;
    std::vector<double>& pixels = pixels_;
    const double share = 255.0 / subrows_;
    for (int r = 0; r < rows; ++r) {
        std::fill(pixels.begin(), pixels.end(), 0.0);
        for (int sub = 0; sub < subrows_; ++sub) {
            double* row = cells_.data() + static_cast<std::size_t>(r * subrows_ + sub) * row_cells_;
            double sum = 0;
            for (int x = 0; x < width_; ++x) {
                sum += row[x];
                double a = std::abs(sum);
                if (even_odd) {
                    // Folds by twos: 1.5 becomes 0.5, 2 becomes 0 and 3 becomes 1.
                    a -= 2 * std::floor(a / 2);
                    if (a > 1) a = 2 - a;
                } else if (a > 1) {
                    a = 1;
                }
                pixels[static_cast<std::size_t>(x)] += a;
            }
            // Reuse and the next Add calls count on cells that are 0.
            std::fill(row, row + row_cells_, 0.0);
        }
        std::uint8_t* out = coverage + static_cast<std::ptrdiff_t>(r) * stride;
        for (int x = 0; x < width_; ++x) out[x] = static_cast<std::uint8_t>(pixels[static_cast<std::size_t>(x)] * share + 0.5);
    }
}

void RasterizeCoverage(PixelBox box, bool even_odd, const std::function<void(CoverageSum&)>& edges,
                       const CoverageBand& band, std::size_t max_cells, unsigned threads, int subrows) {
    const int width = box.right - box.left;
    if (width <= 0 || box.bottom <= box.top) return;
    const int height = box.bottom - box.top;
    subrows = std::max(1, subrows);
    // At least one row, even if it alone exceeds max_cells. With 2^20 cells, a width of 1022 and 4
    // subrows, a row takes 1024 * 4 = 4096 cells and a band has 256 rows.
    const int rows = static_cast<int>(std::clamp<std::size_t>(
        max_cells / ((static_cast<std::size_t>(width) + 2) * static_cast<std::size_t>(subrows)), 1,
        static_cast<std::size_t>(height)));
    const int stride = (width + 3) / 4 * 4;  // as cairo lays out A8 rows
    const int bands = (height + rows - 1) / rows;
    // Each worker sums the edges into its own band; the bands are handed out in order.
    const unsigned workers = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(bands)));
    // Each worker's memory, made here and used for each band it sums.
    struct Work {
        CoverageSum sum;
        std::vector<std::uint8_t> coverage;
        bool any = false;
    };
    std::vector<Work> work;
    work.reserve(workers);
    for (unsigned k = 0; k < workers; ++k)
        work.push_back({CoverageSum({box.left, box.top, box.right, box.top + rows}, subrows),
                        std::vector<std::uint8_t>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows))});
    const auto sum_band = [&](int index, Work& w) {
        const int top = box.top + index * rows;
        CoverageSum& sum = w.sum;
        sum.Reuse({box.left, top, box.right, std::min(box.bottom, top + rows)});
        edges(sum);
        sum.Take(even_odd, w.coverage.data(), stride);
        // Looks at this band's rows alone: behind a shorter last band, the buffer can still hold
        // bytes of an earlier one.
        const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(stride) * (sum.Box().bottom - top);
        w.any = std::any_of(w.coverage.begin(), w.coverage.begin() + bytes, [](std::uint8_t c) { return c != 0; });
    };
    for (int first = 0; first < bands; first += static_cast<int>(workers)) {
        const int count = std::min(static_cast<int>(workers), bands - first);
        if (count == 1) {
            sum_band(first, work[0]);
        } else {
            std::vector<std::exception_ptr> errors(static_cast<std::size_t>(count));
            std::vector<std::function<void()>> tasks;
            tasks.reserve(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k)
                tasks.emplace_back([&, k] {
                    // An exception is kept for the calling thread, since it must not leave a task
                    // that runs on a helper.
                    try {
                        sum_band(first + k, work[static_cast<std::size_t>(k)]);
                    } catch (...) {
                        errors[static_cast<std::size_t>(k)] = std::current_exception();
                    }
                });
            {
                // The process's parked workers; a band none can take is summed by this thread.
                plotwick::details::HelperThreads helpers;
                helpers.Reserve(tasks.size());
                for (std::size_t k = 1; k < tasks.size(); ++k)
                    if (!helpers.Start(tasks[k])) tasks[k]();
                tasks[0]();
            }
            // Rethrown before a band of this batch is handed out; if several failed, the topmost
            // band's exception wins.
            for (const std::exception_ptr& e : errors)
                if (e) std::rethrow_exception(e);
        }
        // band is called on the calling thread, after the whole batch is summed, so its calls come
        // in order and do not overlap.
        for (int k = 0; k < count; ++k) {
            const int top = box.top + (first + k) * rows;
            const Work& w = work[static_cast<std::size_t>(k)];
            if (w.any) band(top, std::min(rows, box.bottom - top), w.coverage.data(), stride);
        }
    }
}

}  // namespace plotwick::render::details
