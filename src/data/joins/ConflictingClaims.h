// Whether the claims on one barcode contradict each other.
#pragma once

#include "data/joins/BarcodeClaim.h"

#include <optional>
#include <vector>

namespace Tamsel::Joins {

// Two claims that show the contradiction.
struct ClaimConflict {
    const BarcodeClaim* First;
    const BarcodeClaim* Second;
};

// Found when two claims disagree on article, card, size, colour or barcode, or when claims of
// different names are not tied together by a shared article or product card. The claims are in
// their given order; none of the pointers is null.
std::optional<ClaimConflict> ConflictingClaims(const std::vector<const BarcodeClaim*>& claims);

}
