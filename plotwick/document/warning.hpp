#pragma once

#include <cstddef>
#include <string>

namespace plotwick::document {

// Something in a document that is allowed but probably not what its writer meant: a member with
// no effect on the chart kind, a format that cannot work as written. It names the member to
// change; warnings never make a document fail.
struct Warning {
    std::string pointer;  // the JSON pointer of the value ("/Title/FontColor")
    std::size_t line = 0, column = 0;  // where that value starts, 1-based; 0 when unknown
    std::string message;  // the reason and what to do, without the place
    std::string text;     // the one line a command prints: "name: /pointer: warning: message"
};

}  // namespace plotwick::document
