#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <plotwick/export.hpp>
#include <plotwick/core/details/construct.hpp>
#include <plotwick/core/details/spare_buffers.hpp>
#include <plotwick/line/data_point.hpp>

namespace plotwick {

namespace details {
struct PointValue {
    double X, Y;
};
struct DataPointsAccess;
}  // namespace details

// The points of a series in insertion order, addressed by 1-based position.
//
// The values are stored side by side in one array, so that a series of a million points costs
// 16 bytes a point; a CDataPoint object exists only while someone holds one, and the same
// position yields the same object for as long as it is held.
class PLOTWICK_API CDataPoints {
public:
    explicit CDataPoints(details::ConstructKey) noexcept {}
    ~CDataPoints();
    CDataPoints(const CDataPoints&) = delete;
    CDataPoints& operator=(const CDataPoints&) = delete;

    int32_t Count() const noexcept { return static_cast<int32_t>(values_.size()); }
    // Appends a point; the values are not checked.
    std::shared_ptr<CDataPoint> Add(double p_XValue, double p_YValue);
    // Appends the points (x[i], y[i]) in order, as many Adds would, without making point objects:
    // how hosts hand over big series. Error 5 when the lengths differ, error 6 when Count would
    // pass the integer range; on an error nothing is added.
    void Extend(std::span<const double> x, std::span<const double> y);
    // Error 9 for a position outside 1 to Count; later points move up by one.
    void Remove(int32_t p_OneBasedIndex);
    void Clear() noexcept;
    // The live point at a position; error 9 outside 1 to Count.
    std::shared_ptr<CDataPoint> DataPoint(int32_t p_OneBasedIndex) const;

private:
    friend class CDataPoint;
    friend struct details::DataPointsAccess;

    // A point object handed out, by its 0-based index. A released point leaves its slot empty
    // (view null) until the slots are compacted, so that releasing many points costs no shifting.
    struct ViewSlot {
        int32_t index;
        CDataPoint* view;
    };

    std::size_t CheckedPosition(int32_t p_OneBasedIndex) const;
    // The first slot whose index is not below index.
    std::vector<ViewSlot>::iterator FindSlot(int32_t index) const noexcept;
    void RoomForOneSlot() const;
    void Forget(CDataPoint* view) noexcept;
    void Detach(CDataPoint& view) noexcept;

    // Left uninitialised as it grows, so that Extend writes each value once; a long series' memory
    // kept a moment for the next when let go of.
    std::vector<details::PointValue, details::SpareAllocator<details::PointValue>> values_;
    // The point objects are a cache of views on values_: handing one out changes no value.
    mutable std::vector<ViewSlot> slots_;  // sorted by index, one slot per index at most
    mutable std::size_t empty_slots_ = 0;
};

namespace details {
// The stored values, for the chart's generator.
struct DataPointsAccess {
    static std::span<const PointValue> Values(const CDataPoints& points) noexcept { return points.values_; }
};
}  // namespace details

}  // namespace plotwick
