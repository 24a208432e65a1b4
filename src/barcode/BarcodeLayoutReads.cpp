// Reads of barcode elements and encoded records that the layout operations share.
#include "barcode/BarcodeLayoutReads.h"

#include "core/json/Json.h"
#include "core/json/ValueReads.h"

#include <algorithm>

namespace Orvane::Barcode::BarcodeLayoutReads {

double NumberOr(const Core::Json& element, std::string_view key, double fallback)
{
    const Core::Json* value = Core::ValueReads::Member(element, key);
    // A null member counts as missing, so Number sees only members that hold something and need
    // checking.
    if (value == nullptr || value->is_null()) {
        return fallback;
    }
    return Core::ValueReads::Number(element, value, key);
}

double BottomOffset(const Core::Json& element)
{
    // An offset of -2 becomes 0, while 1.5 stays 1.5.
    return std::max(0.0, NumberOr(element, "barcodeBottomOffsetMM", 0));
}

// With two units per module, an engine width of 190 gives 95 modules.
float SymbolModules(const Tamsel::BarcodeRecord& record) { return record.EngineWidth() * 0.5F; }

}
