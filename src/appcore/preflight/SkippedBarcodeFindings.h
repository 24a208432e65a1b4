// Findings for barcodes that scene construction left out because they failed to encode or fit.
#pragma once

#include "barcode/BarcodeIssue.h"
#include "rendering/construction/SceneConstruction.h"

#include <span>
#include <vector>

namespace Tamsel {

// The findings with one error (EncodingUnavailable, the failure's user text) added for every
// skipped barcode that has no error of its own, after that element's other findings or at the
// end. A barcode missing from the printout can then never pass as printable.
std::vector<BarcodeIssue> WithSkippedBarcodes(std::vector<BarcodeIssue> findings,
    std::span<const Orvane::Rendering::SceneConstruction::SkippedBarcode> skipped);

}
