// The single way the GS1 element string code refuses a value.
#pragma once

#include "core/services/TamselError.h"

#include <string>
#include <utility>

namespace Orvane::Barcode {

[[noreturn]] inline void FailGs1(std::string text)
{
    throw Tamsel::TamselError("BARCODE_ENCODING", std::move(text));
}

}
