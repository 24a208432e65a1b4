// Which pages of a sheet composition are output, whether they hold anything, and the copies of
// them that printing and export work from.
#pragma once

#include "core/json/Json.h"
#include "sheet/Composition.h"

#include <cstdint>
#include <vector>

namespace Orvane::Print {

// Static; reads the composition's current value and never changes it.
class SheetOutputPolicy {
public:
    // Staged at once before any sheet, so that the sheets of one capture get at most the other
    // 64 MiB of the operation's 128 MiB cap.
    static constexpr std::int64_t CaptureHeadroomBytes = 67'108'864;
    // Staged per captured sheet, per byte of its compact JSON text.
    static constexpr std::int64_t BytesPerTextByte = 4;

    // With allPages every page in order; otherwise the selected pages, or the active page when
    // none is selected.
    static std::vector<std::int32_t> Indices(const SheetComposition::Composition& composition, bool allPages);
    // True when a page of Indices has at least one placement.
    static bool HasPrintableContent(const SheetComposition::Composition& composition, bool allPages);
    // Deep copies of the pages, in the order of the indices (repeats allowed), so that later edits
    // do not reach them. Fails with "OPERATION_STAGING_CAP" when the copies pass the staging cap
    // (16 MiB of JSON text), and then nothing is returned.
    static std::vector<Core::Json> CaptureSheets(
        const SheetComposition::Composition& composition, const std::vector<std::int32_t>& pageIndices);
};

}
