#pragma once

#include <cstdint>
#include <utility>

#include <plotwick/core/runtime_error.hpp>

namespace plotwick::testing_support {

// The number of the RuntimeError that the call raises, or 0 when it raises none.
template <class Call>
int32_t ErrorNumber(Call&& call) {
    try {
        std::forward<Call>(call)();
    } catch (const RuntimeError& e) {
        return e.Number();
    }
    return 0;
}

}  // namespace plotwick::testing_support
