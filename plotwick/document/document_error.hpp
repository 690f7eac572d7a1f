#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include <plotwick/document/export.hpp>

namespace plotwick::document {

// What kind of fault a document has.
enum class ErrorKind {
    Syntax,  // the text is not JSON (or nested too deep)
    Value,   // a member or value the document format does not allow, or a limit passed
    File,    // a data file it names cannot be read, or may not be
    Data,    // a data file it names holds a bad value
    Chart,   // the object model refuses what the document asks for (a run-time error)
};

// A document that cannot be applied, with where and why. what() is the one line a command
// prints: "name: /pointer: reason", "name: line L, column C: reason" for a syntax error, and the
// data file's own "file: line L, column C: reason" for a bad value in a data file.
class PLOTWICK_DOCUMENT_API DocumentError : public std::runtime_error {
public:
    // `line` and `column` are 1-based, 0 when unknown; `message` is the whole line, by default
    // made from the others.
    DocumentError(ErrorKind kind, std::string document, std::string pointer, std::size_t line, std::size_t column,
                  std::string reason, const std::string& message = {});

    ErrorKind Kind() const noexcept { return kind_; }
    // How the document is named (LoadOptions::name).
    const std::string& Document() const noexcept { return document_; }
    // The JSON pointer of the value at fault ("/Series/Items/2"); empty for the whole document.
    const std::string& Pointer() const noexcept { return pointer_; }
    // Where that value starts in the document's text, 1-based (the column in bytes); 0 when unknown.
    std::size_t Line() const noexcept { return line_; }
    std::size_t Column() const noexcept { return column_; }
    // Why, without the place.
    const std::string& Reason() const noexcept { return reason_; }

private:
    ErrorKind kind_;
    std::string document_, pointer_;
    std::size_t line_, column_;
    std::string reason_;
};

}  // namespace plotwick::document
