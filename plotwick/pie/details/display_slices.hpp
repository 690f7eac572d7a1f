#pragma once

#include <memory>
#include <vector>

#include <plotwick/pie/slices.hpp>

namespace plotwick::details {

// The slices to draw: the shown slices in list order, then the combined "Other" slice if
// combining is on and some slice is combined. The combined slice is a new object at every call,
// with AddedID 0, the sum of the combined arcs in degrees and the caption and colour of
// OtherSlice. The split itself is kept until the list or the combining settings change, so a
// slice whose arc changes afterwards stays on its side until then.
std::vector<std::shared_ptr<CSlice>> DisplaySlices(CSlices& slices);

}  // namespace plotwick::details
