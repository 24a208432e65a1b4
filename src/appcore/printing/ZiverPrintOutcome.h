// What became of a dispatched job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Tamsel {

// Written into the journal by name; the numbers are fixed.
enum class ZiverPrintState : std::int32_t {
    Prepared = 0,
    // The queue accepted the whole stream; whether labels came out is not known.
    Submitted = 1,
    // The submission failed or did not finish in time: the labels may or may not be queued.
    DeliveryUnknown = 2,
    // Nothing was sent.
    Refused = 3,
};

// "Prepared", "Submitted", "DeliveryUnknown" or "Refused".
std::string_view StateName(ZiverPrintState state);

struct ZiverPrintOutcome {
    ZiverPrintState State = ZiverPrintState::Prepared;
    std::optional<std::string> Detail;

    // A copy with another detail; this outcome stays as it is.
    ZiverPrintOutcome WithDetail(std::string detail) const { return ZiverPrintOutcome {State, std::move(detail)}; }

    friend bool operator==(const ZiverPrintOutcome&, const ZiverPrintOutcome&) = default;
};

}
