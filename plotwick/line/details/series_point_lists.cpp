#include <plotwick/line/details/series_point_lists.hpp>

#include <new>  // std::nothrow
#include <utility>  // std::move

#include <plotwick/core/details/huge_pages.hpp>
#include <plotwick/core/details/spare_buffers.hpp>

namespace plotwick::details {
namespace {

using Points = std::vector<markup::Point>;

void FreeList(void* list, std::size_t) noexcept {
    delete static_cast<Points*>(list);
}

// Deletes a tree's list and keeps its points' memory, when it is big.
struct KeepPoints {
    void operator()(markup::PointList* list) const noexcept {
        const std::size_t bytes = list->points.capacity() * sizeof(markup::Point);
        if (bytes >= kSpareMinBytes)
            if (auto* kept = new (std::nothrow) Points(std::move(list->points))) KeepSpare(&FreeList, kept, bytes);
        delete list;
    }
};

}  // namespace

std::vector<markup::Point> SeriesPointList(std::size_t n) {
    Points points;
    const std::size_t least = n * sizeof(markup::Point);
    if (least >= kSpareMinBytes) {
        std::size_t bytes = 0;
        // Not more than twice the room: a list stays with its tree for as long as the tree lives.
        if (void* kept = TakeSpare(&FreeList, least, 2 * least, &bytes)) {
            points = std::move(*static_cast<Points*>(kept));
            FreeList(kept, bytes);
            return points;
        }
    }
    points.reserve(n);
    AdviseHugePages(points.data(), least);
    return points;
}

std::shared_ptr<const markup::PointList> KeptPointList(std::vector<markup::Point> points) {
    std::shared_ptr<markup::PointList> list(new markup::PointList, KeepPoints());
    list->points = std::move(points);
    return list;
}

}  // namespace plotwick::details
