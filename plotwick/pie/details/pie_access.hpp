#pragma once

#include <memory>
#include <vector>

#include <plotwick/core/enumerations.hpp>
#include <plotwick/pie/slice.hpp>
#include <plotwick/pie/slice_other.hpp>
#include <plotwick/pie/slices.hpp>

namespace plotwick::details {

// The parts of the slice classes that only the pie chart's own code reaches: the stored arc of a
// slice, the stale flag of the combining settings and the list's cached split.
struct PieAccess {
    static float StoredArc(const CSlice& slice) noexcept { return slice.arc_; }
    static ArcUnits StoredUnits(const CSlice& slice) noexcept { return slice.arc_units_; }

    static bool Stale(const CSliceOther& other) noexcept { return other.stale_; }
    static void Stale(CSliceOther& other, bool value) noexcept { other.stale_ = value; }

    static const std::vector<std::shared_ptr<CSlice>>& Slices(const CSlices& slices) noexcept { return slices.slices_; }
    static std::vector<std::shared_ptr<CSlice>>& Shown(CSlices& slices) noexcept { return slices.shown_; }
    static std::vector<std::shared_ptr<CSlice>>& Combined(CSlices& slices) noexcept { return slices.combined_; }
};

}  // namespace plotwick::details
