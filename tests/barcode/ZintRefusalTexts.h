// The Russian refusal texts of the barcode library that several tests expect.
#pragma once

#include <string>

namespace ZintRefusalTexts {

inline const std::string Unsuitable = "Содержимое не подходит для этого вида штрихкода";
inline const std::string CheckDigit = "Неверная контрольная цифра: должна быть ";
inline const std::string TooLong = "Слишком длинное содержимое: не больше ";

}
