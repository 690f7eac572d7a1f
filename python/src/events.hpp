#pragma once

// BeforeAxisStepCaption from Python: a callable subscribed to the C++ event, and the subscription
// object that ends it.

#include <string>
#include <utility>

#include <binding.hpp>

namespace plotwick::python {

// Ends its subscription when reset, when a with block it opened ends, or when Python lets go of it.
class CaptionSubscription {
public:
    explicit CaptionSubscription(Subscription subscription) : subscription_(std::move(subscription)) {}
    void Reset() { subscription_.Reset(); }
    bool Active() const noexcept { return static_cast<bool>(subscription_); }

private:
    Subscription subscription_;
};

// Subscribes a Python callable handler(axis, step_index, caption) to the event: what it returns
// becomes the caption, None keeps it. The event is raised while the tree is built without the
// interpreter lock, so the call takes it; an exception it raises passes through the build to the
// caller of ChartMarkup unchanged.
template <class EventT>
CaptionSubscription SubscribeCaptions(EventT& event, py::function handler) {
    // The handler is a Python object: it is released with the interpreter lock held.
    auto held = std::shared_ptr<py::function>(new py::function(std::move(handler)), [](py::function* f) {
        py::gil_scoped_acquire gil;
        delete f;
    });
    return CaptionSubscription(event.Subscribe([held](me_Axis axis, int32_t step, std::string& caption) {
        py::gil_scoped_acquire gil;
        py::object result = (*held)(EnumValue("me_Axis", axis), step, caption);
        if (result.is_none()) return;
        if (!py::isinstance<py::str>(result))
            throw py::type_error("BeforeAxisStepCaption: a handler returns the new caption (str) or None, not " +
                                 py::str(py::type::of(result)).cast<std::string>());
        caption = result.cast<std::string>();
    }));
}

// The event as a method of its owner: owner.BeforeAxisStepCaption(handler) -> subscription.
template <class T>
void BindCaptionEvent(Class<T>& cls) {
    cls.def(
        "BeforeAxisStepCaption",
        [](T& owner, py::function handler) { return SubscribeCaptions(owner.BeforeAxisStepCaption(), std::move(handler)); },
        py::arg("handler"),
        "Calls handler(axis, step_index, caption) for every axis step caption while a tree is built; what it "
        "returns becomes the caption (None keeps it). The handler stays subscribed until the returned "
        "subscription is reset or let go of.");
}

}  // namespace plotwick::python
