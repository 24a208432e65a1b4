// The reprint journal of the marking-code store: which label of which run used which document,
// counter values and codes.
#pragma once

#include "appcore/reprints/ReprintZiver.h"

#include <cstdint>
#include <span>
#include <string>

namespace Tamsel {

// Implemented by the marking-code store over runtime/profile/honest-codes.json.
class ReprintJournal {
public:
    virtual ~ReprintJournal() = default;

    // Adds the run and these of its labels to the journal.
    virtual void Remember(const std::string& runId, const std::string& title, const std::string& queue,
        std::int32_t total, std::span<const ReprintZiver> labels)
        = 0;
};

}
