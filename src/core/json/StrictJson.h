// The strict reader of every JSON text the program reads back: size and depth limits, one root
// value with nothing after it (a NUL byte included), no repeated property names, an object at the root.
#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Orvane::Core {

class StrictJson {
public:
    static constexpr std::size_t ByteLimit = 67'108'864; // 64 MiB
    static constexpr std::size_t DepthLimit = 64;

    // Each maker returns the failure to throw for its condition.
    struct Failures {
        std::function<std::exception_ptr()> tooLarge;
        std::function<std::exception_ptr(const std::string& name)> repeatedName;
        std::function<std::exception_ptr()> notAnObject;
    };

    // A label document: coded errors INPUT_LIMIT, DUPLICATE_KEY (the name), ROOT_OBJECT.
    static Json ParseDocument(std::string_view bytes);
    // A composition or any other private file: invalid-data failures with Russian messages.
    static Json ParseComposition(std::string_view bytes);
    // Throws the maker's failure for the first repeated property name of the text, depth first.
    static void RejectDuplicateKeys(std::string_view text,
        const std::function<std::exception_ptr(const std::string& name)>& repeatedName);

    static Json ParseObject(std::string_view bytes, std::size_t byteLimit, const Failures& failures);
    // As ParseObject, but any value may stand at the root (notAnObject is not used).
    static Json ParseValue(std::string_view bytes, std::size_t byteLimit, const Failures& failures);
    // As ParseValue with at most `depthLimit` nested objects and arrays. Without a repeatedName
    // maker a repeated name is no failure: its last value stands, as in an ordinary reader.
    static Json ParseValue(
        std::string_view bytes, std::size_t byteLimit, std::size_t depthLimit, const Failures& failures);
};

}
