// The strict validation every sheet composition passes before it is accepted or written.
#pragma once

#include "core/json/JsonFwd.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Orvane::SheetComposition {

// Checks one embedded label document and throws on a fault; the application passes the label
// document validator in, so this library never depends on the document model above it.
using DocumentValidator = std::function<void(const Core::Json& document)>;

class CompositionSchema {
public:
    static constexpr std::size_t MaxPages = 512;
    static constexpr std::size_t MaxPlacements = 100'000;
    static constexpr std::size_t MaxSources = 10'000;
    static constexpr std::size_t MaxHiddenSources = 10'000;
    static constexpr std::size_t MaxPanels = 16;
    static constexpr std::size_t MaxPreviewLength = 25'165'824; // 24 Mi characters

    // For the "placements" object of a page or the "imported" array: which members, by position,
    // passed their own checks before and are unchanged since (nullptr: none). Such a placement
    // skips the placement check and such a source the validator; the checks that span several
    // members (cells, ids, counts) always run.
    using KnownValid = std::function<const std::vector<bool>*(const Core::Json& members)>;

    // Fails with the first violation; the composition is never changed.
    static void Validate(
        const Core::Json& composition, const DocumentValidator& validator, const KnownValid& known = {});

    // Checks one placement (also placements pasted from the clipboard); gives its
    // "sourceCategory" when present.
    static std::optional<std::string> Placement(const Core::Json& placement, const DocumentValidator& validator);
};

}
