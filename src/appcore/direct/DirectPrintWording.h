// The user's texts of a direct run that stopped and of a lost printer.
#pragma once

#include "appcore/route/ZiverPrintProblem.h"

#include <cstdint>
#include <string>

namespace Tamsel {

class DirectPrintWording {
public:
    // "Печать остановилась.", how many labels reached the printer when any did, and the problem explained.
    static std::string Stopped(std::int32_t handed, std::int32_t total, const ZiverPrintProblem& problem);
    // Whether the run's jobs are still waiting in the printer queue.
    static std::string Lost(bool nothingLeft);
};

}
