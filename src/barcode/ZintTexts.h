// Russian texts of the encoder binding that more than one of its steps produces.
#pragma once

#include <string_view>

namespace Orvane::Barcode::ZintTexts {

// Followed by the expected check digit.
inline constexpr std::string_view CheckDigitShouldBe = "Неверная контрольная цифра: должна быть ";
// Followed by the largest length.
inline constexpr std::string_view TooLongAtMost = "Слишком длинное содержимое: не больше ";

}
