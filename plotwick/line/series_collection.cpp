#include <plotwick/line/series_collection.hpp>

#include <string>

#include <plotwick/core/checked.hpp>
#include <plotwick/core/color.hpp>
#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

CSeriesCollection::~CSeriesCollection() {
    Clear();
}

std::shared_ptr<CSeries> CSeriesCollection::Add() {
    auto series = details::Make<CSeries>();
    const int32_t n = CheckedAdd(Count(), 1);
    series->Caption("Series" + std::to_string(n));
    series->LineColor()->BaseColor(PaletteColor(n));
    series_.push_back(series);
    return series;
}

void CSeriesCollection::Remove(int32_t p_OneBasedIndex) {
    if (p_OneBasedIndex < 1 || p_OneBasedIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    series_.erase(series_.begin() + (p_OneBasedIndex - 1));
}

void CSeriesCollection::Clear() noexcept {
    while (!series_.empty()) series_.pop_back();
}

std::shared_ptr<CSeries> CSeriesCollection::Item(int32_t p_OneBasedIndex) const {
    if (p_OneBasedIndex < 1 || p_OneBasedIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    return series_[static_cast<std::size_t>(p_OneBasedIndex - 1)];
}

}  // namespace plotwick
