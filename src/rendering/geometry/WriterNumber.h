// The number text of the program's own writers (SVG path data and documents, PDF correction).
#pragma once

#include <cstddef>
#include <string>

namespace Orvane::Rendering::Geometry {

// The value rounded to 15 significant digits, then to at most nine decimals with halves away
// from zero, written positionally with a point: no exponent, no trailing zeros, no point for whole
// numbers, a minus sign for negative values. A value that rounds to zero is written "0", never
// "-0". Single-precision values are passed widened, so their stored value shows (12.3f gives
// "12.300000191"). Fails with "RENDER_NUMBER_RANGE" (empty field) for NaN and infinities.
std::string WriterNumber(double value);
// WriterNumber(value) appended to `out`.
void AppendWriterNumber(std::string& out, double value);
// WriterNumber(value).size(), for path coordinates counted without writing a digit.
std::size_t WriterNumberLength(double value);
// The single-precision value that reading WriterNumber(value) back gives, found without the text:
// the value itself from 1/32 up, the value rounded to nine decimals below, 0 for -0. Fails like
// WriterNumber.
float WrittenFloat(float value);

}
