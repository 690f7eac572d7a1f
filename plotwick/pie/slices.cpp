#include <plotwick/pie/slices.hpp>

#include <string>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/runtime_error.hpp>
#include <plotwick/pie/details/pie_access.hpp>

namespace plotwick {

CSlices::CSlices(details::ConstructKey)
    : borders_(details::Make<CSliceBorders>()), other_(details::Make<CSliceOther>()) {
    other_->Caption("Other");
    other_->FillColor()->BaseColor(65280);
}

std::shared_ptr<CSlice> CSlices::Slice(int32_t p_OneBasedSliceIndex) const {
    if (p_OneBasedSliceIndex < 1 || p_OneBasedSliceIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    return slices_[static_cast<size_t>(p_OneBasedSliceIndex - 1)];
}

std::shared_ptr<CSlice> CSlices::Add() {
    details::PieAccess::Stale(*other_, true);
    const int32_t added_id = CheckedAdd(last_added_id_, 1);
    auto slice = details::Make<CSlice>();
    slices_.push_back(slice);
    last_added_id_ = added_id;
    slice->AddedID(added_id);
    const int32_t position = Count();
    slice->FillColor()->BaseColor(PaletteColor(position));
    slice->Caption("Slice " + std::to_string(position));
    return slice;
}

void CSlices::Remove(int32_t p_OneBasedSliceIndex) {
    details::PieAccess::Stale(*other_, true);
    if (p_OneBasedSliceIndex < 1 || p_OneBasedSliceIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    slices_.erase(slices_.begin() + (p_OneBasedSliceIndex - 1));
}

void CSlices::Clear() {
    details::PieAccess::Stale(*other_, true);
    while (!slices_.empty()) slices_.pop_back();
}

float CSlices::TotalDegrees() const {
    float total = 0;
    for (const auto& slice : slices_) total = ToSingle(static_cast<double>(total) + slice->Degrees());
    return total;
}

}  // namespace plotwick
