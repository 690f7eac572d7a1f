#include <plotwick/core/runtime_error.hpp>

namespace plotwick {

RuntimeError::RuntimeError(int32_t number) : std::runtime_error(Text(number)), number_(number) {}

const char* RuntimeError::Text(int32_t number) noexcept {
    switch (number) {
        case InvalidProcedureCall:
            return "Invalid procedure call or argument";
        case Overflow:
            return "Overflow";
        case SubscriptOutOfRange:
            return "Subscript out of range";
        case DivisionByZero:
            return "Division by zero";
        case ObjectNotSet:
            return "Object variable or With block variable not set";
        default:
            return "Application-defined or object-defined error";
    }
}

void Raise(int32_t number) {
    throw RuntimeError(number);
}

}  // namespace plotwick
