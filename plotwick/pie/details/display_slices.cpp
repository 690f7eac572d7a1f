#include <plotwick/pie/details/display_slices.hpp>

#include <algorithm>
#include <cmath>  // std::isnan
#include <cstddef>
#include <cstdint>
#include <numeric>  // std::iota

#include <plotwick/core/checked.hpp>
#include <plotwick/pie/details/arc_in.hpp>
#include <plotwick/pie/details/pie_access.hpp>

namespace plotwick::details {
namespace {

using SlicePtr = std::shared_ptr<CSlice>;
using SliceList = std::vector<SlicePtr>;

bool ByAddedID(const SlicePtr& a, const SlicePtr& b) {
    return a->AddedID() < b->AddedID();
}

// Takes back `count` combined slices, largest arc first (the earliest of equal arcs first), and
// puts each in front of the first shown slice with a larger AddedID, or at the end.
void TakeBack(SliceList& shown, SliceList& combined, size_t count) {
    std::vector<float> degrees;
    degrees.reserve(combined.size());
    for (const SlicePtr& slice : combined) degrees.push_back(slice->Degrees());

    // Taking the largest again and again is a stable sort from the largest down. No combined arc
    // is NaN (NaN is never at most the threshold); the check keeps the sort safe regardless.
    std::vector<size_t> order(combined.size());
    std::iota(order.begin(), order.end(), size_t{0});
    if (std::none_of(degrees.begin(), degrees.end(), [](float d) { return std::isnan(d); })) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return degrees[a] > degrees[b]; });
    } else {
        for (size_t i = 0; i < count; ++i) {
            size_t best = i;
            for (size_t j = i + 1; j < order.size(); ++j)
                if (degrees[order[j]] > degrees[order[best]]) best = j;
            std::rotate(order.begin() + static_cast<std::ptrdiff_t>(i),
                        order.begin() + static_cast<std::ptrdiff_t>(best),
                        order.begin() + static_cast<std::ptrdiff_t>(best) + 1);
        }
    }

    SliceList taken;
    taken.reserve(count);
    std::vector<bool> is_taken(combined.size(), false);
    for (size_t i = 0; i < count; ++i) {
        taken.push_back(combined[order[i]]);
        is_taken[order[i]] = true;
    }

    if (std::is_sorted(shown.begin(), shown.end(), ByAddedID)) {
        // Inserting one by one keeps the shown slices sorted, each new one after the slices with
        // the same AddedID: the same as merging with the taken ones sorted stably.
        std::stable_sort(taken.begin(), taken.end(), ByAddedID);
        SliceList merged;
        merged.reserve(shown.size() + taken.size());
        std::merge(shown.begin(), shown.end(), taken.begin(), taken.end(), std::back_inserter(merged), ByAddedID);
        shown = std::move(merged);
    } else {
        // AddedIDs that the host changed: insert one by one.
        for (SlicePtr& slice : taken) {
            const auto before = std::find_if(shown.begin(), shown.end(),
                                             [&](const SlicePtr& s) { return s->AddedID() > slice->AddedID(); });
            shown.insert(before, std::move(slice));
        }
    }

    SliceList rest;
    rest.reserve(combined.size() - count);
    for (size_t i = 0; i < combined.size(); ++i)
        if (!is_taken[i]) rest.push_back(std::move(combined[i]));
    combined = std::move(rest);
}

}  // namespace

std::vector<std::shared_ptr<CSlice>> DisplaySlices(CSlices& slices) {
    CSliceOther& other = *slices.OtherSlice();
    if (PieAccess::Stale(other)) {
        // Built aside and kept only when complete, so that a failed conversion leaves the list to
        // split again next time.
        SliceList shown, combined;
        if (other.Enabled()) {
            for (const SlicePtr& slice : PieAccess::Slices(slices)) {
                const bool small = ArcIn(*slice, other.ThresholdUnits()) <= other.Threshold();
                (small ? combined : shown).push_back(slice);
            }
            const auto minimum = static_cast<int64_t>(other.MinimumNonCombinedSlices());
            const auto missing = minimum - static_cast<int64_t>(shown.size());
            if (missing > 0 && !combined.empty())
                TakeBack(shown, combined, std::min(static_cast<size_t>(missing), combined.size()));
        }
        PieAccess::Shown(slices) = std::move(shown);
        PieAccess::Combined(slices) = std::move(combined);
        PieAccess::Stale(other, false);
    }

    const SliceList& combined_slices = PieAccess::Combined(slices);
    SliceList display = other.Enabled() ? PieAccess::Shown(slices) : PieAccess::Slices(slices);
    if (other.Enabled() && !combined_slices.empty()) {
        float total = 0;
        for (const SlicePtr& slice : combined_slices) total = ToSingle(static_cast<double>(total) + slice->Degrees());
        auto combined = Make<CSlice>();
        combined->Degrees(total);
        combined->Caption(other.Caption());
        combined->FillColor()->BaseColor(other.FillColor()->BaseColor());
        combined->FillColor()->TransparencyPercent(other.FillColor()->TransparencyPercent());
        display.push_back(std::move(combined));
    }
    return display;
}

}  // namespace plotwick::details
