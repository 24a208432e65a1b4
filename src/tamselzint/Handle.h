// What an ov_zint_handle holds: the zint symbol of one run, the run's status and the rectangle index.
#pragma once

#include "RectangleIndex.h"
#include "ZintExports.h"

#include <zint.h>

#include <cstdint>
#include <memory>

namespace TamselZint {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const noexcept { ZBarcode_Delete(symbol); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

}

// Members go in reverse order, so the index is freed before the symbol whose rectangles it points into.
struct ov_zint_handle {
    TamselZint::SymbolPtr symbol;
    std::int32_t status = 0;
    TamselZint::RectangleIndex rectangles;
};
