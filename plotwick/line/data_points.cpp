#include <plotwick/line/data_points.hpp>

#include <algorithm>  // std::lower_bound
#include <limits>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

CDataPoint::~CDataPoint() {
    if (owner_) owner_->Forget(this);
}

double CDataPoint::X() const noexcept { return owner_ ? owner_->values_[static_cast<std::size_t>(index_)].X : x_; }

void CDataPoint::X(double value) noexcept {
    if (owner_) {
        owner_->values_[static_cast<std::size_t>(index_)].X = value;
    } else {
        x_ = value;
    }
}

double CDataPoint::Y() const noexcept { return owner_ ? owner_->values_[static_cast<std::size_t>(index_)].Y : y_; }

void CDataPoint::Y(double value) noexcept {
    if (owner_) {
        owner_->values_[static_cast<std::size_t>(index_)].Y = value;
    } else {
        y_ = value;
    }
}

CDataPoints::~CDataPoints() { Clear(); }

std::shared_ptr<CDataPoint> CDataPoints::Add(double p_XValue, double p_YValue) {
    if (values_.size() >= static_cast<std::size_t>(std::numeric_limits<int32_t>::max()))
        Raise(RuntimeError::Overflow);
    const auto index = static_cast<int32_t>(values_.size());
    views_.reserve(views_.size() + 1);  // so that registering the new point cannot fail
    auto point = details::Make<CDataPoint>(this, index);
    values_.push_back({p_XValue, p_YValue});
    views_.push_back(point.get());  // the largest index so far: the order holds
    return point;
}

std::size_t CDataPoints::CheckedPosition(int32_t p_OneBasedIndex) const {
    if (p_OneBasedIndex < 1 || p_OneBasedIndex > Count()) Raise(RuntimeError::SubscriptOutOfRange);
    return static_cast<std::size_t>(p_OneBasedIndex - 1);
}

std::vector<CDataPoint*>::iterator CDataPoints::FindView(int32_t index) {
    return std::lower_bound(views_.begin(), views_.end(), index,
                            [](const CDataPoint* view, int32_t i) { return view->index_ < i; });
}

void CDataPoints::Remove(int32_t p_OneBasedIndex) {
    const std::size_t position = CheckedPosition(p_OneBasedIndex);
    const auto index = static_cast<int32_t>(position);
    auto view = FindView(index);
    if (view != views_.end() && (*view)->index_ == index) {
        Detach(**view);
        view = views_.erase(view);
    }
    for (auto later = view; later != views_.end(); ++later) --(*later)->index_;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(position));
}

void CDataPoints::Clear() noexcept {
    for (CDataPoint* view : views_) Detach(*view);
    views_.clear();
    std::vector<details::PointValue>().swap(values_);  // a cleared list gives its memory back
}

std::shared_ptr<CDataPoint> CDataPoints::DataPoint(int32_t p_OneBasedIndex) {
    const auto index = static_cast<int32_t>(CheckedPosition(p_OneBasedIndex));
    auto view = FindView(index);
    if (view != views_.end() && (*view)->index_ == index) return (*view)->shared_from_this();
    const std::ptrdiff_t at = view - views_.begin();
    views_.reserve(views_.size() + 1);
    auto point = details::Make<CDataPoint>(this, index);
    views_.insert(views_.begin() + at, point.get());
    return point;
}

void CDataPoints::Forget(CDataPoint* view) noexcept {
    const auto found = FindView(view->index_);
    if (found != views_.end() && *found == view) views_.erase(found);
}

void CDataPoints::Detach(CDataPoint& view) noexcept {
    const details::PointValue& value = values_[static_cast<std::size_t>(view.index_)];
    view.x_ = value.X;
    view.y_ = value.Y;
    view.owner_ = nullptr;
}

}  // namespace plotwick
