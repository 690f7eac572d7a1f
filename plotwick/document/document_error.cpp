// DocumentError: the fields of a fault and the one line that names it.

#include <plotwick/document/document_error.hpp>

#include <plotwick/document/details/quote.hpp>

namespace plotwick::document {
namespace {

// The pointer as a message shows it: each segment escaped and bounded, so that a huge or hostile
// member name makes neither a huge line nor a terminal sequence.
std::string ShownPointer(std::string_view pointer) {
    std::string shown;
    while (!pointer.empty()) {
        pointer.remove_prefix(1);  // the '/'
        const std::size_t end = pointer.find('/');
        shown += '/';
        shown += details::Escape(pointer.substr(0, end));
        pointer.remove_prefix(end == std::string_view::npos ? pointer.size() : end);
    }
    return shown;
}

std::string MessageLine(ErrorKind kind, const std::string& document, const std::string& pointer, std::size_t line,
                 std::size_t column, const std::string& reason) {
    if (kind == ErrorKind::Syntax)
        return document + ": line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
    if (pointer.empty()) return document + ": " + reason;
    return document + ": " + ShownPointer(pointer) + ": " + reason;
}

}  // namespace

DocumentError::DocumentError(ErrorKind kind, std::string document, std::string pointer, std::size_t line,
                             std::size_t column, std::string reason, const std::string& message)
    : std::runtime_error(message.empty() ? MessageLine(kind, document, pointer, line, column, reason) : message),
      kind_(kind),
      document_(std::move(document)),
      pointer_(std::move(pointer)),
      line_(line),
      column_(column),
      reason_(std::move(reason)) {}

}  // namespace plotwick::document
