// One reprintable label as the reprint journal of the marking-code store keeps it.
#pragma once

#include "print/sheets/PrintSheetOptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Tamsel {

struct ReprintZiver {
    // A date-time with the local offset in force at that instant.
    struct Moment {
        std::chrono::system_clock::time_point Instant;
        std::chrono::seconds Offset {0};

        bool operator==(const Moment&) const = default;
    };

    // 1-based number of the label in its run.
    std::int32_t Position = 0;
    // The key of the label document in the reprint document store.
    std::string Doc;
    // Counter variable id → the counter value of this label.
    std::map<std::string, std::int64_t, std::less<>> Numbers;
    // Marking-code variable id → the code of this label.
    std::map<std::string, std::string, std::less<>> Codes;
    Moment At;
    // Set only for labels printed on sheets, with the cell they took.
    std::optional<Orvane::Print::PrintSheetOptions> Sheet;
    std::int32_t Cell = 0;
    // The key of a second document, the label's placement, in the same store.
    std::optional<std::string> Placement;
    // The marketplace shipment the label belongs to.
    std::optional<std::string> Shipment;

    bool operator==(const ReprintZiver&) const = default;
};

}
