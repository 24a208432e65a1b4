// Which barcode findings a label document has when printed now at a printer's resolution, with the
// last answer of each text shaper kept for the next identical question.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "core/document/DocumentFields.h"
#include "rendering/session/TextShaper.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tamsel {

// Static; runs on the thread that uses the shaper.
class BarcodePreflight {
public:
    using Findings = std::shared_ptr<const std::vector<BarcodeIssue>>;

    BarcodePreflight() = delete;

    // The findings of every visible barcode of the document resolved at the print clock's time,
    // its counters at the numbers the counter store shows next. A document without visible
    // barcodes gives an empty list at once, without a shaper or the cache. Otherwise the answer is
    // cached per shaper with the dpi: the same document whose variables show the same values, or
    // another that resolves to an equal document, gives the very same list again, and only the
    // latter costs resolving the label. Without a shaper a temporary one is made, used uncached and
    // disposed. Errors of resolving, scene construction, encoding and the checks pass unchanged and
    // leave the cached answer as it was.
    static Findings Issues(const Orvane::Core::DocumentFields::DocumentPtr& document, std::int32_t dpi,
        const std::shared_ptr<TextShaper>& shaper = nullptr);
};

}
