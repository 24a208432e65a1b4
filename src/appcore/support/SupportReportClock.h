// The print clock's present moment as the support report and its file name write it.
#pragma once

#include <string>

namespace Tamsel::SupportReportClock {

// Local time with its offset: "2026-12-14 20:10:54 +03:00".
std::string Created();
// The local date "yyyy-MM-dd".
std::string Today();

}
