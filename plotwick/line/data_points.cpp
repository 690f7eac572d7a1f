#include <plotwick/line/data_points.hpp>

#include <algorithm>  // std::clamp, std::lower_bound, std::max, std::min
#include <functional>
#include <limits>
#include <thread>  // std::thread::hardware_concurrency

#include <plotwick/core/details/helper_threads.hpp>
#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

CDataPoint::~CDataPoint() {
    if (owner_) owner_->Forget(this);
}

double CDataPoint::X() const noexcept {
    return owner_ ? owner_->values_[static_cast<std::size_t>(index_)].X : x_;
}

void CDataPoint::X(double value) noexcept {
    if (owner_) {
        owner_->values_[static_cast<std::size_t>(index_)].X = value;
    } else {
        x_ = value;
    }
}

double CDataPoint::Y() const noexcept {
    return owner_ ? owner_->values_[static_cast<std::size_t>(index_)].Y : y_;
}

void CDataPoint::Y(double value) noexcept {
    if (owner_) {
        owner_->values_[static_cast<std::size_t>(index_)].Y = value;
    } else {
        y_ = value;
    }
}

CDataPoints::~CDataPoints() {
    Clear();
}

std::shared_ptr<CDataPoint> CDataPoints::Add(double p_XValue, double p_YValue) {
    if (values_.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) Raise(RuntimeError::Overflow);
    const auto index = static_cast<int32_t>(values_.size());
    RoomForOneSlot();  // so that registering the new point cannot fail
    auto point = details::Make<CDataPoint>(this, index);
    values_.push_back({p_XValue, p_YValue});
    slots_.push_back({index, point.get()});  // the largest index so far: the order holds
    return point;
}

void CDataPoints::Extend(std::span<const double> x, std::span<const double> y) {
    if (x.size() != y.size()) Raise(RuntimeError::InvalidProcedureCall);
    if (x.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) - values_.size())
        Raise(RuntimeError::Overflow);
    // Room as push_back would grow it, so that many small Extends stay linear; the values are
    // written once, not zeroed first.
    const std::size_t first = values_.size(), needed = first + x.size();
    if (needed > values_.capacity()) values_.reserve(std::max(needed, 2 * values_.capacity()));
    values_.resize(needed);  // uninitialised: written once below
    details::PointValue* const to = values_.data() + first;
    const auto copy = [&](std::size_t begin, std::size_t end) noexcept {
        for (std::size_t i = begin; i < end; ++i) to[i] = {x[i], y[i]};
    };
    // A long series in parts on up to 8 threads: the copy is mostly the first writes to fresh
    // memory, which the threads take side by side.
    constexpr std::size_t kPartPoints = std::size_t{1} << 17;  // the least a thread is worth
    const std::size_t parts =
        std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u), x.size() / kPartPoints);
    if (parts < 2) return copy(0, x.size());
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts);
    for (std::size_t k = 0; k < parts; ++k)
        tasks.emplace_back([&, k] { copy(x.size() / parts * k, k + 1 == parts ? x.size() : x.size() / parts * (k + 1)); });
    details::HelperThreads helpers;
    helpers.Reserve(parts);
    for (std::size_t k = 1; k < parts; ++k)
        if (!helpers.Start(tasks[k])) tasks[k]();
    tasks[0]();
}

std::size_t CDataPoints::CheckedPosition(int32_t p_OneBasedIndex) const {
    if (p_OneBasedIndex < 1 || p_OneBasedIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    return static_cast<std::size_t>(p_OneBasedIndex - 1);
}

std::vector<CDataPoints::ViewSlot>::iterator CDataPoints::FindSlot(int32_t index) const noexcept {
    return std::lower_bound(slots_.begin(), slots_.end(), index,
                            [](const ViewSlot& slot, int32_t i) { return slot.index < i; });
}

void CDataPoints::Remove(int32_t p_OneBasedIndex) {
    const std::size_t position = CheckedPosition(p_OneBasedIndex);
    const auto index = static_cast<int32_t>(position);
    auto slot = FindSlot(index);
    if (slot != slots_.end() && slot->index == index) {
        if (slot->view) {
            Detach(*slot->view);
        } else {
            --empty_slots_;
        }
        slot = slots_.erase(slot);
    }
    for (auto later = slot; later != slots_.end(); ++later) {
        --later->index;
        if (later->view) --later->view->index_;
    }
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
}

void CDataPoints::Clear() noexcept {
    for (const ViewSlot& slot : slots_)
        if (slot.view) Detach(*slot.view);
    slots_.clear();
    empty_slots_ = 0;
    decltype(values_)().swap(values_);  // a cleared list gives its memory back
}

std::shared_ptr<CDataPoint> CDataPoints::DataPoint(int32_t p_OneBasedIndex) const {
    const auto index = static_cast<int32_t>(CheckedPosition(p_OneBasedIndex));
    // The point writes through to the values, as the live point of a read-only property does.
    CDataPoints* const owner = const_cast<CDataPoints*>(this);
    auto slot = FindSlot(index);
    if (slot != slots_.end() && slot->index == index) {
        if (slot->view) return slot->view->shared_from_this();
        auto point = details::Make<CDataPoint>(owner, index);
        slot->view = point.get();
        --empty_slots_;
        return point;
    }
    const std::ptrdiff_t at = slot - slots_.begin();
    RoomForOneSlot();
    auto point = details::Make<CDataPoint>(owner, index);
    slots_.insert(slots_.begin() + at, {index, point.get()});
    return point;
}

// Grows geometrically: a host that keeps every point it adds must not pay a copy per point.
void CDataPoints::RoomForOneSlot() const {
    if (slots_.size() == slots_.capacity()) slots_.reserve(std::max<std::size_t>(8, 2 * slots_.capacity()));
}

void CDataPoints::Forget(CDataPoint* view) noexcept {
    const auto slot = FindSlot(view->index_);
    if (slot == slots_.end() || slot->view != view) return;
    slot->view = nullptr;
    ++empty_slots_;
    // Trailing empty slots go at once (a point dropped right after Add); the others when they
    // are the majority, so that each release costs constant time on average.
    while (!slots_.empty() && !slots_.back().view) {
        slots_.pop_back();
        --empty_slots_;
    }
    if (empty_slots_ > 16 && empty_slots_ * 2 > slots_.size()) {
        std::erase_if(slots_, [](const ViewSlot& s) { return s.view == nullptr; });
        empty_slots_ = 0;
    }
}

void CDataPoints::Detach(CDataPoint& view) noexcept {
    const details::PointValue& value = values_[static_cast<std::size_t>(view.index_)];
    view.x_ = value.X;
    view.y_ = value.Y;
    view.owner_ = nullptr;
}

}  // namespace plotwick
