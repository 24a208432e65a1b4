// Whether a printer can be reached now: a state, a few words for a status column and a sentence.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel {

enum class PrinterLinkState : std::int32_t {
    Ready = 0,
    NotConnected = 1,
    NoAnswer = 2,
    Stopped = 3,
    Unknown = 4,
};

struct PrinterLinkResult {
    PrinterLinkState State = PrinterLinkState::Unknown;
    std::string Short;
    std::string Text;

    // The texts compare byte for byte, which for UTF-8 is their ordinal order.
    friend bool operator==(const PrinterLinkResult&, const PrinterLinkResult&) = default;
};

}
