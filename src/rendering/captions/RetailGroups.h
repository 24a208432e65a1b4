// The digit groups of a retail caption: where the retail standards put each group, and the add-on.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "rendering/captions/CaptionEngine.h"

#include <string_view>
#include <vector>

namespace Orvane::Rendering::RetailGroups {

// The groups of the record's caption for the kind, in order: the main groups when the text before
// the first "+" has the length the kind requires, then the add-on over the add-on bars when the
// caption is exactly one main text and one add-on text.
std::vector<CaptionEngine::Group> Make(std::string_view kind, const Tamsel::BarcodeRecord& record);

}
