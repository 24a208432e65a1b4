// One print job as the marking-code store keeps it: in the reprint journal, as an unsettled print
// attempt, and as the history of an export that holds codes.
#pragma once

#include "appcore/reprints/ReprintZiver.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tamsel {

struct ReprintJob {
    // "market-…" for marketplace jobs, "print-…" for the print window and exports.
    std::string Id;
    std::string Title;
    // When the job was first recorded.
    ReprintZiver::Moment At;
    std::string Printer;
    std::int32_t Total = 0;
    // By position.
    std::vector<ReprintZiver> Labels;
    // The organisation of a marketplace job; none for others.
    std::optional<std::string> Owner;
    // Labels sent by a print attempt not yet settled; none in the journal.
    std::optional<std::int32_t> Attempted;

    bool operator==(const ReprintJob&) const = default;
};

}
