// Whole numbers as the data panel shows counts: ru-RU digit groups of three.
#pragma once

#include <cstdint>
#include <string>

namespace Tamsel::PanelTexts {

// "1 234 567" with the culture's group separator (a no-break space), no decimals.
std::string Thousands(std::int64_t n);

}
