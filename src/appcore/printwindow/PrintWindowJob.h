// The print settings of one run of the print window, with their JSON form.
#pragma once

#include "core/json/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class PreparedLabels;
class PrintTarget;

// Mutable; copied member by member when the window needs a private copy.
struct PrintWindowJob {
    // Queue name of the chosen printer; empty: none.
    std::string printer;
    // "ziver": the label's own size; otherwise a media key (MediaKey).
    std::string media = "ziver";
    std::int32_t copies = 1;
    // "all", "range" or "selected".
    std::string pages = "all";
    // The range, counted from 1.
    std::int32_t from = 1;
    std::int32_t to = 1;
    // Direct label printers: inches per second, 0 not set; density 0-15, -1 not set.
    std::int32_t speed = 0;
    std::int32_t density = -1;

    // The layout fields.
    // Labels per printed page: 1, 2, 4 or 6.
    std::int32_t perSheet = 1;
    // 0 by rows left to right, 1 by rows right to left, 2 by columns left to right, 3 by columns right to left.
    std::int32_t order = 0;
    // 0 none, 1 thin line, 2 double line.
    std::int32_t border = 0;
    bool rotate = false;
    bool mirror = false;
    bool collate = true;
    // "all", "odd", "even".
    std::string which = "all";
    // "auto", "normal", "reverse".
    std::string sheetOrder = "auto";
    bool fit = false;
    // With fit: "media" or "A4".
    std::string paper = "media";
    bool downOnly = false;

    // The labels prepared for the window's current plan; travels with the job, never written.
    std::shared_ptr<const PreparedLabels> prepared;

    // The job of a JSON node: any field of the wrong kind takes its default (integers only from a
    // whole number that fits 32 bits, then held to the field's range); none or a non-object gives
    // all defaults. Unknown keys are ignored.
    static PrintWindowJob Read(const Orvane::Core::Json* node);
    static PrintWindowJob Read(const Orvane::Core::Json& node) { return Read(&node); }

    // The nineteen fields in their order, the prepared labels left out.
    Orvane::Core::Json ToJson() const;

    // A copy whose layout fields are the defaults; the run fields and prepared labels kept.
    PrintWindowJob WithoutLayout() const;

    // For a direct label printer a copy that prints every page unscaled ("which" "all", no fit);
    // for any other target, or none, the same settings.
    PrintWindowJob For(const PrintTarget* target) const;
    PrintWindowJob For(const std::optional<PrintTarget>& target) const;

    // The nineteen fields equal; the prepared labels are not compared.
    bool SameSettings(const PrintWindowJob& other) const { return ToJson() == other.ToJson(); }
};

}
