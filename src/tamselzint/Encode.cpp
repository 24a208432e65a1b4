// One encoding run: symbol options, encoding, zint's vector output and the rectangle index; and its end.
#include "Handle.h"
#include "ErrorText.h"
#include "ZintCompat.h"

#include <algorithm>
#include <cstddef>
#include <new>

using TamselZint::RectangleIndex;
using TamselZint::Refuse;

namespace {

// Notes a failed index in the handle; a built index needs nothing more.
void IndexRectangles(ov_zint_handle& handle)
{
    zint_symbol& symbol = *handle.symbol;
    if (!symbol.vector)
        return;
    switch (handle.rectangles.Build(symbol.vector->rectangles)) {
    case RectangleIndex::Outcome::Built:
        break;
    case RectangleIndex::Outcome::OverBudget:
        handle.status = Refuse(symbol, ZINT_ERROR_MEMORY, "Rectangle index budget exceeded");
        break;
    case RectangleIndex::Outcome::AllocationFailed:
        handle.status = Refuse(symbol, ZINT_ERROR_MEMORY, "Rectangle index allocation failed");
        break;
    }
}

}

extern "C" {

ov_zint_handle* ov_zint_encode(std::int32_t symbology, const unsigned char* data, std::int32_t length,
    std::int32_t inputMode, std::int32_t option1, std::int32_t option2, std::int32_t option3,
    std::int32_t outputOptions, float height, std::int32_t eci) noexcept
{
    std::unique_ptr<ov_zint_handle> handle(new (std::nothrow) ov_zint_handle{});
    if (!handle)
        return nullptr;
    handle->symbol.reset(ZBarcode_Create());
    if (!handle->symbol)
        return nullptr;

    zint_symbol& symbol = *handle->symbol;
    symbol.symbology = symbology;
    symbol.input_mode = inputMode;
    symbol.option_1 = option1;
    symbol.option_2 = option2;
    symbol.option_3 = option3;
    symbol.output_options = outputOptions;
    symbol.eci = eci;
    symbol.show_hrt = 0; // callers draw captions themselves
    if (height > 0)
        symbol.height = height;

    // zint itself would read a length of 0 as "up to the first NUL".
    if (!data || length <= 0) {
        handle->status = Refuse(symbol, ZINT_ERROR_INVALID_DATA, "Empty or invalid explicit input length");
        return handle.release();
    }

    const int encoded = TamselZint::EncodeCompatible(symbol, {data, static_cast<std::size_t>(length)});
    handle->status = encoded;
    if (encoded >= ZINT_ERROR)
        return handle.release();

    const int drawn = ZBarcode_Buffer_Vector(&symbol, 0);
    if (drawn >= ZINT_ERROR) {
        handle->status = drawn;
        return handle.release();
    }
    handle->status = std::max(encoded, drawn); // a warning of either step survives

    IndexRectangles(*handle);
    return handle.release();
}

void ov_zint_delete(ov_zint_handle* handle) noexcept
{
    delete handle;
}

}
