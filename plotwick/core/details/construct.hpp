#pragma once

#include <memory>
#include <utility>

namespace plotwick::details {

// Key to the public constructors of the classes that only their owners create:
// hosts cannot make one, so they cannot construct such objects.
class ConstructKey {
    ConstructKey() = default;
    template <class T, class... Args>
    friend std::shared_ptr<T> Make(Args&&... args);
};

template <class T, class... Args>
std::shared_ptr<T> Make(Args&&... args) {
    return std::make_shared<T>(ConstructKey{}, std::forward<Args>(args)...);
}

}  // namespace plotwick::details
