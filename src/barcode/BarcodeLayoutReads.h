// Reads of barcode elements and encoded records that the layout operations share.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/JsonFwd.h"

#include <string_view>

namespace Orvane::Barcode::BarcodeLayoutReads {

// The number under `key`, `fallback` when the key is missing or null; INVALID_NUMBER for any
// other value that is not a finite number.
double NumberOr(const Core::Json& element, std::string_view key, double fallback);

// "barcodeBottomOffsetMM", with a missing, null or negative value as 0.
double BottomOffset(const Core::Json& element);

// The symbol's width in modules, quiet zones included (two vector units per module), computed in
// the encoder's float arithmetic.
float SymbolModules(const Tamsel::BarcodeRecord& record);

}
