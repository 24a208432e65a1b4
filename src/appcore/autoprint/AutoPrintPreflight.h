// The barcode check of an unattended print, answered as a quiet print answers its dialogs: errors
// stop the print with the text the check would show, warnings let it go on ("output-warnings" yes).
#pragma once

#include "core/document/DocumentFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace Tamsel {

class AutoPrintPreflight {
public:
    AutoPrintPreflight() = delete;

    using DocumentOf = std::function<Orvane::Core::DocumentFields::DocumentPtr(std::int32_t index)>;

    // The `count` labels in print order at the printer's dpi, made one at a time on the calling
    // thread: "Печать и экспорт недоступны. …" with the first erring label's errors on one line,
    // each prefixed "Этикетка N: ", or none when the print may go.
    static std::optional<std::string> Check(std::int32_t count, const DocumentOf& label, std::int32_t dpi);
};

}
