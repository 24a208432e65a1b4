// GF(256) with the Data Matrix polynomial 0x12D and generator 2.
#pragma once

#include <cstdint>

namespace Tamsel::DataMatrix::GaloisField256 {

// α^i for i = 0 … 511: the second half repeats the first, so exp[log a + log b] needs no modulo.
std::uint8_t Exp(int power);
// log α of a non-zero value.
int Log(std::uint8_t value);
std::uint8_t Multiply(std::uint8_t a, std::uint8_t b);
// a / b for non-zero b.
std::uint8_t Divide(std::uint8_t a, std::uint8_t b);

}
