// What of a label takes its value only as it leaves the program: a counter's next number, a
// marking code, a table row's cell. Such a label cannot be printed or exported with its samples.
#pragma once

#include "core/json/JsonFwd.h"

#include <optional>
#include <string>

namespace Tamsel {

class NumberedFields {
public:
    NumberedFields() = delete;

    enum class Kind { Counter, MarkingCode, Column };

    struct Field {
        Kind Of = Kind::Counter;
        // The variable's name, or for an element bound to a column that column's name.
        std::string Name;
    };

    // The first field of the label that takes a value on output: a counter, marking-code or column
    // variable some element uses, then a column binding. With an element id, only what that element
    // uses or is bound to counts.
    static std::optional<Field> First(
        const Orvane::Core::Json& document, const std::optional<std::string>& elementId = std::nullopt);

    // The one line that refuses the output: which field, and that such labels leave through the
    // print window. `exporting` for a file export, otherwise a print.
    static std::string Refusal(const Field& field, bool exporting);
};

}
