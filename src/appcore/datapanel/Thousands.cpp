// Whole numbers as the data panel shows counts: ru-RU digit groups of three.
#include "appcore/datapanel/Thousands.h"

#include "core/text/CultureNumbers.h"

namespace Tamsel::PanelTexts {

std::string Thousands(std::int64_t n) { return Orvane::Core::CultureNumbers::Grouped(n); }

}
