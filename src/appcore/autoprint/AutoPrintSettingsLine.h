// The texts of the auto-print settings block: its status line, its printers and their names.
#pragma once

#include "appcore/autoprint/AutoPrintSettings.h"
#include "appcore/autoprint/AutoPrintStatus.h"
#include "appcore/targets/PrintTarget.h"

#include <string>
#include <vector>

namespace Tamsel::AutoPrintSettingsLine {

// A printer the block offers: its queue and the name it is shown with.
struct Choice {
    std::string Queue;
    std::string Title;
    friend bool operator==(const Choice&, const Choice&) = default;
};

// Empty while off; else what is still to choose (an error), else the loop's status, "Включено"
// when it has none.
AutoPrintStatus Of(const AutoPrintSettings& settings, const AutoPrintStatus& status);

// The label printers among the targets; one entry without a queue, "Нет принтеров этикеток", when none is.
std::vector<Choice> LabelPrinters(const std::vector<PrintTarget>& targets);

// The display name of the printer with that queue, else the queue itself.
std::string PrinterTitle(const std::vector<PrintTarget>& targets, const std::string& queue);

}
